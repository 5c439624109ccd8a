// The KOB report file: rows, excitation sections, header block, the written
// file against a golden copy, and the writer's failures.

#include "UploadFrameFixtures.h"
#include "WriterTestSupport.h"

#include "device/mdKOBFilesMaker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A tap with every measured flag set and every value inside its normal range; each case below
// changes just one field of it, so any difference in the output comes from that field.
KobTapRecord workedExample()
{
    KobTapRecord r;
    r.TapName = QStringLiteral("X1-X2");
    r.RatioPrimary = 1200;
    r.RatioSecondary = 5;
    r.CalculatedRatio = 240;
    r.MeasuredRatio = 239.5f;
    r.RatioErrorPercent = 1.5f;
    r.PhaseAngle = 2.5f;
    r.PolarityPositive = true;
    r.VsIeee45 = 123.5f;
    r.VsIeee30 = 110;
    r.VsIec1050 = 95.5f;
    r.WindingResistance = 1.25f;
    r.InsulationResistance = 5000000;
    r.HasExcitation = r.HasRatio = r.HasInsulation = r.HasWindingResistance = true;
    return r;
}

// Start positions (1-based) of the blank-separated texts of a row.
std::vector<int> starts(const QString &row)
{
    std::vector<int> result;
    for (int i = 0; i < row.size(); ++i) {
        // A position counts when its character is not a blank and it is either the first character
        // or follows a blank; for " 01    X1-X2" this gives 2 and 8.
        if (row[i] != QLatin1Char(' ') && (i == 0 || row[i - 1] == QLatin1Char(' ')))
            result.push_back(i + 1);
    }
    return result;
}

// Expected 1-based start positions of the 14 texts of a tap row, taken from the worked example
// row.
const std::vector<int> kColumns{2, 8, 18, 30, 40, 52, 62, 73, 82, 93, 105, 116, 130, 140};

// The report's row split: the columns holding a text must be as many as the
// blank-separated tokens, else the report drops the row.
bool reportCanSplit(const QString &row)
{
    // The reader's cuts do not match kColumns exactly (38 against 40, 50 against 52), so a text
    // may start a little to the right of its cut and still lie inside one column.
    static const int cuts[] = {2, 8, 18, 30, 38, 50, 61, 72, 82, 93, 104, 115, 128, 138};
    int present = 0;
    for (int i = 0; i < 14; ++i) {
        const int from = cuts[i] - 1;
        // The last column runs from position 138 to the end of the row, which is 4 characters for
        // a 142-character row; max(0, ...) keeps a shorter row from giving a negative length.
        const int length = i < 13 ? cuts[i + 1] - cuts[i] : int(row.size()) - 138;
        if (!row.mid(from, std::max(0, length)).trimmed().isEmpty())
            ++present;
    }
    // A token that crosses a cut makes two columns non-empty, and two tokens inside one column
    // make one; either case breaks the equality.
    return present == row.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
}

// The golden report: six taps, some not measured, notes with a line break
// from the instrument, excitation sections of 3, 0 and 150 (written 100) points.
struct GoldenKob {
    // The header is kept as built; the two frames are what the instrument would send for it.
    KobTestHeader header;
    QByteArray headerFrame;
    QByteArray dataFrame;
};

GoldenKob goldenKob()
{
    // The header covers the hard cases for text: an accented company, a degree sign, an empty
    // Position and notes holding CR LF and a tab.
    GoldenKob g;
    KobTestHeader &h = g.header;
    h.TapCount = 6;
    h.Day = 5;
    h.Month = 1;
    h.Year2000 = 23;
    h.Hour = 14;
    h.Minute = 32;
    h.Second = 10;
    h.Serial = QStringLiteral("SN1234/A");
    h.Company = QStringLiteral("Hydro Qu\u00e9bec");
    h.Station = QStringLiteral("North 2");
    h.Designation = QStringLiteral("CT bay 4");
    h.Manufacturer = QStringLiteral("ACME");
    h.Operator = QStringLiteral("J. Doe");
    h.Temperature = QStringLiteral("23.5 \u00b0C");
    h.Ratio = QStringLiteral("1200:5");
    h.VoltageRating = QStringLiteral("15 kV");
    h.Class = QStringLiteral("C400");
    h.Position = QString();
    h.Phase = QStringLiteral("A");
    h.Notes = QStringLiteral("Line one\r\nLine two\tend");

    std::vector<KobTapRecord> taps;
    KobTapRecord t1 = workedExample();
    t1.PointCount = 3;
    t1.VxCurve[0] = 123.5f;
    t1.CurrentCurve[0] = 0.015625f;
    t1.VxCurve[1] = 456;
    t1.CurrentCurve[1] = 1.5f;
    t1.VxCurve[2] = 10.25f;
    t1.CurrentCurve[2] = 0.9999f;
    taps.push_back(t1);

    // With no Has flags set, every measured column of this row should print dashes.
    KobTapRecord t2;  // not measured at all
    t2.TapName = QStringLiteral("X1-X3");
    taps.push_back(t2);

    KobTapRecord t3;  // ratio at the threshold, phase 90, limits
    t3.TapName = QStringLiteral("X1-X4");
    t3.RatioPrimary = 600;
    t3.RatioSecondary = 5;
    t3.CalculatedRatio = 120;
    t3.MeasuredRatio = 0.9f;
    t3.RatioErrorPercent = 3;
    t3.PhaseAngle = 90;
    t3.VsIeee45 = 1.0f;
    t3.VsIeee30 = 55.125f;
    t3.VsIec1050 = 48;
    t3.WindingResistance = 20;
    t3.InsulationResistance = 1.5e9f;
    t3.HasExcitation = t3.HasRatio = t3.HasInsulation = t3.HasWindingResistance = true;
    t3.PointCount = 0;
    taps.push_back(t3);

    KobTapRecord t4;  // error values, no excitation
    t4.TapName = QStringLiteral("X2-X3");
    t4.RatioPrimary = 2000;
    t4.RatioSecondary = 1;
    t4.CalculatedRatio = 2000;
    t4.MeasuredRatio = 1995.25f;
    t4.RatioErrorPercent = 1000.5f;
    t4.PhaseAngle = 1000;
    t4.WindingResistance = -0.5f;
    t4.InsulationResistance = 1999999;
    t4.HasRatio = t4.HasInsulation = t4.HasWindingResistance = true;
    t4.PointCount = 7;  // no section without HasExcitation
    taps.push_back(t4);

    // The loop fills every curve slot, so the 100-point limit is exercised with real values in all
    // of them.
    KobTapRecord t5;  // large insulation, negative phase, 150 points
    t5.TapName = QStringLiteral("X2-X5");
    t5.RatioPrimary = 3000;
    t5.RatioSecondary = 5;
    t5.CalculatedRatio = 600;
    t5.MeasuredRatio = 600.125f;
    t5.RatioErrorPercent = -0.25f;
    t5.PhaseAngle = -12.75f;
    t5.VsIeee45 = 812.5f;
    t5.VsIeee30 = 790;
    t5.VsIec1050 = 1234.5f;
    t5.WindingResistance = 0.00123f;
    t5.InsulationResistance = 12345678;
    t5.HasExcitation = t5.HasRatio = t5.HasInsulation = t5.HasWindingResistance = true;
    t5.PointCount = 150;
    for (int j = 0; j < KobCurvePoints; ++j) {
        t5.VxCurve[j] = 8.0f * float(j + 1);
        t5.CurrentCurve[j] = 0.0025f * float((j + 1) * (j + 1));
    }
    taps.push_back(t5);

    KobTapRecord t6;  // winding only
    t6.TapName = QStringLiteral("X4-X5");
    t6.RatioPrimary = 100;
    t6.RatioSecondary = 5;
    t6.CalculatedRatio = 20;
    t6.WindingResistance = 0.5f;
    t6.InsulationResistance = 999999936;  // 9 digits
    t6.HasWindingResistance = t6.HasInsulation = true;
    taps.push_back(t6);

    g.headerFrame = fixtures::MakeKobHeaderReply(h);
    g.dataFrame = fixtures::MakeKobDataReply(taps);
    return g;
}

// A fixed stamp and FileIndex 1, so the writer's path is predictable: the file name is built from
// the header serial, as test GoldenFileByteForByte shows ("SN1234/A" becomes "1-SN1234_A.txt").
UploadFileJob job(const QString &dataFolder)
{
    UploadFileJob j;
    j.DataFolder = dataFolder;
    j.FolderStamp = QStringLiteral("2024-03-07 09H05M42");
    j.FileIndex = 1;
    j.DeviceSerialNumber = QStringLiteral("KOB1234");
    return j;
}

} // namespace

TEST(KobReportFile, WorkedExampleRow)
{
    // Index 0 is printed as " 01", so the first text starts at position 2.
    const QString row = KobTestRow(0, workedExample());
    EXPECT_EQ(row, QStringLiteral(" 01    X1-X2     1200:5      240       239.500     1.5       2.5        POS      "
                                  "123.50     110.00      95.50      1.25000       5000000   ---"));
    // 142 characters, so the last column holds 4 characters under reportCanSplit.
    EXPECT_EQ(row.size(), 142);
    EXPECT_EQ(starts(row), kColumns);
    EXPECT_TRUE(reportCanSplit(row));
}

TEST(KobReportFile, RowValueRules)
{
    // Each case changes one field of the worked example and expects text at the start of one
    // column; a column reads as dashes when its value is missing or out of range.
    struct Case {
        const char *what;
        void (*change)(KobTapRecord &);
        int column;        // index into kColumns
        const char *text;  // expected text starting there
    };
    // The limits below include: an error of exactly 1000 is still printed (1000.0), while 1000.5
    // gives ">1000"; a phase of 90 gives "Error"; a winding of 20 gives ">20" and a negative one
    // "Error".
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
    for (const Case &c : cases) {
        KobTapRecord r = workedExample();
        c.change(r);
        const QString row = KobTestRow(0, r);
        // kColumns is 1-based and QString::mid is 0-based, hence the minus 1; the compared length
        // is the length of the expected text.
        EXPECT_EQ(row.mid(kColumns[c.column] - 1, qstrlen(c.text)), QString::fromLatin1(c.text)) << c.what;
        // Whatever the value becomes, the row must still hold exactly 14 blank-separated texts.
        EXPECT_EQ(starts(row).size(), 14u) << c.what;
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
    // From these cases: below 2,000,000 ohms gives "<2M", above 1e9 gives ">1G", and values in
    // between are rounded to seven significant digits (12345678 becomes 12345680); 1000000001.f
    // rounds to the same float as 1e9f, so both give "1E+09".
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
        // Every insulation text fits in 9 characters, so it never pushes the last column out of
        // place.
        EXPECT_LE(text.size(), 9);
        KobTapRecord r = workedExample();
        r.InsulationResistance = c.ohms;
        r.HasInsulation = c.measured;
        const QString row = KobTestRow(0, r);
        EXPECT_EQ(starts(row), kColumns) << c.ohms;
        EXPECT_TRUE(reportCanSplit(row)) << c.ohms;
    }
}

TEST(KobReportFile, ExcitationSections)
{
    KobTapRecord r = workedExample();
    r.PointCount = 4;
    r.VxCurve = {123.5f, 456, 1, 2};
    r.CurrentCurve = {0.015625f, 1.5f, 0.9999f, 1.0f};
    // With 4 points there are 6 heading lines followed by one line per point; index 2 is printed
    // as "Ref Test #03".
    const QStringList lines = KobExcitationSection(2, r);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("Ref Test #03"));
    EXPECT_EQ(lines[3], QString(32, QLatin1Char('-')));
    EXPECT_EQ(lines[4], QStringLiteral("  No.   Vx (volts)  Current (A)"));
    EXPECT_EQ(lines[5], QString(32, QLatin1Char('-')));
    // Currents below 1 A are shown in milliamps with an "m" suffix, so 0.015625 becomes 15.625m.
    EXPECT_EQ(lines[6], QStringLiteral("   01    123.50      15.625m   "));
    EXPECT_EQ(lines[7], QStringLiteral("   02    456.00       1.500    "));
    EXPECT_TRUE(lines[8].contains(QStringLiteral(" 999.900m ")));
    EXPECT_TRUE(lines[9].contains(QStringLiteral(" 1.000 ")));
    // No comma appears in any line, so the decimal point does not depend on the locale.
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(QLatin1Char(',')));

    r.PointCount = 0;
    // With no points, only the 6 heading lines remain.
    EXPECT_EQ(KobExcitationSection(0, r).size(), 6);
    r.PointCount = 32767;  // more than the instrument sends: bounded to 100
    const QStringList many = KobExcitationSection(0, r);
    ASSERT_EQ(many.size(), 6 + 100);
    // Point numbers run up to 100 on the last line.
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
    KobTapRecord r = workedExample();
    const QByteArray twoTaps = fixtures::MakeKobDataReply({r, r});

    int rows = -1;
    // The rows come from the header's TapCount, not from the number of pages in the data, so 0
    // gives no rows even though two taps are present.
    QStringList lines = KobReportFileLines(h, QStringLiteral("KOB1"), twoTaps, &rows);
    ASSERT_EQ(lines.size(), 30);  // TapCount 0: ends with the 148-dash rule
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(lines[0], QStringLiteral("[3,31,0,0]"));
    EXPECT_EQ(lines[4], QStringLiteral("MCU  version:     "));
    EXPECT_EQ(lines[8], QStringLiteral(" "));
    EXPECT_EQ(lines[9], QStringLiteral("Serial:          S N"));  // control character blanked
    EXPECT_EQ(lines[21], QStringLiteral("KOB S/N:         KOB1"));
    EXPECT_EQ(lines[22], QStringLiteral("Date:            5 Jul.2023"));
    EXPECT_EQ(lines[23], QStringLiteral("Time:            04:02:00"));
    EXPECT_EQ(lines[24], QStringLiteral("Notes:           "));
    EXPECT_EQ(lines[25], QString());
    EXPECT_EQ(lines.back(), QString(148, QLatin1Char('-')));
    // None of the 8 lines before the Serial line contains "Serial".
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(lines[i].contains(QStringLiteral("Serial")));

    h.Month = 13;
    // A month outside 1 to 12 leaves out the month name.
    EXPECT_EQ(KobReportFileLines(h, QString(), twoTaps)[22], QStringLiteral("Date:            5 2023"));
    h.Month = 1;
    EXPECT_EQ(KobReportFileLines(h, QString(), twoTaps)[22], QStringLiteral("Date:            5 Jan. 2023"));

    // More taps announced than pages arrived, or than a test holds: bounded.
    h.TapCount = 9;
    // TapCount 9 with only two pages gives 2 rows; the lines are 30 header lines, 2 rows and two
    // 6-line sections, since the worked example has no points (30 + 2 + 12 = 44).
    lines = KobReportFileLines(h, QString(), twoTaps, &rows);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(lines.size(), 30 + 2 + 2 * 6);
    h.TapCount = 200;
    // TapCount 200 with 11 pages gives 11 rows.
    KobReportFileLines(h, QString(), fixtures::MakeKobDataReply(std::vector<KobTapRecord>(11, r)), &rows);
    EXPECT_EQ(rows, 11);
}

TEST(KobReportFile, GoldenFileByteForByte)
{
    const GoldenKob g = goldenKob();
    QTemporaryDir data;
    const KobTestHeader header = ReadKOBTestHeader(g.headerFrame);
    // The header is decoded from the frame here, so the decoder is part of what the golden copy
    // checks.
    const UploadFileResult result = WriteKOBTestFile(job(data.path()), header, g.dataFrame);
    ASSERT_TRUE(result.Ok) << result.ErrorText.toStdString();
    EXPECT_EQ(result.RowCount, 6);
    // The run folder is <data>/KOB/Files/<stamp>/.
    EXPECT_EQ(result.FolderPath, data.path() + QStringLiteral("/KOB/Files/2024-03-07 09H05M42/"));
    EXPECT_EQ(result.FilePath, result.FolderPath + QStringLiteral("1-SN1234_A.txt"));
    const QByteArray bytes = writertest::readFile(result.FilePath);
    writertest::expectGolden(QStringLiteral("kob/1-SN1234_A.txt"), bytes);
    // Nothing else in the run folder: the temporary file is gone.
    EXPECT_EQ(QDir(result.FolderPath).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("1-SN1234_A.txt")});

    // The same under a French locale.
    writertest::FrenchLocale french;
    // Under a French locale the bytes must stay identical, so no number formatting may use the
    // locale's decimal comma.
    const UploadFileResult again = WriteKOBTestFile(job(data.path()), header, g.dataFrame);
    ASSERT_TRUE(again.Ok);
    EXPECT_EQ(writertest::readFile(again.FilePath), bytes);
}

TEST(KobReportFile, GoldenRowsMatchTheColumns)
{
    const GoldenKob g = goldenKob();
    const QStringList lines = KobReportFileLines(ReadKOBTestHeader(g.headerFrame), QStringLiteral("KOB1234"),
                                                 g.dataFrame);
    for (int i = 30; i < 36; ++i) {
        EXPECT_EQ(starts(lines[i]), kColumns) << i;
        EXPECT_TRUE(reportCanSplit(lines[i])) << i;
    }
    EXPECT_EQ(lines[36], QString());  // the first section begins after the rows
    // The CR LF inside the notes must not break a line of the file.
    for (const QString &line : lines) {
        EXPECT_FALSE(line.contains(QLatin1Char('\r')));
        EXPECT_FALSE(line.contains(QLatin1Char('\n')));
    }
}

TEST(KobReportFile, WriterReportsFailures)
{
    const GoldenKob g = goldenKob();
    const KobTestHeader header = ReadKOBTestHeader(g.headerFrame);
    QTemporaryDir data;

    UploadFileJob noFolder = job(QString());
    // An empty data folder is refused.
    EXPECT_FALSE(WriteKOBTestFile(noFolder, header, g.dataFrame).Ok);

    // Stamps that are empty, dot or dot-dot, or that hold a separator or a line break, are refused
    // with an error text.
    for (const char *stamp : {"", ".", "..", "a/b", "x\ny"}) {
        UploadFileJob bad = job(data.path());
        bad.FolderStamp = QString::fromLatin1(stamp);
        const UploadFileResult r = WriteKOBTestFile(bad, header, g.dataFrame);
        EXPECT_FALSE(r.Ok) << stamp;
        EXPECT_FALSE(r.ErrorText.isEmpty());
    }
    // A refused stamp creates nothing at all under the data folder.
    EXPECT_TRUE(QDir(data.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // The data folder is a file: the run folder cannot be made.
    QFile blocker(data.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Here the failure carries a nonzero ErrorNumber as well as Ok being false.
    const UploadFileResult blocked = WriteKOBTestFile(job(blocker.fileName()), header, g.dataFrame);
    EXPECT_FALSE(blocked.Ok);
    EXPECT_NE(blocked.ErrorNumber, 0);

    // The target name is taken by a folder: the file cannot be written.
    ASSERT_TRUE(QDir().mkpath(data.filePath(QStringLiteral("KOB/Files/2024-03-07 09H05M42/1-SN1234_A.txt"))));
    const UploadFileResult taken = WriteKOBTestFile(job(data.path()), header, g.dataFrame);
    EXPECT_FALSE(taken.Ok);
    EXPECT_NE(taken.ErrorNumber, 0);
}

TEST(KobReportFile, SameStampAndNumberReplacesTheFile)
{
    GoldenKob g = goldenKob();
    QTemporaryDir data;
    KobTestHeader header = ReadKOBTestHeader(g.headerFrame);
    ASSERT_TRUE(WriteKOBTestFile(job(data.path()), header, g.dataFrame).Ok);
    header.TapCount = 0;
    // Writing again with the same stamp and index targets the same path; the second file must
    // replace the first, shown by it now ending right after the dash rule.
    const UploadFileResult second = WriteKOBTestFile(job(data.path()), header, g.dataFrame);
    ASSERT_TRUE(second.Ok);
    // Lines end in CR LF, including the last one.
    EXPECT_TRUE(writertest::readFile(second.FilePath).endsWith(QByteArray(148, '-') + "\r\n"));
}

TEST(KobReportFile, WriteUploadFileKeepsToItsFolder)
{
    QTemporaryDir data;
    const QString folder = data.filePath(QStringLiteral("run/"));
    // An empty name, dot, dot-dot or any name holding a forward or backward slash is refused, so a
    // file can never land outside the given folder.
    for (const char *name : {"", ".", "..", "../x.txt", "a/b.txt", "a\\b.txt"}) {
        const UploadFileResult r = WriteUploadFile(folder, QString::fromLatin1(name), {QStringLiteral("x")});
        EXPECT_FALSE(r.Ok) << name;
    }
    // Refused names leave no trace, not even the run folder.
    EXPECT_TRUE(QDir(data.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // Dots inside a name are allowed as long as the name is not exactly "." or "..".
    const UploadFileResult ok = WriteUploadFile(folder, QStringLiteral("1-..txt"), {QStringLiteral("x")});
    EXPECT_TRUE(ok.Ok);
    EXPECT_EQ(writertest::readFile(folder + QStringLiteral("1-..txt")), QByteArray("x\r\n"));
}
