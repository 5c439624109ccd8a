// Reading ZEV test files: the upload's golden files, line ends, damaged
// files, the compensation keys and the limit of kept tap lines.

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
