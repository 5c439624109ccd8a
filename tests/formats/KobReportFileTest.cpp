// The KOB report file: rows, excitation sections, header block, the written
// file against a golden copy, and the writer's failures.

#include "UploadFrameFixtures.h"
#include "UploadGoldenFrames.h"
#include "WriterTestSupport.h"

#include "formats/kob/KobReportFileWriter.h"
#include "platform/SafeFileWriter.h"
#include "text/CFile.h"
#include "text/CodePage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

using uploadgolden::KobWorkedExampleTap;
using writertest::itemColumns;

// The writer's 1-based start column of each of the 14 fields of a tap row; RowValueRules turns one
// into a string index with kColumns[c.column] - 1, so field 4 starts at index 39.
const std::vector<int> kColumns{2, 8, 18, 30, 40, 52, 62, 73, 82, 93, 105, 116, 130, 140};

// The report's row split: the columns holding a text must be as many as the
// blank-separated tokens, else the report drops the row.
bool reportCanSplit(const QString &row)
{
    // Slice starts of the report's split, also 1-based; several differ from kColumns (38 against
    // 40, 50 against 52), so a field must lie inside the report's slice and not merely start at
    // the writer's column.
    static const int cuts[] = {2, 8, 18, 30, 38, 50, 61, 72, 82, 93, 104, 115, 128, 138};
    int present = 0;
    for (int i = 0; i < 14; ++i) {
        const int from = cuts[i] - 1;
        // Each slice runs up to the next cut; the last runs from index 137 to the row's end, 4
        // characters for a 142-character row, and std::max keeps the length at 0 for rows shorter
        // than 138.
        const int length = i < 13 ? cuts[i + 1] - cuts[i] : int(row.size()) - 138;
        if (!row.mid(from, std::max(0, length)).trimmed().isEmpty())
            ++present;
    }
    // A field whose text holds a blank adds two tokens for one slice, and a text straying into a
    // neighbouring slice adds a slice without adding a token; either makes the two counts differ.
    return present == row.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
}

// Every call gives the same stamp, index and serial, so repeated writes into one data folder aim
// at the same run folder and file path, which SameStampAndNumberReplacesTheFile relies on.
UploadFileJob job(const QString &dataFolder)
{
    UploadFileJob j;
    j.DataFolder = dataFolder;
    j.FolderStamp = QStringLiteral("2024-03-07 09H05M42");
    j.FileIndex = 1;
    j.DeviceSerialNumber = QString::fromLatin1(uploadgolden::KobInstrumentSerial);
    return j;
}

} // namespace

TEST(KobReportFile, WorkedExampleRow)
{
    // Row of tap index 0 built from the worked-example tap; the expected text pins every field's
    // width and spacing.
    const QString row = KobTestRow(0, KobWorkedExampleTap());
    EXPECT_EQ(row, QStringLiteral(" 01    X1-X2     1200:5      240       239.500     1.5       2.5        POS      "
                                  "123.50     110.00      95.50      1.25000       5000000   ---"));
    // 142 characters: the last field "---" starts at column 140 and ends at column 142.
    EXPECT_EQ(row.size(), 142);
    EXPECT_EQ(itemColumns(row), kColumns);
    EXPECT_TRUE(reportCanSplit(row));
}

TEST(KobReportFile, RowValueRules)
{
    struct Case {
        const char *what;
        void (*change)(KobTapRecord &);
        int column;        // index into kColumns
        const char *text;  // expected text starting there
    };
    // Each case changes one field of the worked-example tap and checks the text from one field's
    // column; some texts span two fields, as in the ratio cases, which put "---" in both the
    // measured ratio and its error.
    const Case cases[] = {
        {"no ratio flag", [](KobTapRecord &r) { r.HasRatio = false; }, 4, "---         ---"},
        {"ratio 0.9", [](KobTapRecord &r) { r.MeasuredRatio = 0.9f; }, 4, "---         ---"},
        {"error 1000", [](KobTapRecord &r) { r.RatioErrorPercent = 1000; }, 5, "1000.0"},
        {"error 1000.5", [](KobTapRecord &r) { r.RatioErrorPercent = 1000.5f; }, 5, ">1000 "},
        {"phase 90", [](KobTapRecord &r) { r.PhaseAngle = 90; }, 6, "Error      POS"},
        {"phase 1000", [](KobTapRecord &r) { r.PhaseAngle = 1000; }, 6, "---        ---"},
        {"no excitation", [](KobTapRecord &r) { r.HasExcitation = false; }, 6, "---        ---      ---"},
        {"negative polarity", [](KobTapRecord &r) { r.PolarityPositive = false; }, 7, "NEG"},
        {"Vs 1.0", [](KobTapRecord &r) { r.VsIeee45 = 1.0f; }, 8, "---        110.00"},
        {"winding 20", [](KobTapRecord &r) { r.WindingResistance = 20; }, 11, ">20"},
        {"winding -0.5", [](KobTapRecord &r) { r.WindingResistance = -0.5f; }, 11, "Error"},
        {"winding 0", [](KobTapRecord &r) { r.WindingResistance = 0; }, 11, "---"},
        {"no winding flag", [](KobTapRecord &r) { r.HasWindingResistance = false; }, 11, "---"},
        {"winding 19.999999", [](KobTapRecord &r) { r.WindingResistance = 19.99999f; }, 11, "19.99999"},
    };
    // Bounds are checked from both sides: an error of 1000 prints "1000.0" while 1000.5 shows
    // ">1000", and a winding resistance of 19.99999 keeps its digits while 20 shows ">20", 0 shows
    // "---" and -0.5 shows "Error".
    for (const Case &c : cases) {
        KobTapRecord r = KobWorkedExampleTap();
        c.change(r);
        const QString row = KobTestRow(0, r);
        // qstrlen gives the expected text's length, so only that stretch is compared; for field 5
        // that is index 51 and the six characters of "1000.0".
        EXPECT_EQ(row.mid(kColumns[c.column] - 1, qstrlen(c.text)), QString::fromLatin1(c.text)) << c.what;
        // Whatever the value, the row keeps its 14 fields and the report can still split it.
        EXPECT_EQ(itemColumns(row).size(), 14u) << c.what;
        EXPECT_TRUE(reportCanSplit(row)) << c.what;
    }
}

TEST(KobReportFile, InsulationTextsStayInTheirColumn)
{
    struct Case {
        float ohms;
        bool measured;
        const char *text;
    };
    // The texts keep seven significant digits: 12345678 prints "12345680", and 123456789.f, stored
    // as 123456792, prints "123456800". 1000000001.f rounds to 1e9 as a float, so it shows "1E+09"
    // like 1e9 and not ">1G"; below 2000000 the text is "<2M".
    const Case cases[] = {
        {0, true, "---"},           {5e6f, false, "---"},         {-1, true, "Error"},
        {1.5e9f, true, ">1G"},      {1000000001.f, true, "1E+09"}, {1e9f, true, "1E+09"},
        {999999936.f, true, "999999900"}, {1999999, true, "<2M"},   {2000000, true, "2000000"},
        {2500000.25f, true, "2500000"}, {9999999, true, "9999999"}, {1e7f, true, "10000000"},
        {12345678, true, "12345680"}, {123456789.f, true, "123456800"}, {987654321.f, true, "987654300"},
    };
    for (const Case &c : cases) {
        const QString text = KobInsulationText(c.ohms, c.measured);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.ohms;
        // Nine characters at most, so the text fits its field whatever the value.
        EXPECT_LE(text.size(), 9);
        KobTapRecord r = KobWorkedExampleTap();
        r.InsulationResistance = c.ohms;
        r.HasInsulation = c.measured;
        const QString row = KobTestRow(0, r);
        // For every one of these texts the row keeps the same field columns and still splits.
        EXPECT_EQ(itemColumns(row), kColumns) << c.ohms;
        EXPECT_TRUE(reportCanSplit(row)) << c.ohms;
    }
}

TEST(KobReportFile, ExcitationSections)
{
    KobTapRecord r = KobWorkedExampleTap();
    r.PointCount = 4;
    r.VxCurve = {123.5f, 456, 1, 2};
    r.CurrentCurve = {0.015625f, 1.5f, 0.9999f, 1.0f};
    // Section of tap index 2: its title shows 03, the index plus one in two digits.
    const QStringList lines = KobExcitationSection(2, r);
    // Two blank lines, title, rule, column heading and rule, then one line per point: 6 + 4 = 10.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("Ref Test #03"));
    EXPECT_EQ(lines[3], QString(32, QLatin1Char('-')));
    EXPECT_EQ(lines[4], QStringLiteral("  No.   Vx (volts)  Current (A)"));
    EXPECT_EQ(lines[5], QString(32, QLatin1Char('-')));
    // Currents below 1 A print in milli units: 0.015625 as "15.625m" and 0.9999 as "999.900m",
    // while 1.0 stays "1.000".
    EXPECT_EQ(lines[6], QStringLiteral("   01    123.50      15.625m   "));
    EXPECT_EQ(lines[7], QStringLiteral("   02    456.00       1.500    "));
    EXPECT_TRUE(lines[8].contains(QStringLiteral(" 999.900m ")));
    EXPECT_TRUE(lines[9].contains(QStringLiteral(" 1.000 ")));
    // Values keep a decimal point; no line holds a comma.
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(QLatin1Char(',')));

    r.PointCount = 0;
    // With no points only the six heading lines remain.
    EXPECT_EQ(KobExcitationSection(0, r).size(), 6);
    r.PointCount = 32767;  // more than the instrument sends: bounded to 100
    const QStringList many = KobExcitationSection(0, r);
    ASSERT_EQ(many.size(), 6 + 100);
    // The last of the 100 point lines is numbered 100.
    EXPECT_TRUE(many.back().startsWith(QStringLiteral("  100 ")));
}

TEST(KobReportFile, HeaderBlockAndBounds)
{
    KobTestHeader h;
    h.Day = 5;
    h.Month = 7;
    h.Year2000 = 23;
    h.Hour = 4;
    h.Minute = 2;
    h.Second = 0;
    h.Serial = QStringLiteral("S\x01N");
    h.TapCount = 0;
    KobTapRecord r = KobWorkedExampleTap();
    // A reply with two identical taps; the header's TapCount decides how many of them become rows.
    const QByteArray twoTaps = fixtures::MakeKobDataReply({r, r});

    int rows = -1;
    // rows receives the number of tap rows written; it starts at -1 so that a result of 0 is
    // really seen.
    QStringList lines = KobReportFileLines(h, QStringLiteral("KOB1"), twoTaps, &rows);
    ASSERT_EQ(lines.size(), 30);  // TapCount 0: ends with the 148-dash rule
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(lines[0], QStringLiteral("[3,31,0,0]"));
    EXPECT_EQ(lines[4], QStringLiteral("MCU  version:     "));
    EXPECT_EQ(lines[8], QStringLiteral(" "));
    EXPECT_EQ(lines[9], QStringLiteral("Serial:          S N"));  // control character blanked
    EXPECT_EQ(lines[21], QStringLiteral("KOB S/N:         KOB1"));
    // Month 7 gives "Jul." with no trailing blank, so the year follows it directly; "Jan. "
    // carries the blank, and month 13 gives no text, leaving "5 2023", matching GetKOBMonthAbbrev
    // in UploadDecodersTest.
    EXPECT_EQ(lines[22], QStringLiteral("Date:            5 Jul.2023"));
    EXPECT_EQ(lines[23], QStringLiteral("Time:            04:02:00"));
    EXPECT_EQ(lines[24], QStringLiteral("Notes:           "));
    EXPECT_EQ(lines[25], QString());
    EXPECT_EQ(lines.back(), QString(148, QLatin1Char('-')));
    // The serial appears only from lines[9] on; none of the first eight lines holds the word.
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(lines[i].contains(QStringLiteral("Serial")));

    h.Month = 13;
    EXPECT_EQ(KobReportFileLines(h, QString(), twoTaps)[22], QStringLiteral("Date:            5 2023"));
    h.Month = 1;
    EXPECT_EQ(KobReportFileLines(h, QString(), twoTaps)[22], QStringLiteral("Date:            5 Jan. 2023"));

    // More taps announced than pages arrived, or than a test holds: bounded.
    h.TapCount = 9;
    // TapCount is 9 but only two pages arrived, so there are two rows.
    lines = KobReportFileLines(h, QString(), twoTaps, &rows);
    EXPECT_EQ(rows, 2);
    // 30 header lines, two rows and two excitation sections of six lines each, so the
    // worked-example tap adds no point lines.
    EXPECT_EQ(lines.size(), 30 + 2 + 2 * 6);
    h.TapCount = 200;
    KobReportFileLines(h, QString(), fixtures::MakeKobDataReply(std::vector<KobTapRecord>(11, r)), &rows);
    // Eleven pages and a TapCount of 200 give eleven rows, the most a test holds.
    EXPECT_EQ(rows, 11);
}

TEST(KobReportFile, GoldenFileByteForByte)
{
    const uploadgolden::StoredTest g = uploadgolden::Kob();
    QTemporaryDir data;
    const KobTestHeader header = ReadKOBTestHeader(g.headerReply);
    // The header decoded from the stored reply and the stored data reply go through the whole
    // write path.
    const UploadFileResult result = WriteKOBTestFile(job(data.path()), header, g.dataReply);
    ASSERT_TRUE(result.Ok) << result.ErrorText.toStdString();
    EXPECT_EQ(result.RowCount, 6);
    // The run folder lies under KOB/Files, is named by the stamp and ends with a slash; the file
    // path appends the file name to it.
    EXPECT_EQ(result.FolderPath, data.path() + QStringLiteral("/KOB/Files/2024-03-07 09H05M42/"));
    EXPECT_EQ(result.FilePath, result.FolderPath + QStringLiteral("1-SN1234_A.txt"));
    const QByteArray bytes = writertest::readFile(result.FilePath);
    writertest::expectGolden(g.goldenFile, bytes);
    // Nothing else in the run folder: the temporary file is gone.
    EXPECT_EQ(QDir(result.FolderPath).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("1-SN1234_A.txt")});

    // The same under a French locale.
    writertest::FrenchLocale french;
    // The second write into the same folder targets the same path; identical bytes show that the
    // French decimal comma never reaches the numbers.
    const UploadFileResult again = WriteKOBTestFile(job(data.path()), header, g.dataReply);
    ASSERT_TRUE(again.Ok);
    EXPECT_EQ(writertest::readFile(again.FilePath), bytes);
}

// Every byte the instrument sends in a text lands in the file unchanged,
// whatever the code page of the system's locale: the replies are decoded in
// the page the file is written in. The golden file is the same in both.
TEST(KobReportFile, TheInstrumentsBytesLandInTheFileWhateverTheCodePage)
{
    const uploadgolden::StoredTest g = uploadgolden::Kob();
    QByteArray high;
    // All 128 byte values from 0x80 to 0xFF.
    for (int b = 0x80; b <= 0xFF; ++b)
        high.append(char(b));
    QByteArray reply = g.headerReply;
    for (int k = 0; k < 151; ++k)  // Notes: 151 characters from byte 658, every second byte
        reply[658 + 2 * k] = k < high.size() ? high[k] : '\0';
    for (const codepage::CodePage page : {codepage::CodePage::Windows1252, codepage::CodePage::Windows1250}) {
        SCOPED_TRACE(codepage::Name(page).toStdString());
        // The override sets the system code page seen by the writer for this iteration only.
        const codepage::Override system(page);
        QTemporaryDir data;
        // First the unchanged reply: its file must still equal the golden copy under each page.
        const UploadFileResult golden = WriteKOBTestFile(job(data.path()), ReadKOBTestHeader(g.headerReply), g.dataReply);
        ASSERT_TRUE(golden.Ok);
        writertest::expectGolden(g.goldenFile, writertest::readFile(golden.FilePath));
        const UploadFileResult result = WriteKOBTestFile(job(data.path()), ReadKOBTestHeader(reply), g.dataReply);
        ASSERT_TRUE(result.Ok) << result.ErrorText.toStdString();
        // The notes line, between CRLF line ends, must carry the 128 bytes exactly.
        EXPECT_TRUE(writertest::readFile(result.FilePath).contains("\r\nNotes:           " + high + "\r\n"));
    }
}

TEST(KobReportFile, GoldenRowsMatchTheColumns)
{
    const uploadgolden::StoredTest g = uploadgolden::Kob();
    // Lines built directly, without a file; lines[30] to lines[35] are the six rows that follow
    // the 30 header lines.
    const QStringList lines = KobReportFileLines(ReadKOBTestHeader(g.headerReply),
                                                 QString::fromLatin1(uploadgolden::KobInstrumentSerial), g.dataReply);
    for (int i = 30; i < 36; ++i) {
        EXPECT_EQ(itemColumns(lines[i]), kColumns) << i;
        EXPECT_TRUE(reportCanSplit(lines[i])) << i;
    }
    EXPECT_EQ(lines[36], QString());  // the first section begins after the rows
    // The lines carry no line end; the writer adds "\r\n" to each when it writes them, as
    // WriteUploadFileKeepsToItsFolder shows.
    for (const QString &line : lines) {
        EXPECT_FALSE(line.contains(QLatin1Char('\r')));
        EXPECT_FALSE(line.contains(QLatin1Char('\n')));
    }
}

TEST(KobReportFile, WriterReportsFailures)
{
    const uploadgolden::StoredTest g = uploadgolden::Kob();
    const KobTestHeader header = ReadKOBTestHeader(g.headerReply);
    QTemporaryDir data;

    UploadFileJob noFolder = job(QString());
    // An empty data folder fails before anything is written.
    EXPECT_FALSE(WriteKOBTestFile(noFolder, header, g.dataReply).Ok);

    // Stamps that are empty, a dot name, or that hold a '/' or a newline are each refused with an
    // error text.
    for (const char *stamp : {"", ".", "..", "a/b", "x\ny"}) {
        UploadFileJob bad = job(data.path());
        bad.FolderStamp = QString::fromLatin1(stamp);
        const UploadFileResult r = WriteKOBTestFile(bad, header, g.dataReply);
        EXPECT_FALSE(r.Ok) << stamp;
        EXPECT_FALSE(r.ErrorText.isEmpty());
    }
    // The refusals create nothing, not even the KOB folder.
    EXPECT_TRUE(QDir(data.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // The data folder is a file: the run folder cannot be made.
    QFile blocker(data.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The data folder path names a plain file, so making the run folder below it fails and the
    // system error number is kept.
    const UploadFileResult blocked = WriteKOBTestFile(job(blocker.fileName()), header, g.dataReply);
    EXPECT_FALSE(blocked.Ok);
    EXPECT_NE(blocked.ErrorNumber, 0);

    // The target name is taken by a folder: the file cannot be written.
    ASSERT_TRUE(QDir().mkpath(data.filePath(QStringLiteral("KOB/Files/2024-03-07 09H05M42/1-SN1234_A.txt"))));
    const UploadFileResult taken = WriteKOBTestFile(job(data.path()), header, g.dataReply);
    // The writer cannot put its file in place of that folder and reports a failure with an error
    // number.
    EXPECT_FALSE(taken.Ok);
    EXPECT_NE(taken.ErrorNumber, 0);
}

TEST(KobReportFile, SameStampAndNumberReplacesTheFile)
{
    const uploadgolden::StoredTest g = uploadgolden::Kob();
    QTemporaryDir data;
    KobTestHeader header = ReadKOBTestHeader(g.headerReply);
    ASSERT_TRUE(WriteKOBTestFile(job(data.path()), header, g.dataReply).Ok);
    // TapCount 0 makes the second file end right after the header's 148-dash rule.
    header.TapCount = 0;
    const UploadFileResult second = WriteKOBTestFile(job(data.path()), header, g.dataReply);
    ASSERT_TRUE(second.Ok);
    // Ending with the rule shows the file was replaced: no longer tail from the first write
    // remains.
    EXPECT_TRUE(writertest::readFile(second.FilePath).endsWith(QByteArray(148, '-') + "\r\n"));
}

TEST(KobReportFile, WriteUploadFileKeepsToItsFolder)
{
    QTemporaryDir data;
    // The run folder path ends with a slash and does not exist yet.
    const QString folder = data.filePath(QStringLiteral("run/"));
    // Empty names, dot names and names holding '/' or '\' are each refused.
    for (const char *name : {"", ".", "..", "../x.txt", "a/b.txt", "a\\b.txt"}) {
        const UploadFileResult r = WriteUploadFile(folder, QString::fromLatin1(name), {QStringLiteral("x")});
        EXPECT_FALSE(r.Ok) << name;
    }
    // A refused name creates nothing, not even the run folder.
    EXPECT_TRUE(QDir(data.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // "1-..txt" holds dots but is neither a dot name nor a path, so it is written.
    const UploadFileResult ok = WriteUploadFile(folder, QStringLiteral("1-..txt"), {QStringLiteral("x")});
    EXPECT_TRUE(ok.Ok);
    // One line "x" followed by CRLF.
    EXPECT_EQ(writertest::readFile(folder + QStringLiteral("1-..txt")), QByteArray("x\r\n"));
}

// A test file of the upload that fails at any step of its write (full disk,
// a folder that refuses files, a rename that fails): nothing is left in the
// run folder, and the result tells the step and the system's reason.
TEST(KobReportFile, AnUploadFileThatFailsAtAnyStepLeavesNothingAndTellsWhy)
{
    // Each case fails one write step with one errno value and names the failure kind and CFile
    // error number the result must report.
    const struct {
        platform::FileWriteStep step;
        int systemError;
        UploadWriteFailure failure;
        qint16 errorNumber;
    } cases[] = {
        {platform::FileWriteStep::Open, EACCES, UploadWriteFailure::OpenFile, CFile::PermissionDenied},
        {platform::FileWriteStep::Write, ENOSPC, UploadWriteFailure::WriteLines, CFile::DiskFull},
        {platform::FileWriteStep::Flush, ENOSPC, UploadWriteFailure::WriteLines, CFile::DiskFull},  // held lines meet the full disk
        {platform::FileWriteStep::Commit, EBUSY, UploadWriteFailure::CompleteFile, CFile::PathFileAccessError},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.step));
        QTemporaryDir data;
        const QString folder = data.filePath(QStringLiteral("run/"));
        // The injected fault lasts for this iteration's scope only.
        const platform::ScopedFileWriteFault fault(c.step, c.systemError);
        const UploadFileResult r = WriteUploadFile(folder, QStringLiteral("1-SN1.txt"), {QStringLiteral("x")});
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Failure, c.failure);
        EXPECT_EQ(r.ErrorNumber, c.errorNumber);
        // SystemReason is Qt's text for the injected errno, and SystemError is the number itself.
        EXPECT_EQ(r.SystemReason, qt_error_string(c.systemError));
        EXPECT_EQ(r.SystemError, c.systemError);
        // No file, hidden ones included, is left in the run folder.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}
