// A ZEV test file as it comes from a USB key or an editor: the whole input
// is the file. A file the reader accepts goes the way the report window
// takes it: into the report and its working copy, saved through the report's
// save writer into a scratch file, and read back the same way. The file read
// back holds the same rows, field by field, header and compensation lines,
// and saving it again writes the same lines. (A tap line edited by hand can
// be ambiguous, such as a resistance without unit before a tap named like a
// unit; the first reading settles how it reads, the save keeps that.)
//
// Then texts are typed into the cells as a user types them: the input's
// lines cut at "|", piece k into cell k of the rows in use (tap A, winding A,
// resistance A, tap B, winding B, resistance B, six a row). Saved and read
// back, every row keeps its columns: each tap and winding as the save writes
// it (line breaks and blanks "_", empty "---"), current, interval and total
// time as they were, each resistance the typed text (its number normalised)
// with "_" for blanks or a closing "_", or as the reader reads that text;
// and the reopened report saves to the same lines.

#include "FuzzTargets.h"

#include "formats/zev/ZevTestFileReader.h"
#include "formats/zev/ZevTestFileSaver.h"
#include "text/StringUtils.h"
#include "text/CodePage.h"
#include "zev/ZevReportData.h"
#include "zev/ZevWorkingCopy.h"

#include <algorithm>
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

// What the save makes of a typed cell's text before it looks for a form:
// line breaks as blanks, without surrounding blanks.
QString oneLine(const QString &typed)
{
    QString t = typed;
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return TrimBlanks(t);
}

QString tapAsSaved(const QString &typed)
{
    QString t = oneLine(typed);
    return t.isEmpty() ? QStringLiteral("---") : t.replace(QLatin1Char(' '), QLatin1Char('_'));
}

// A resistance's text with "_" as blanks, blank runs as one.
QString blanksAsOne(const QString &text)
{
    QString t = text;
    return t.replace(QLatin1Char('_'), QLatin1Char(' ')).simplified();
}

void expectTypedResistance(const QString &typed, const QString &read, const std::string &where)
{
    QString item = FormatLeadingZeroValue(oneLine(typed));
    if (item.isEmpty())
        item = QStringLiteral("---");
    const QStringList tokens = item.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    qsizetype taken = 0;
    const QString asReader = ReadZevResistance(tokens, taken);
    FUZZ_EXPECT(blanksAsOne(read) == blanksAsOne(item) || (taken == tokens.size() && read == asReader),
                "a typed resistance reads back as typed" + where + ": \"" + typed.toStdString() + "\" read \""
                    + read.toStdString() + "\"");
}

// The rows of the report read back from a save of `cells` (the window's
// cells of `before`): every column in place.
void expectRowsAsSaved(const ZevReportData &before, const ZevWorkingCopy &cells, const ZevReportData &after)
{
    using C = ZevWorkingCopy;
    FUZZ_EXPECT(after.TapCount == before.TapCount, "the saved file holds the same taps");
    for (int i = 0; i < std::min(before.TapCount, after.TapCount); ++i) {
        const ZevTapRow &r = after.TapColumns[std::size_t(i)];
        const ZevTapRow &was = before.TapColumns[std::size_t(i)];
        const std::string where = " in row " + std::to_string(i);
        FUZZ_EXPECT(r.TapA == tapAsSaved(cells.cell(i, C::TapA)) && r.WindingA == tapAsSaved(cells.cell(i, C::WindingA))
                        && r.TapB == tapAsSaved(cells.cell(i, C::TapB))
                        && r.WindingB == tapAsSaved(cells.cell(i, C::WindingB)),
                    "the taps and windings read back as saved" + where);
        FUZZ_EXPECT(r.Current == was.Current && r.Interval == was.Interval && r.Total == tapAsSaved(was.Total),
                    "the current, interval and total stay in place" + where);
        expectTypedResistance(cells.cell(i, C::ResistanceA), r.ResistanceA, where + " channel A");
        expectTypedResistance(cells.cell(i, C::ResistanceB), r.ResistanceB, where + " channel B");
    }
}

// Types the input's pieces into the cells, saves, reads back, and saves again.
void typeSaveAndReopen(const QByteArray &bytes, Loaded &l, const QString &path)
{
    QStringList pieces;
    for (const QString &line : SplitLines(codepage::decode(bytes.left(4096))))
        pieces << line.split(QLatin1Char('|'));
    const int rows = std::min(l.copy.TapCount, ZevWorkingCopy::RowCount);
    if (rows <= 0)
        return;
    using C = ZevWorkingCopy;
    const C::Column columns[6] = {C::TapA, C::WindingA, C::ResistanceA, C::TapB, C::WindingB, C::ResistanceB};
    for (qsizetype k = 0; k < pieces.size() && k < 6 * rows; ++k)
        l.copy.setCell(int(k / 6), columns[k % 6], pieces[k]);
    const ZevWorkingCopy typed = l.copy;
    const ZevReportData before = l.report;
    const QStringList saved = ZevSavedFileLines(l.copy.SavedReport(l.report));
    const QStringList savedAgain = saveAndReload(saved, path, l);
    expectRowsAsSaved(before, typed, l.report);
    expectSameLines(saved, savedAgain);
}

} // namespace

int FuzzZevTestFile(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const ZevTestFileContent content = ReadZEVTestFile(bytes);
    for (const QString &line : SplitLines(codepage::decode(bytes.left(4096))))
        (void)SplitZEVTapLine(line);
    if (content.status != ZevTestFileContent::Ok)
        return 0;

    auto loaded = std::make_unique<Loaded>();
    load(*loaded, content, QStringLiteral("1-17.zev"));
    checkBounds(loaded->report);
    const ZevReportData first = loaded->report;
    const ZevWorkingCopy cells = loaded->copy;
    const QStringList firstSave = ZevSavedFileLines(loaded->copy.SavedReport(loaded->report));
    const QString path = QString::fromStdString(ScratchFolder()) + QStringLiteral("/2-18.zev");
    const QStringList secondSave = saveAndReload(firstSave, path, *loaded);
    expectRowsAsSaved(first, cells, loaded->report);
    FUZZ_EXPECT(secondSave.mid(0, 12) == firstSave.mid(0, 12), "the header reads back as saved");
    FUZZ_EXPECT(secondSave.size() == firstSave.size(), "as many lines as saved");
    FUZZ_EXPECT(secondSave.mid(secondSave.size() - 2) == firstSave.mid(firstSave.size() - 2),
                "the compensation lines read back as saved");
    expectSameLines(firstSave, secondSave);

    typeSaveAndReopen(bytes, *loaded, path);
    return 0;
}

} // namespace fuzz
