// Reading ZEV test files: the upload's golden files, line ends, damaged
// files, the compensation keys, the limit of kept tap lines and the split of
// a tap line into fields.

#include "TestEnvironment.h"
#include "ZevFileFixtures.h"

#include "formats/zev/ZevTestFileLayout.h"
#include "formats/zev/ZevTestFileReader.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

ZevTestFileContent readGolden(const char *name)
{
    ZevTestFileContent content;
    QString error;
    EXPECT_TRUE(ReadZEVTestFileAt(QDir(testenv::dataFolder()).filePath(QStringLiteral("zev/") + QLatin1String(name)),
                                  content, &error))
        << error.toStdString();
    return content;
}

} // namespace

TEST(ZevTestFileReader, UploadedGoldenFiles)
{
    const ZevTestFileContent a = readGolden("1-17.zev");
    ASSERT_EQ(a.status, ZevTestFileContent::Ok);
    EXPECT_EQ(a.Header.DateTime, QStringLiteral("12 May2023   09:05:42"));
    EXPECT_EQ(a.Header.Mode, QStringLiteral("Manual"));
    EXPECT_EQ(a.Header.Serial, QStringLiteral("ZEV-0042"));
    EXPECT_EQ(a.Header.Company, QStringLiteral("R\u00E9seau Nord"));
    EXPECT_EQ(a.Header.Temperature, QStringLiteral("21 \u00B0C"));
    EXPECT_EQ(a.Header.Notes, QStringLiteral("OLTC check"));
    // Three tap lines, the closing rule, then the end marker.
    ASSERT_EQ(a.TapLines.size(), 5);
    EXPECT_TRUE(a.TapLines[0].startsWith(QStringLiteral("-             1             H1-H2")));
    EXPECT_EQ(a.TapLines[3], QString(136, QLatin1Char('-')));
    EXPECT_EQ(a.TapLines[4], ZevEndOfFileMarker);
    EXPECT_EQ(a.TempCompensationFactor, QStringLiteral("NAV"));
    EXPECT_EQ(a.CompensatedTemperature, QStringLiteral("NAV"));

    const ZevTestFileContent b = readGolden("2-18.zev");
    ASSERT_EQ(b.status, ZevTestFileContent::Ok);
    EXPECT_EQ(b.Header.Temperature, QStringLiteral("-5 \u00B0C"));  // trailing blank dropped
    EXPECT_EQ(b.Header.Notes, QString());
    ASSERT_EQ(b.TapLines.size(), 6);
    // The micro sign is the Windows-1252 byte 0xB5.
    EXPECT_TRUE(b.TapLines[0].contains(QStringLiteral("123.4 \u00B5Ohm")));
}

TEST(ZevTestFileReader, AnyLineEndReadsTheSame)
{
    const QStringList lines = zevfixture::uploadedLines(2);
    const ZevTestFileContent crlf = ReadZEVTestFile(zevfixture::bytesOf(lines, "\r\n"));
    for (const char *end : {"\n", "\r"}) {
        const ZevTestFileContent other = ReadZEVTestFile(zevfixture::bytesOf(lines, end));
        EXPECT_EQ(other.TapLines, crlf.TapLines) << end;
        EXPECT_EQ(other.HeaderLines, crlf.HeaderLines) << end;
    }
    // No line end after the last line: the same lines.
    QByteArray bytes = zevfixture::bytesOf(lines);
    bytes.chop(2);
    EXPECT_EQ(ReadZEVTestFile(bytes).TapLines, crlf.TapLines);
    ASSERT_EQ(crlf.TapLines.size(), 4);
}

TEST(ZevTestFileReader, DamagedFilesAreRefused)
{
    const QStringList full = zevfixture::uploadedLines(1);
    struct Case {
        const char *what;
        QStringList lines;
        ZevTestFileContent::Status status;
    };
    const Case cases[] = {
        {"empty file", {}, ZevTestFileContent::NoDateLine},
        {"no Date line", full.mid(0, 2) + full.mid(3), ZevTestFileContent::NoDateLine},
        {"date in other letter case", QStringList{QStringLiteral("date/Time:    x")} + full.mid(3),
         ZevTestFileContent::NoDateLine},
        {"ends inside the header", full.mid(0, 8), ZevTestFileContent::EndsEarly},
        {"ends inside the heading", full.mid(0, 14), ZevTestFileContent::EndsEarly},
        {"heading complete, no taps", full.mid(0, 15), ZevTestFileContent::Ok},
    };
    for (const Case &c : cases) {
        const ZevTestFileContent content = ReadZEVTestFile(zevfixture::bytesOf(c.lines));
        EXPECT_EQ(content.status, c.status) << c.what;
    }
    // Binary garbage is refused, not read.
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 37) & 0xff);
    EXPECT_NE(ReadZEVTestFile(garbage).status, ZevTestFileContent::Ok);
}

TEST(ZevTestFileReader, LinesBeforeTheDateLineAreSkipped)
{
    QStringList lines = zevfixture::uploadedLines(1);
    lines.insert(1, QStringLiteral("Extra title line"));
    const ZevTestFileContent c = ReadZEVTestFile(zevfixture::bytesOf(lines));
    ASSERT_EQ(c.status, ZevTestFileContent::Ok);
    EXPECT_EQ(c.Header.Serial, QStringLiteral("TR-1001"));
    EXPECT_EQ(c.TapLines.size(), 3);
}

TEST(ZevTestFileReader, CompensationKeys)
{
    QStringList lines = zevfixture::uploadedLines(1);
    lines.removeLast();
    lines << QString() << QStringLiteral("TEMP COMPENSATION FACTOR:    Copper (TK=234.5)")
          << QStringLiteral("  TEMP COMPENSED:, 75C  ");
    const ZevTestFileContent c = ReadZEVTestFile(zevfixture::bytesOf(lines));
    EXPECT_EQ(c.TempCompensationFactor, QStringLiteral("Copper (TK=234.5)"));
    EXPECT_EQ(c.CompensatedTemperature, QStringLiteral("75C"));  // one "," after the key dropped

    // A key on the first line is not looked at; an empty value reads empty.
    QStringList first = zevfixture::uploadedLines(1);
    first[0] = QStringLiteral("TEMP COMPENSED: 20C");
    first << QStringLiteral("TEMP COMPENSATION FACTOR:");
    const ZevTestFileContent d = ReadZEVTestFile(zevfixture::bytesOf(first));
    EXPECT_EQ(d.CompensatedTemperature, QStringLiteral("NAV"));
    EXPECT_EQ(d.TempCompensationFactor, QString());
}

TEST(ZevTestFileReader, KeepsTapLinesUpToTheClosingLineOf122Taps)
{
    // 122 taps and the closing rule fill the 123 kept lines, without a marker.
    const ZevTestFileContent full = ReadZEVTestFile(zevfixture::bytesOf(zevfixture::uploadedLines(122)));
    ASSERT_EQ(full.TapLines.size(), 123);
    EXPECT_EQ(full.TapLines[122], QString(136, QLatin1Char('-')));

    // More lines than that: 123 kept; compensation found behind them all the same.
    QStringList lines = zevfixture::uploadedLines(130);
    lines << QStringLiteral("TEMP COMPENSED: 20C");
    const ZevTestFileContent many = ReadZEVTestFile(zevfixture::bytesOf(lines));
    ASSERT_EQ(many.TapLines.size(), 123);
    EXPECT_NE(many.TapLines.last(), ZevEndOfFileMarker);
    EXPECT_EQ(many.CompensatedTemperature, QStringLiteral("20C"));
}

// A header value holding control characters reads as the line a save writes
// for it reads: the save blanks them, so a saved file reads back the same.
TEST(ZevTestFileReader, ControlCharactersInAHeaderValueReadAsBlanks)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Manufacturer: ") + QString(3, QChar(0)) + QStringLiteral("EV Report"), "EV Report"},
        {QStringLiteral("Operator:     A.\tN. Other\x01"), "A. N. Other"},
        {QStringLiteral("Notes:        OLTC check"), "OLTC check"},
    };
    for (const auto &[line, value] : cases) {
        EXPECT_EQ(ZevHeaderValue(line), value) << line.toStdString();
        EXPECT_EQ(ZevHeaderValue(ZevLabelledLine("Label:", ZevHeaderValue(line))), value);
    }
}

TEST(ZevTestFileReader, SplitTapLines)
{
    struct Case {
        const char *line;
        ZevTapRow row;
    };
    const auto row = [](const char *tapA, const char *windingA, const char *resA, const char *tapB,
                        const char *windingB, const char *resB, const char *current, std::optional<double> interval,
                        const char *total) {
        return ZevTapRow{QString::fromUtf8(tapA), QString::fromUtf8(windingA), QString::fromUtf8(resA),
                         QString::fromUtf8(tapB), QString::fromUtf8(windingB), QString::fromUtf8(resB),
                         QString::fromUtf8(current), interval, QString::fromUtf8(total)};
    };
    const Case cases[] = {
        // the upload's line
        {"-   1   H1-H2   012.340 mOhm   1   X1-X0   1.234 mOhm   1A   0sec   00:00:00",
         row("1", "H1-H2", "12.34 mOhm", "1", "X1-X0", "1.234 mOhm", "1 A", 0, "00:00:00")},
        // OFF and OVER are one token; ranges 100mA and 10A
        {"-  2  H3-H1  OVER  3  X3-X0  OFF  100mA  5sec  01:02:03",
         row("2", "H3-H1", "OVER", "3", "X3-X0", "OFF", "100 mA", 5, "01:02:03")},
        // an empty resistance "---" is one token: the columns stay in place
        {"-  3  -  ---  ---  X1-  1.2 Ohm  5000mA  15sec  00:00:00",
         row("3", "-", "---", "---", "X1-", "1.2 Ohm", "5000 mA", 15, "00:00:00")},
        // older files: a bare number of milliamperes keeps interval and total
        {"-  4  H1-H2  1 mOhm  4  X1-X0  2 mOhm  5000  15sec  00:01:00",
         row("4", "H1-H2", "1 mOhm", "4", "X1-X0", "2 mOhm", "5000 mA", 15, "00:01:00")},
        // the save's current, digits and unit apart, and a bare interval
        {"-  5  H1-H2  .5 mOhm  5  X1-X0  2 \xC2\xB5Ohm  10 A  5  00:00:05",
         row("5", "H1-H2", "0.5 mOhm", "5", "X1-X0", "2 \xC2\xB5Ohm", "10 A", 5, "00:00:05")},
        // a unit written against the number; a current of "---"; an interval without number
        {"-  6  H1-H2  12.3mOhm  6  X1-X0  OFF  ---  ---  ---",
         row("6", "H1-H2", "12.3 mOhm", "6", "X1-X0", "OFF", "", std::nullopt, "---")},
        // a line that ends early leaves its later fields empty
        {"-  7  H1-H2  1.5 ohm", row("7", "H1-H2", "1.5 ohm", "", "", "", "", std::nullopt, "")},
        // tabs do not separate; tokens beyond the ten items are ignored
        {"-  8\t9  H  1 ohm  8  X  2 ohm  1A  1sec  00:00:01  extra",
         row("8\t9", "H", "1 ohm", "8", "X", "2 ohm", "1 A", 1, "00:00:01")},
        // a resistance saved without unit stands alone before the next field;
        // a zero current saved with its unit keeps it
        {"-  9  H1-H2  1  ---  X1-X0  2  0 A  5  00:00:05",
         row("9", "H1-H2", "1", "---", "X1-X0", "2", "0 A", 5, "00:00:05")},
        // a number glued to something that is no unit stays one text
        {"-  10  H1-H2  0----.9  10  X1-X0  OFF  1A  1sec  00:00:01",
         row("10", "H1-H2", "0----.9", "10", "X1-X0", "OFF", "1 A", 1, "00:00:01")},
        // a text without a number takes the next token as its unit only when
        // that is a resistance unit: else it stands alone, as OFF, OVER and
        // --- always do
        {"-  11  H1-H2  Error  11  X1-X0  inf  1A  1sec  00:00:01",
         row("11", "H1-H2", "Error", "11", "X1-X0", "inf", "1 A", 1, "00:00:01")},
        {"-  12  H1-H2  x  A1  X1-X0  nan  1A  1sec  00:00:01",
         row("12", "H1-H2", "x", "A1", "X1-X0", "nan", "1 A", 1, "00:00:01")},
        {"-  13  H1-H2  OFF  mOhm  X1-X0  ---  1A  1sec  00:00:01",
         row("13", "H1-H2", "OFF", "mOhm", "X1-X0", "---", "1 A", 1, "00:00:01")},
        {"-  14  H1-H2  Error mOhm  14  X1-X0  - \xC2\xB5Ohm  1A  1sec  00:00:01",
         row("14", "H1-H2", "Error mOhm", "14", "X1-X0", "- \xC2\xB5Ohm", "1 A", 1, "00:00:01")},
        // an ohm unit in any letter case, with a prefix or plural, after a
        // text without number or after "---"; no other word
        {"-  15  H1-H2  x kOhm  15  X1-X0  --- mOhm  1A  1sec  00:00:01",
         row("15", "H1-H2", "x kOhm", "15", "X1-X0", "--- mOhm", "1 A", 1, "00:00:01")},
        {"-  16  H1-H2  x OHMS  16  X1-X0  ---  Ohm  1A  1sec  00:00:01",
         row("16", "H1-H2", "x OHMS", "16", "X1-X0", "--- Ohm", "1 A", 1, "00:00:01")},
        {"-  17  H1-H2  x  ohmx  X1-X0  1 mOhm  1A  1sec  00:00:01",
         row("17", "H1-H2", "x", "ohmx", "X1-X0", "1 mOhm", "1 A", 1, "00:00:01")},
        {"-  18  H1-H2  ---  mA  X1-X0  1 mOhm  1A  1sec  00:00:01",
         row("18", "H1-H2", "---", "mA", "X1-X0", "1 mOhm", "1 A", 1, "00:00:01")},
        // the save's closed forms: a final "_", or a number joined by "_",
        // is one field as it stands; another "_" changes nothing
        {"-  5_  H1-H2  5_  mOhm  X1-X0  x_y_  ohm  1sec  00:00:01",
         row("5_", "H1-H2", "5_", "mOhm", "X1-X0", "x_y_", "ohm", 1, "00:00:01")},
        {"-  19  H1-H2  5_5_mOhm  19  X1-X0  OFF_mOhm  1A  1sec  00:00:01",
         row("19", "H1-H2", "5_5_mOhm", "19", "X1-X0", "OFF_mOhm", "1 A", 1, "00:00:01")},
        {"-  20  H1-H2  x_y mOhm  20  X1-X0  5 _x  1A  1sec  00:00:01",
         row("20", "H1-H2", "x_y mOhm", "20", "X1-X0", "5 _x", "1 A", 1, "00:00:01")},
        {"", row("", "", "", "", "", "", "", std::nullopt, "")},
    };
    for (const Case &c : cases) {
        const ZevTapRow r = SplitZEVTapLine(QString::fromUtf8(c.line));
        EXPECT_EQ(r.TapA, c.row.TapA) << c.line;
        EXPECT_EQ(r.WindingA, c.row.WindingA) << c.line;
        EXPECT_EQ(r.ResistanceA, c.row.ResistanceA) << c.line;
        EXPECT_EQ(r.TapB, c.row.TapB) << c.line;
        EXPECT_EQ(r.WindingB, c.row.WindingB) << c.line;
        EXPECT_EQ(r.ResistanceB, c.row.ResistanceB) << c.line;
        EXPECT_EQ(r.Current, c.row.Current) << c.line;
        EXPECT_EQ(r.Interval, c.row.Interval) << c.line;
        EXPECT_EQ(r.Total, c.row.Total) << c.line;
    }
}
