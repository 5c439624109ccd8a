// The ZEV test file: header block, tap lines, golden files in Mode 0 and
// Mode 1, and the writer's failures.

#include "UploadFrameFixtures.h"
#include "UploadGoldenFrames.h"
#include "WriterTestSupport.h"

#include "formats/zev/ZevTestFileWriter.h"
#include "text/CodePage.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using uploadgolden::StoredTest;
using uploadgolden::ZevHeader;
using uploadgolden::ZevRecordOf;
using writertest::itemColumns;

// Tests the ZEV test-file writer. ZevTestFileLines turns a parsed header and the raw data reply
// into text lines. ZevTapLine and ZevResistanceItem format a single record, and WriteZEVTestFile
// writes the lines to a file under the job's data folder. The golden replies from uploadgolden are
// parsed with ReadZEVTestHeader before any writing. The job helper fixes the folder stamp, so
// every path checked is in one dated folder under ZEV/Files. The tests cover column layout, item
// formatting, a record count limited by the bytes received, byte-exact golden files under a French
// locale and two code pages, and failure reporting.
UploadFileJob job(const QString &dataFolder, int fileIndex)
{
    UploadFileJob j;
    j.DataFolder = dataFolder;
    j.FolderStamp = QStringLiteral("2024-03-07 09H05M42");
    j.FileIndex = fileIndex;
    return j;
}

} // namespace

TEST(ZevTestFile, HeaderBlockModesAndDate)
{
    struct Case {
        int mode;
        int rule;
        const char *text;
    };
    // Mode 9 shows that a mode above 2 also prints "Auto T/C". Mode 0 opens with a 76-dash rule
    // and the other modes with an 88-dash rule.
    for (const Case c : {Case{0, 76, "Manual"}, Case{1, 88, "Timed"}, Case{2, 88, "Auto T/C"}, Case{9, 88, "Auto T/C"}}) {
        const QStringList lines = ZevTestFileLines(ZevHeader(c.mode, 0, 1), QByteArray());
        ASSERT_EQ(lines.size(), 16);  // no records: header, heading between rules, closing rule
        EXPECT_EQ(lines[0], QString(c.rule, QLatin1Char('-')));
        EXPECT_EQ(lines[3], QStringLiteral("Mode:         ") + QString::fromLatin1(c.text));
        EXPECT_EQ(lines[15], QString(136, QLatin1Char('-')));
    }
    ZevTestHeader h = ZevHeader(0, 0, 1);
    QStringList lines = ZevTestFileLines(h, QByteArray());
    // The title is padded with blanks to the 14-character label width, so the trailing blanks are
    // part of the expected text.
    EXPECT_EQ(lines[1], QStringLiteral("ZEV Report    "));
    EXPECT_EQ(lines[2], QStringLiteral("Date/Time:    12 May2023   09:05:42"));
    EXPECT_EQ(lines[13].size(), 136);
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(lines[i].contains(QStringLiteral("Date")));
    const char *labels[] = {"Date/Time:", "Mode:", "Serial:", "Company:", "Station:", "Designation:",
                            "Manufacturer:", "Operator:", "Temperature:", "Notes:"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(lines[2 + i].startsWith(QString::fromLatin1(labels[i]))) << i;
        EXPECT_NE(lines[2 + i][14], QLatin1Char(' ')) << i;  // every value at column 15
    }
    // Month 13 is out of range, so no month name is printed: the date shrinks to "5 2023" with one
    // blank. The day is not zero-padded.
    h.Day = 5;
    h.Month = 13;
    h.Hour = 14;
    h.Minute = 32;
    h.Second = 10;
    // With empty notes the label and its padding to 14 characters are still written.
    h.Notes.clear();
    lines = ZevTestFileLines(h, QByteArray());
    EXPECT_EQ(lines[2], QStringLiteral("Date/Time:    5 2023   14:32:10"));
    EXPECT_EQ(lines[11], QStringLiteral("Notes:        "));
    const QString heading = lines[13];
    struct Word {
        const char *word;
        int column;
    };
    int from = 0;
    // Each search starts one past the previous hit, so the repeated words "Tap", "Winding" and
    // "Resistance" match their second occurrence. The expected columns are 1-based, hence from +
    // 1.
    for (const Word w : {Word{"Tap", 14}, Word{"Winding", 26}, Word{"Resistance", 43}, Word{"Tap", 56},
                         Word{"Winding", 68}, Word{"Resistance", 84}, Word{"Current", 97}, Word{"Interval", 112},
                         Word{"Total", 128}}) {
        from = int(heading.indexOf(QString::fromLatin1(w.word), from));
        EXPECT_EQ(from + 1, w.column) << w.word;
        from += 1;
    }
    // The heading ends with "Total" and four blanks, which together fill the 136 columns checked
    // above.
    EXPECT_TRUE(heading.endsWith(QStringLiteral("Total    ")));
}

TEST(ZevTestFile, TapLineItems)
{
    // Splitting on blanks shows how the items are built: the blank in "1 A" becomes "_", the two
    // taps are joined as "H1-H2", "mO" becomes "mOhm", empty fields print as "---" or "-", and the
    // last three items are current, seconds and an "00:00:00" total.
    ZevRecord r = ZevRecordOf("1 A", "H1", "H2", QStringLiteral("12.345 mO"), "", "", "", QString(), 10, 0);
    QString line = ZevTapLine(r);
    EXPECT_EQ(line.split(QLatin1Char(' '), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("-"), QStringLiteral("1_A"), QStringLiteral("H1-H2"),
                           QStringLiteral("12.345"), QStringLiteral("mOhm"), QStringLiteral("---"),
                           QStringLiteral("-"), QStringLiteral("---"), QStringLiteral("10mA"), QStringLiteral("0sec"),
                           QStringLiteral("00:00:00")}));

    struct Case {
        QString instrument;
        QString item;
    };
    // The resistance text is trimmed, an inner newline becomes a blank, a trailing "O" unit
    // becomes "Ohm", and empty or all-blank input becomes "---".
    const Case resistances[] = {
        {QStringLiteral("OVER"), QStringLiteral("OVER")},
        {QStringLiteral("OFF"), QStringLiteral("OFF")},
        {QString(), QStringLiteral("---")},                 // never a bare "hm"
        {QStringLiteral("   "), QStringLiteral("---")},
        {QStringLiteral(" OFF "), QStringLiteral("OFF")},
        {QStringLiteral("1.5 mO"), QStringLiteral("1.5 mOhm")},
        {QStringLiteral("1.5 mO  "), QStringLiteral("1.5 mOhm")},
        {QStringLiteral("123.4 \u00b5O"), QStringLiteral("123.4 \u00b5Ohm")},
        {QStringLiteral("2.0\nO"), QStringLiteral("2.0 Ohm")},
    };
    for (const Case &c : resistances)
        EXPECT_EQ(ZevResistanceItem(c.instrument), c.item) << c.instrument.toStdString();

    struct Current {
        int mA;
        const char *item;
    };
    // 1000 and 10000 print in amps, while 5000, 0 and 65535 stay in mA, so the rule is not just
    // divisibility by 1000.
    for (const Current c : {Current{10, "10mA"}, Current{100, "100mA"}, Current{1000, "1A"}, Current{10000, "10A"},
                            Current{5000, "5000mA"}, Current{0, "0mA"}, Current{65535, "65535mA"}}) {
        r.TestCurrent = c.mA;
        // mid(98) starts at column 99, where the current item begins on this line. section() then
        // takes the first word.
        EXPECT_EQ(ZevTapLine(r).mid(98).section(QLatin1Char(' '), 0, 0), QString::fromLatin1(c.item)) << c.mA;
    }

    // Control characters in a tap never break the line.
    r.TapA = QStringLiteral("1\r\n");
    // Each of "\r" and "\n" becomes "_", so "1\r\n" prints as "1__", starting in the tap zone at
    // column 15.
    EXPECT_TRUE(ZevTapLine(r).startsWith(QStringLiteral("-             1__ ")));
}

TEST(ZevTestFile, RecordCountIsBoundedByTheBytesThatArrived)
{
    const StoredTest g = uploadgolden::ZevMode0();
    ZevTestHeader h = ReadZEVTestHeader(g.headerReply);
    // The header claims 200 records, but the rows come only from the data that arrived.
    h.RecordCount = 200;
    int rows = -1;
    const QStringList lines = ZevTestFileLines(h, g.dataReply, &rows);
    EXPECT_EQ(rows, 3);
    // The 16 fixed lines plus one line per record.
    EXPECT_EQ(lines.size(), 16 + 3);
    // Going by the expression, a 5-byte lead and two 120-byte records come through whole, while
    // the third record gets only 60 bytes and is dropped.
    ZevTestFileLines(h, g.dataReply.left(5 + 2 * 120 + 60), &rows);  // third record cut short
    EXPECT_EQ(rows, 2);
}

TEST(ZevTestFile, GoldenFilesByteForByte)
{
    QTemporaryDir data;
    struct Case {
        StoredTest golden;
        int fileIndex;
        const char *name;
        int rows;
    };
    // Each file is named from its FileIndex and a number that comes from the golden header. Both
    // files go into DataFolder/ZEV/Files/<FolderStamp>/.
    for (const Case &c :
         {Case{uploadgolden::ZevMode0(), 1, "1-17.zev", 3}, Case{uploadgolden::ZevMode1(), 2, "2-18.zev", 4}}) {
        const ZevTestHeader h = ReadZEVTestHeader(c.golden.headerReply);
        const UploadFileResult result = WriteZEVTestFile(job(data.path(), c.fileIndex), h, c.golden.dataReply);
        ASSERT_TRUE(result.Ok) << result.ErrorText.toStdString();
        EXPECT_EQ(result.RowCount, c.rows);
        EXPECT_EQ(result.FilePath, data.path() + QStringLiteral("/ZEV/Files/2024-03-07 09H05M42/")
                                       + QString::fromLatin1(c.name));
        const QByteArray bytes = writertest::readFile(result.FilePath);
        writertest::expectGolden(c.golden.goldenFile, bytes);

        // Writing again under a French locale must give identical bytes, so no number or date
        // formatting follows the locale. The second write replaces the first file at the same
        // path.
        writertest::FrenchLocale french;
        const UploadFileResult again = WriteZEVTestFile(job(data.path(), c.fileIndex), h, c.golden.dataReply);
        ASSERT_TRUE(again.Ok);
        EXPECT_EQ(writertest::readFile(again.FilePath), bytes) << c.name;
    }
    // After both cases and their rewrites the folder holds exactly the two files, with no leftover
    // hidden or temporary file.
    EXPECT_EQ(QDir(data.filePath(QStringLiteral("ZEV/Files/2024-03-07 09H05M42")))
                  .entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("1-17.zev"), QStringLiteral("2-18.zev")}));
}

// Every byte the instrument sends in a text lands in the file unchanged,
// whatever the code page of the system's locale: the replies are decoded in
// the page the file is written in. The golden files are the same in both.
TEST(ZevTestFile, TheInstrumentsBytesLandInTheFileWhateverTheCodePage)
{
    // All 128 high bytes, 0x80 to 0xFF, which are the bytes whose meaning differs between code
    // pages.
    QByteArray high;
    for (int b = 0x80; b <= 0xFF; ++b)
        high.append(char(b));
    const StoredTest g = uploadgolden::ZevMode1();
    // Header slots 0 to 6 (Company to Temperature), 21 characters each from
    // byte 20 + 42k, every second byte.
    QByteArray reply = g.headerReply;
    const char *labels[7] = {"Company:      ", "Serial:       ", "Station:      ", "Designation:  ",
                             "Manufacturer: ", "Operator:     ", "Temperature:  "};
    // 7 × 21 = 147 characters exceed the 128 high bytes, so the index wraps with the modulo.
    for (int k = 0; k < 7; ++k)
        for (int j = 0; j < 21; ++j)
            reply[20 + 42 * k + 2 * j] = high[(21 * k + j) % high.size()];
    for (const codepage::CodePage page : {codepage::CodePage::Windows1252, codepage::CodePage::Windows1250}) {
        SCOPED_TRACE(codepage::Name(page).toStdString());
        // The system code page is overridden for this scope only.
        const codepage::Override system(page);
        QTemporaryDir data;
        // The golden files must still match under each page, which shows the output does not
        // depend on it.
        for (const StoredTest &golden : {uploadgolden::ZevMode0(), uploadgolden::ZevMode1()}) {
            const UploadFileResult result =
                WriteZEVTestFile(job(data.path(), 1), ReadZEVTestHeader(golden.headerReply), golden.dataReply);
            ASSERT_TRUE(result.Ok);
            writertest::expectGolden(golden.goldenFile, writertest::readFile(result.FilePath));
        }
        const UploadFileResult result = WriteZEVTestFile(job(data.path(), 2), ReadZEVTestHeader(reply), g.dataReply);
        ASSERT_TRUE(result.Ok) << result.ErrorText.toStdString();
        const QByteArray bytes = writertest::readFile(result.FilePath);
        for (int k = 0; k < 7; ++k) {
            QByteArray slot;
            for (int j = 0; j < 21; ++j)
                slot.append(high[(21 * k + j) % high.size()]);
            // Each slot's 21 bytes must follow its 14-character label directly and end the line,
            // unchanged byte for byte.
            EXPECT_TRUE(bytes.contains("\r\n" + QByteArray(labels[k]) + slot + "\r\n")) << labels[k];
        }
    }
}

TEST(ZevTestFile, GoldenTapLinesUseThePrintZones)
{
    const StoredTest g = uploadgolden::ZevMode1();
    const QStringList lines = ZevTestFileLines(ReadZEVTestHeader(g.headerReply), g.dataReply);
    // Most items start on the 14-column zones 1, 15, 29 and so on. The item at 91 follows the
    // previous item closely instead of waiting for a zone.
    EXPECT_EQ(itemColumns(lines[15]), (std::vector<int>{1, 15, 29, 43, 57, 71, 85, 91, 99, 113, 127}));
    // The 14-character resistance B pushes current, interval and total one zone on.
    EXPECT_EQ(itemColumns(lines[16]), (std::vector<int>{1, 15, 29, 43, 57, 71, 85, 95, 113, 127, 141}));
    // Empty parts print as "-" or "---", and a second tap whose other end is empty shows as "X1-".
    EXPECT_EQ(lines[17].split(QLatin1Char(' '), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("-"), QStringLiteral("3"), QStringLiteral("-"), QStringLiteral("---"),
                           QStringLiteral("---"), QStringLiteral("X1-"), QStringLiteral("1.2"),
                           QStringLiteral("Ohm"), QStringLiteral("5000mA"), QStringLiteral("15sec"),
                           QStringLiteral("00:00:00")}));
    // The closing rule of 136 dashes follows the last tap line.
    EXPECT_EQ(lines.back(), QString(136, QLatin1Char('-')));
}

TEST(ZevTestFile, WriterReportsFailures)
{
    const StoredTest g = uploadgolden::ZevMode0();
    const ZevTestHeader h = ReadZEVTestHeader(g.headerReply);
    // An empty data folder gives no file.
    EXPECT_FALSE(WriteZEVTestFile(job(QString(), 1), h, g.dataReply).Ok);
    QTemporaryDir data;
    UploadFileJob bad = job(data.path(), 1);
    // A stamp that climbs out of the data folder with ".." is reported as a failure.
    bad.FolderStamp = QStringLiteral("../escape");
    EXPECT_FALSE(WriteZEVTestFile(bad, h, g.dataReply).Ok);

    // A folder in place of the file: nothing is reported as written.
    ASSERT_TRUE(QDir().mkpath(data.filePath(QStringLiteral("ZEV/Files/2024-03-07 09H05M42/1-17.zev"))));
    const UploadFileResult taken = WriteZEVTestFile(job(data.path(), 1), h, g.dataReply);
    EXPECT_FALSE(taken.Ok);
    // A failure carries a non-zero error number as well as Ok false.
    EXPECT_NE(taken.ErrorNumber, 0);
    // The next file of the run still goes into the existing folder.
    EXPECT_TRUE(WriteZEVTestFile(job(data.path(), 2), h, g.dataReply).Ok);
}
