// A ZEV test file as it comes from a USB key or an editor: the whole input
// is the file. A file the reader accepts goes the way the report window
// takes it: into the report and its working copy, saved through the report's
// save writer into a scratch file, and read back the same way. The file
// read back holds the same taps, header and compensation lines; and once the
// program has saved a file, saving it again changes nothing. (A tap line
// edited by hand can be ambiguous, such as a resistance without unit before
// a tap named like a unit; the first save settles how it reads.)

#include "FuzzTargets.h"

#include "formats/zev/ZevTestFileReader.h"
#include "formats/zev/ZevTestFileSaver.h"
#include "text/StringUtils.h"
#include "text/Windows1252.h"
#include "zev/ZevReportData.h"
#include "zev/ZevWorkingCopy.h"

#include <memory>

namespace fuzz {

namespace {

// The report and its working copy as the window holds them after a load:
// the compensation texts are the file's.
struct Loaded {
    ZevReportData report;
    ZevWorkingCopy copy;
};

void load(Loaded &l, const ZevTestFileContent &content, const QString &path)
{
    l.report = MakeZevReport(content, path);
    l.copy.Fill(l.report);
    l.copy.Compensation = content.TempCompensationFactor;
    l.copy.header.CompensedTemp = content.CompensatedTemperature;
}

void checkBounds(const ZevReportData &r)
{
    FUZZ_EXPECT(r.File.TapLines.size() <= ZevMaxTapLines, "at most 123 raw tap lines kept");
    FUZZ_EXPECT(r.TapColumns.size() == std::size_t(r.File.TapLines.size()), "one split row per raw tap line");
    FUZZ_EXPECT(r.TapCount >= 0 && r.TapCount <= ZevReportRows, "taps within the rows of the table");
    FUZZ_EXPECT(r.TapCount <= int(r.TapColumns.size()), "no more taps than tap lines");
}

// Writes the lines as the save does, reads the file back into l as the window
// loads it and gives the lines the next save would write.
QStringList saveAndReload(const QStringList &lines, const QString &path, Loaded &l)
{
    QString error;
    FUZZ_EXPECT(WriteZEVTestFileLines(path, lines, &error), "the save writes: " + error.toStdString());
    ZevTestFileContent again;
    FUZZ_EXPECT(ReadZEVTestFileAt(path, again, &error), "the saved file reads: " + error.toStdString());
    FUZZ_EXPECT(again.status == ZevTestFileContent::Ok, "the reader accepts the saved file");
    load(l, again, path);
    checkBounds(l.report);
    return ZevSavedFileLines(l.copy.SavedReport(l.report));
}

void expectSameLines(const QStringList &saved, const QStringList &savedAgain)
{
    if (savedAgain == saved)
        return;
    qsizetype i = 0;
    while (i < saved.size() && i < savedAgain.size() && saved[i] == savedAgain[i])
        ++i;
    FUZZ_EXPECT(false, "a saved file saves again unchanged; line " + std::to_string(i) + ": \""
                           + saved.value(i).toStdString() + "\" then \"" + savedAgain.value(i).toStdString() + "\"");
}

} // namespace

int FuzzZevTestFile(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const ZevTestFileContent content = ReadZEVTestFile(bytes);
    for (const QString &line : SplitLines(win1252::decode(bytes.left(4096))))
        (void)SplitZEVTapLine(line);
    if (content.status != ZevTestFileContent::Ok)
        return 0;

    auto loaded = std::make_unique<Loaded>();
    load(*loaded, content, QStringLiteral("1-17.zev"));
    checkBounds(loaded->report);
    const int taps = loaded->report.TapCount;
    const QStringList firstSave = ZevSavedFileLines(loaded->copy.SavedReport(loaded->report));
    const QString path = QString::fromStdString(ScratchFolder()) + QStringLiteral("/2-18.zev");
    const QStringList secondSave = saveAndReload(firstSave, path, *loaded);
    FUZZ_EXPECT(loaded->report.TapCount == taps, "the saved file holds the same taps");
    FUZZ_EXPECT(secondSave.mid(0, 12) == firstSave.mid(0, 12), "the header reads back as saved");
    FUZZ_EXPECT(secondSave.size() == firstSave.size(), "as many lines as saved");
    FUZZ_EXPECT(secondSave.mid(secondSave.size() - 2) == firstSave.mid(firstSave.size() - 2),
                "the compensation lines read back as saved");
    const QStringList thirdSave = saveAndReload(secondSave, path, *loaded);
    expectSameLines(secondSave, thirdSave);
    return 0;
}

} // namespace fuzz
