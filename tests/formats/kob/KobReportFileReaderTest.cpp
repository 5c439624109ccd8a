// The KOB report-file reader: the committed upload file, files the writer
// produces from known values (round trip), and small files like those an
// instrument writes onto a USB key.

#include "formats/kob/KobReportFileReader.h"

#include "text/CodePage.h"
#include "formats/kob/KobReportFileWriter.h"
#include "text/StringUtils.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Tests ReadKobReportFile, which turns the bytes of a KOB report file into a KobReadResult: a
// header record, tap names and results stored in slots given by KobTapIndex, the raw test lines,
// the excitation curves, warnings and an error kind. The inputs come from three sources. The first
// is the committed upload file at kGolden. The second is lines made by the writer's
// KobReportFileLines, KobTestRow and KobExcitationSection. The third is hand-built lines from the
// row, headerBlock, tableStart and section helpers, encoded by encodeLines through
// codepage::encode. The tests cover header positions, row tokens that miss their columns, line
// ends, code pages, skipped parts and bad files.
const QString kGolden = QStringLiteral(PARVANE_TEST_DATA "/kob/1-SN1234_A.txt");

// Returns an empty array when the file cannot be opened. A missing golden file then fails the ok()
// assertion as an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The end-of-line is appended after every line, the last one included. The eol parameter lets
// tests feed CRLF, LF or lone CR files.
QByteArray encodeLines(const QStringList &lines, const char *eol = "\r\n")
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += codepage::encode(line) + eol;
    return bytes;
}

// A test row with the texts starting at the writer's 1-based positions.
QString row(const QStringList &texts)
{
    // These are the 1-based start columns of the 14 cells. Each text is padded to positions[i] - 1
    // characters before it is added, so "1" at position 2 gets one leading blank. A text longer
    // than its gap pushes the next text right after it with no blank, because the while loop then
    // adds nothing.
    static const int positions[] = {2, 8, 18, 30, 40, 52, 62, 73, 82, 93, 105, 116, 130, 140};
    QString line;
    int i = 0;
    for (const QString &text : texts) {
        while (line.size() < positions[i] - 1)
            line += QLatin1Char(' ');
        line += text;
        ++i;
    }
    return line;
}

QStringList headerBlock(const QString &notes = QStringLiteral("Notes:           field test"))
{
    // Labels are padded to 17 characters, so each value starts at column 18. Notes comes last so
    // that tests can replace it or add continuation lines after it.
    return {QStringLiteral("[3,31,0,0]"),
            QString(125, QLatin1Char('-')),
            QStringLiteral("KOB QX Transformer Test Results"),
            QString(125, QLatin1Char('-')),
            QStringLiteral(" "),
            QStringLiteral("Serial:          CT-77"),
            QStringLiteral("Company:         Nordgrid"),
            QStringLiteral("Station:         West 1"),
            QStringLiteral("Designation:     Bay 2"),
            QStringLiteral("Manufacturer:    Maker"),
            QStringLiteral("Operator:        A. Tester"),
            QStringLiteral("Temperature:     25"),
            QStringLiteral("Ratio:           600:5"),
            QStringLiteral("Voltage Rating:  24 kV"),
            QStringLiteral("Class:           5P20"),
            QStringLiteral("Position:        2"),
            QStringLiteral("Phase:           B"),
            QStringLiteral("KOB S/N:         K-9"),
            QStringLiteral("Date:            7 Jul.2024"),
            QStringLiteral("Time:            08:15:00"),
            notes};
}

QStringList tableStart()
{
    // A blank line, a 149-dash rule, two heading lines and a 148-dash rule come before the first
    // test row.
    return {QString(),
            QString(149, QLatin1Char('-')),
            QStringLiteral(" Ref.   Taps   heading one"),
            QStringLiteral(" Test          heading two"),
            QString(148, QLatin1Char('-'))};
}

QStringList section(const QString &name, const QStringList &points)
{
    // Two blank lines, the section name, then a 32-dash rule, the column heading and another rule.
    // The point lines "number volts current" follow.
    QStringList lines{QString(), QString(), name, QString(32, QLatin1Char('-')),
                      QStringLiteral("  No.   Vx (volts)  Current (A)"), QString(32, QLatin1Char('-'))};
    return lines + points;
}

// The tap must be one that KobTapIndex knows; the returned index is used directly as the slot.
const KobTapCurve &curveOf(const KobReadResult &r, const char *tap)
{
    return r.Report.KOBRefTestCurves[KobTapIndex(QString::fromLatin1(tap))];
}

const KobTapResult &resultOf(const KobReadResult &r, const char *tap)
{
    return r.Report.KobTapResults[KobTapIndex(QString::fromLatin1(tap))];
}

} // namespace

TEST(KobReportFileReader, UploadedFileHeader)
{
    const KobReadResult r = ReadKobReportFile(readAll(kGolden), QStringLiteral("1-SN1234_A.txt"));
    ASSERT_TRUE(r.ok());
    const KobReportHeaderRecord &h = r.Report.KobReportHeader;
    // FileName is the name passed in, not something read from the bytes.
    EXPECT_EQ(h.FileName, QStringLiteral("1-SN1234_A.txt"));
    EXPECT_EQ(h.CTSerialNumber, QStringLiteral("SN1234/A"));
    EXPECT_EQ(h.Company, QStringLiteral("R\u00e9seau Nord"));
    EXPECT_EQ(h.Station, QStringLiteral("North 2"));
    EXPECT_EQ(h.Designation, QStringLiteral("CT bay 4"));
    EXPECT_EQ(h.Manufacturer, QStringLiteral("ACME"));
    EXPECT_EQ(h.Operator, QStringLiteral("J. Doe"));
    EXPECT_EQ(h.Temperature, QStringLiteral("23.5 \u00b0C"));
    EXPECT_EQ(h.Ratio, QStringLiteral("1200:5"));
    EXPECT_EQ(h.VoltageRating, QStringLiteral("15 kV"));
    EXPECT_EQ(h.Class, QStringLiteral("C400"));
    EXPECT_EQ(h.Position, QString());
    EXPECT_EQ(h.Phase, QStringLiteral("A"));
    EXPECT_EQ(h.InstrumentSerialNumber, QStringLiteral("KOB1234"));
    // The date and the time are joined with three blanks.
    EXPECT_EQ(h.DateTime, QStringLiteral("5 Jan. 2023   14:32:10"));
    EXPECT_EQ(h.Notes, QStringLiteral("Line one  Line two end"));
    EXPECT_EQ(h.KneeType, QString());
    // A well-formed upload file must read without a single warning.
    EXPECT_TRUE(r.Warnings.isEmpty()) << r.Warnings.join(QLatin1Char('\n')).toStdString();
}

TEST(KobReportFileReader, UploadedFileRows)
{
    const KobReadResult r = ReadKobReportFile(readAll(kGolden), QStringLiteral("1-SN1234_A.txt"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.Report.KobTestCount, 6);
    // Names are indexed by tap slot, and slots without a row keep an empty name.
    const char *names[] = {"X1-X2", "X1-X3", "X1-X4", "", "X2-X3", "", "X2-X5", "", "", "X4-X5"};
    for (int k = 0; k < KobTapCount; ++k)
        EXPECT_EQ(r.Report.KobTapNames[k], QString::fromLatin1(names[k])) << k;

    struct Expected {
        const char *tap, *np, *measured, *error, *phase, *polarity, *v45, *v30, *ansi, *winding, *insulation;
    };
    // Text values such as ">1000", ">20", "Error" and "<2Mohm " pass through unchanged. Insulation
    // values end in "ohm " with a trailing blank. The "0:0" row carries no other value.
    const Expected rows[] = {
        {"X1-X2", "1200:5", "239.500", "1.5", "2.5", "POS", "123.50", "110.00", "95.50", "1.25000", "5000000ohm "},
        {"X1-X3", "0:0", "", "", "", "", "", "", "", "", ""},
        {"X1-X4", "600:5", "", "", "Error", "NEG", "", "55.12", "48.00", ">20", ">1Gohm "},
        {"X2-X3", "2000:1", "1995.250", ">1000", "", "", "", "", "", "Error", "<2Mohm "},
        {"X2-X5", "3000:5", "600.125", "-.2", "-12.8", "NEG", "812.50", "790.00", "1234.50", "0.00123",
         "12345680ohm "},
        {"X4-X5", "100:5", "", "", "", "", "", "", "", "0.50000", "999999900ohm "},
    };
    for (const Expected &e : rows) {
        const KobTapResult &t = resultOf(r, e.tap);
        EXPECT_EQ(t.NPRatio, QString::fromLatin1(e.np)) << e.tap;
        EXPECT_EQ(t.MeasuredRatio, QString::fromLatin1(e.measured)) << e.tap;
        EXPECT_EQ(t.ErrorPercent, QString::fromLatin1(e.error)) << e.tap;
        EXPECT_EQ(t.PhaseAngle, QString::fromLatin1(e.phase)) << e.tap;
        EXPECT_EQ(t.Polarity, QString::fromLatin1(e.polarity)) << e.tap;
        EXPECT_EQ(t.IEEE45V, QString::fromLatin1(e.v45)) << e.tap;
        EXPECT_EQ(t.IEEE30V, QString::fromLatin1(e.v30)) << e.tap;
        EXPECT_EQ(t.AnsiV, QString::fromLatin1(e.ansi)) << e.tap;
        EXPECT_EQ(t.WindingResistance, QString::fromLatin1(e.winding)) << e.tap;
        EXPECT_EQ(t.InsulationResistance, QString::fromLatin1(e.insulation)) << e.tap;
        // The three current fields stay empty for every row of this file.
        EXPECT_TRUE(t.IEEE45I.isEmpty() && t.IEEE30I.isEmpty() && t.AnsiI.isEmpty()) << e.tap;
    }
    EXPECT_TRUE(r.Report.HasX1X2Row);
    // The test voltage is read from the X1-X2 row. Here its cell holds "---", which reads as
    // empty.
    EXPECT_EQ(r.Report.InsulationTestVoltage, QString());  // "---"
}

TEST(KobReportFileReader, UploadedFileCurves)
{
    const KobReadResult r = ReadKobReportFile(readAll(kGolden), QStringLiteral("x.txt"));
    ASSERT_TRUE(r.ok());
    // Section #01 (X1-X2): three points, mA and A; the rest repeat point 3.
    const KobTapCurve &a = curveOf(r, "X1-X2");
    // Currents are stored in mA, so a point written in amps is multiplied by 1000: 1.5 A becomes
    // 1500.
    EXPECT_DOUBLE_EQ(a.TabV[0], 123.5);
    EXPECT_DOUBLE_EQ(a.TabI[0], 15.625);
    EXPECT_DOUBLE_EQ(a.TabV[1], 456);
    EXPECT_DOUBLE_EQ(a.TabI[1], 1500);
    EXPECT_DOUBLE_EQ(a.TabV[2], 10.25);
    EXPECT_DOUBLE_EQ(a.TabI[2], 999.9);
    // Exact equality holds because the entries are copies of point 3, not values parsed again.
    for (int i = 3; i < KobCurveEntries; ++i) {
        EXPECT_EQ(a.TabV[i], 10.25);
        EXPECT_EQ(a.TabI[i], 999.9);
    }
    // Section #03 (X1-X4) without points, and taps without sections: filler.
    for (const char *tap : {"X1-X4", "X1-X3", "X2-X3", "X4-X5", "X1-X5"}) {
        for (int i = 0; i < KobCurveEntries; ++i) {
            EXPECT_EQ(curveOf(r, tap).TabV[i], KobCurveFiller) << tap;
            EXPECT_EQ(curveOf(r, tap).TabI[i], KobCurveFiller) << tap;
        }
    }
    // Section #05 (X2-X5): 100 points, point 20 is 160 V and 1.000 A.
    const KobTapCurve &e = curveOf(r, "X2-X5");
    EXPECT_DOUBLE_EQ(e.TabV[19], 160);
    EXPECT_DOUBLE_EQ(e.TabI[19], 1000);
    EXPECT_DOUBLE_EQ(e.TabV[0], 8);
    EXPECT_DOUBLE_EQ(e.TabI[0], 2.5);
    EXPECT_DOUBLE_EQ(e.TabV[99], 800);
    EXPECT_DOUBLE_EQ(e.TabV[119], 800);  // entries after the last point repeat it
}

// Files written by the writer from known values read back to those values.
TEST(KobReportFileReader, RoundTripThroughTheWriter)
{
    KobTestHeader h;
    h.Serial = QStringLiteral("RT-1");
    h.Company = QStringLiteral("\u00c9nergie Sud");
    h.Notes = QStringLiteral("round trip");
    h.Day = 28;
    h.Month = 12;
    h.Year2000 = 25;
    h.Hour = 23;
    h.Minute = 59;
    h.Second = 1;

    // Ten taps in an order other than the tap order, with every kind of value.
    const char *taps[] = {"X4-X5", "X1-X2", "X3-X5", "X1-X3", "X2-X4", "X1-X4", "X3-X4", "X1-X5", "X2-X5", "X2-X3"};
    std::vector<KobTapRecord> records;
    for (int i = 0; i < 10; ++i) {
        KobTapRecord t;
        t.TapName = QString::fromLatin1(taps[i]);
        t.RatioPrimary = 100 * (i + 1);
        t.RatioSecondary = i % 2 ? 1 : 5;
        t.CalculatedRatio = float(t.RatioPrimary) / float(t.RatioSecondary);
        t.MeasuredRatio = t.CalculatedRatio * 1.0025f;
        // Special values: record 3 has a 2000 % error, record 4 a 90° phase, record 6 a winding of
        // 25, record 7 an insulation of 5e5, record 2 no excitation, and record 5 no ratio.
        // Polarity is negative on every third record.
        t.RatioErrorPercent = i == 3 ? 2000.0f : 0.25f * float(i) - 1.0f;
        t.PhaseAngle = i == 4 ? 90.0f : -3.5f + float(i);
        t.PolarityPositive = i % 3 != 0;
        t.VsIeee45 = 10.0f * float(i) + 0.5f;
        t.VsIeee30 = 9.0f * float(i) + 0.25f;
        t.VsIec1050 = 1500.5f + float(i);
        t.WindingResistance = i == 6 ? 25.0f : 0.123456f * float(i + 1);
        t.InsulationResistance = i == 7 ? 5e5f : 3.0e6f * float(i + 1);
        t.HasExcitation = i != 2;
        t.HasRatio = i != 5;
        t.HasInsulation = true;
        t.HasWindingResistance = true;
        // Record 8 has excitation but no points, so its curve must stay filler. The other records
        // have 10 to 100 points.
        t.PointCount = i == 8 ? 0 : 10 * (i + 1);
        for (int j = 0; j < KobCurvePoints; ++j) {
            t.VxCurve[j] = 0.75f * float(j + 1) + float(i);
            t.CurrentCurve[j] = 0.0001f * float((j + 1) * (j + 1) * (i + 1));  // mA to A
        }
        records.push_back(t);
    }

    // Only the header lines come from here. The rows and sections are appended below.
    QStringList lines = KobReportFileLines(h, QStringLiteral("KOB77"), QByteArray());
    QStringList rows;
    for (int i = 0; i < 10; ++i) {
        // Each row is kept so that KobTestLines can be compared with it verbatim.
        rows << KobTestRow(i, records[i]);
        lines << rows.back();
    }
    // Sections are written only for records with excitation, numbered by row index.
    for (int i = 0; i < 10; ++i)
        if (records[i].HasExcitation)
            lines << KobExcitationSection(i, records[i]);

    // The same lines must read alike with CRLF, LF and lone CR line ends.
    for (const char *eol : {"\r\n", "\n", "\r"}) {
        const KobReadResult r = ReadKobReportFile(encodeLines(lines, eol), QStringLiteral("rt.txt"));
        ASSERT_TRUE(r.ok()) << eol;
        EXPECT_TRUE(r.Warnings.isEmpty()) << r.Warnings.join(QLatin1Char('\n')).toStdString();
        const KobReportFile &d = r.Report;
        EXPECT_EQ(d.KobReportHeader.CTSerialNumber, QStringLiteral("RT-1"));
        EXPECT_EQ(d.KobReportHeader.Company, QStringLiteral("\u00c9nergie Sud"));
        EXPECT_EQ(d.KobReportHeader.InstrumentSerialNumber, QStringLiteral("KOB77"));
        // Year2000 25 reads as 2025 and month 12 as "Dec.", with no blank before the year and
        // three blanks before the time.
        EXPECT_EQ(d.KobReportHeader.DateTime, QStringLiteral("28 Dec.2025   23:59:01"));
        EXPECT_EQ(d.KobTestCount, 10);
        for (int i = 0; i < 10; ++i) {
            const KobTapRecord &t = records[i];
            const int k = KobTapIndex(t.TapName);
            ASSERT_GE(k, 0);
            EXPECT_EQ(d.KobTapNames[k], t.TapName);
            EXPECT_EQ(d.KobTestLines[i], rows[i]);
            // Every value of the row, as the writer placed it.
            const QStringList tokens = rows[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // 14 tokens means no writer value contains a blank, so token c is cell c.
            ASSERT_EQ(tokens.size(), 14) << rows[i].toStdString();
            // The writer's "---" for a missing value reads as an empty string.
            auto v = [&](int c) { return tokens[c] == QLatin1String("---") ? QString() : tokens[c]; };
            const KobTapResult &x = d.KobTapResults[k];
            // The ratio is rebuilt as primary:secondary, for example "100:5" for record 0.
            EXPECT_EQ(x.NPRatio, QStringLiteral("%1:%2").arg(t.RatioPrimary).arg(t.RatioSecondary));
            EXPECT_EQ(x.MeasuredRatio, v(4));
            EXPECT_EQ(x.ErrorPercent, v(5));
            EXPECT_EQ(x.PhaseAngle, v(6));
            EXPECT_EQ(x.Polarity, v(7));
            EXPECT_EQ(x.IEEE45V, v(8));
            EXPECT_EQ(x.IEEE30V, v(9));
            EXPECT_EQ(x.AnsiV, v(10));
            EXPECT_EQ(x.WindingResistance, v(11));
            EXPECT_EQ(x.InsulationResistance, v(12).isEmpty() ? QString() : v(12) + QStringLiteral("ohm "));
            if (t.HasExcitation && t.PhaseAngle != 90.0f) {
                EXPECT_NEAR(TextToNumber(x.PhaseAngle), t.PhaseAngle, 0.05) << i;
            }

            // Points: volts to 2 decimals, currents to 3 decimals of the unit written.
            const KobTapCurve &c = d.KOBRefTestCurves[k];
            // Points count only when the section was written, and never beyond KobCurvePoints.
            const int points = t.HasExcitation ? std::min(t.PointCount, KobCurvePoints) : 0;
            for (int j = 0; j < KobCurveEntries; ++j) {
                if (points == 0) {
                    EXPECT_EQ(c.TabV[j], KobCurveFiller);
                    EXPECT_EQ(c.TabI[j], KobCurveFiller);
                    continue;
                }
                // Entries past the last point repeat it.
                const int p = std::min(j, points - 1);
                const double mA = double(t.CurrentCurve[p]) * 1000.0;
                // Volts are written to two decimals, so the error is at most 0.005.
                EXPECT_NEAR(c.TabV[j], t.VxCurve[p], 0.0051) << i << " " << j;
                // Currents of 1000 mA or more are written in amps to three decimals, so rounding
                // can reach 0.5 mA. Smaller currents are written in mA, which allows about 0.0005
                // mA. For example, record 9, point 100 is 0.0001 × 10000 × 10 = 10 A, or 10000 mA.
                EXPECT_NEAR(c.TabI[j], mA, mA >= 1000 ? 0.6 : 0.0006) << i << " " << j;
            }
        }
    }
}

TEST(KobReportFileReader, UsbKeyFile)
{
    // LF line ends, "NA" cells, "Ref Test # 1" names, notes over three lines.
    QStringList lines = headerBlock(QStringLiteral("Notes:           first"));
    // Two continuation lines of the notes, one indented, one not.
    lines << QStringLiteral("  second") << QStringLiteral("third") << tableStart();
    // Suffixed texts such as "570m" and "1.5k" are kept as written, and "NA" reads as empty.
    lines << row({"1", "X2-X4", "400:5", "80", "79.9", "-0.1", "0.3", "POS", "570m", "NA", "1.5k", "0.31", "NA", "1000"});
    lines << row({"2", "X1-X3", "200:5", "40", "40.1", "0.2", "NA", "NEG", "12", "10", "8", "NA", "NA", "NA"});
    lines << section(QStringLiteral("Ref Test # 1"), {QStringLiteral("1  0.25  1.2m"), QStringLiteral("2 0.57 1.2"),
                                                      QStringLiteral("3 0.9 2.5")});
    lines << section(QStringLiteral("Ref Test # 2"), {QStringLiteral("01 5.00 10.000m")});
    const KobReadResult r = ReadKobReportFile(encodeLines(lines, "\n"), QStringLiteral("usb.txt"));
    ASSERT_TRUE(r.ok());
    const KobReportFile &d = r.Report;
    // The three notes lines give "first", two blanks, "second", then "third" with nothing between
    // them.
    EXPECT_EQ(d.KobReportHeader.Notes, QStringLiteral("first  secondthird"));
    EXPECT_EQ(d.KobReportHeader.DateTime, QStringLiteral("7 Jul.2024   08:15:00"));
    EXPECT_EQ(d.KobTestCount, 2);
    EXPECT_EQ(d.KobTapNames[KobTapIndex(QStringLiteral("X2-X4"))], QStringLiteral("X2-X4"));
    EXPECT_EQ(d.KobTapNames[KobTapIndex(QStringLiteral("X1-X3"))], QStringLiteral("X1-X3"));
    // Without an X1-X2 row, HasX1X2Row stays false.
    EXPECT_FALSE(d.HasX1X2Row);
    const KobTapResult &a = resultOf(r, "X2-X4");
    EXPECT_EQ(a.IEEE45V, QStringLiteral("570m"));
    EXPECT_EQ(a.IEEE30V, QString());  // NA
    EXPECT_EQ(a.AnsiV, QStringLiteral("1.5k"));
    EXPECT_EQ(a.InsulationResistance, QString());
    EXPECT_EQ(resultOf(r, "X1-X3").PhaseAngle, QString());
    // "1.2m" is 1.2 mA, "1.2" is 1200 mA.
    const KobTapCurve &c = curveOf(r, "X2-X4");
    EXPECT_DOUBLE_EQ(c.TabI[0], 1.2);
    EXPECT_DOUBLE_EQ(c.TabI[1], 1200);
    EXPECT_DOUBLE_EQ(c.TabV[1], 0.57);
    EXPECT_DOUBLE_EQ(c.TabI[2], 2500);
    // The section "Ref Test # 2" goes to row 2's tap, X1-X3. Its single point "10.000m" is 10 mA,
    // and entry 119 repeats that point's 5 V.
    EXPECT_DOUBLE_EQ(curveOf(r, "X1-X3").TabI[0], 10);
    EXPECT_DOUBLE_EQ(curveOf(r, "X1-X3").TabV[119], 5);
}

// The file's bytes read in the code page of the system's locale, as the
// upload writes them: "\xA3\xF3d\x9F" is Łódź in Windows-1250, £ódŸ in
// Windows-1252.
TEST(KobReportFileReader, ReadsInTheCodePageOfTheSystemsLocale)
{
    QStringList lines = headerBlock();
    lines << tableStart();
    lines << row({"1", "X1-X2", "400:5", "80", "79.9", "-0.1", "0.3", "POS", "570", "NA", "15", "0.31", "NA", "1000"});
    QByteArray bytes = encodeLines(lines);
    // These bytes are swapped in after encoding, so the file holds them raw. The µ and ° bytes
    // read the same in both pages.
    bytes.replace("Operator:        A. Tester", "Operator:        \xA3\xF3" "d\x9F \xB5 \xB0");
    const struct {
        codepage::CodePage page;
        const char16_t *operatorName;
    } cases[] = {
        {codepage::CodePage::Windows1250, u"\u0141\u00F3d\u017A \u00B5 \u00B0"},
        {codepage::CodePage::Windows1252, u"\u00A3\u00F3d\u0178 \u00B5 \u00B0"},
    };
    for (const auto &c : cases) {
        // Reading happens under the overridden page, which decides how the raw bytes become
        // characters.
        const codepage::Override page(c.page);
        const KobReadResult r = ReadKobReportFile(bytes, QStringLiteral("cp.txt"));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.Report.KobReportHeader.Operator, QString::fromUtf16(c.operatorName)) << codepage::Name(c.page).toStdString();
    }
}

TEST(KobReportFileReader, InsulationVoltageHeading)
{
    // 1000 and 500 are kept, while 250 and "---" both read as empty.
    for (const auto &[voltage, expected] : {std::pair{"1000", "1000"}, {"500", "500"}, {"250", ""}, {"---", ""}}) {
        QStringList lines = headerBlock() + tableStart();
        lines << row({"01", "X1-X2", "1:1", "1", "1.000", "0.0", "0.0", "POS", "---", "---", "---", "---", "3000000",
                      QString::fromLatin1(voltage)});
        const KobReadResult r = ReadKobReportFile(encodeLines(lines), QStringLiteral("a.txt"));
        ASSERT_TRUE(r.ok());
        EXPECT_TRUE(r.Report.HasX1X2Row);
        EXPECT_EQ(r.Report.InsulationTestVoltage, QString::fromLatin1(expected)) << voltage;
    }
}

TEST(KobReportFileReader, RowsWhoseTokensDoNotMatchTheColumns)
{
    QStringList lines = headerBlock() + tableStart();
    // The insulation value runs into the test-voltage column.
    QString runIn = row({"01", "X1-X2", "600:5", "120", "119.950", "0.0", "0.1", "POS", "100.00", "95.00", "90.00",
                         "0.41230"});
    // Padding to 129 characters starts the value at column 130, so the "---" of the voltage cell
    // touches it and the two form one token, which the reader must split.
    while (runIn.size() < 129)
        runIn += QLatin1Char(' ');
    runIn += QStringLiteral("4.37836E+08---");
    lines << runIn;
    // A value with a blank inside.
    lines << row({"02", "X1-X3", "600:5", "120", "119.950", "0.0", "0.1", "POS", "100.00", "95.00", "90.00",
                  "0.5 ohm", "---", "---"});
    const KobReadResult r = ReadKobReportFile(encodeLines(lines), QStringLiteral("a.txt"));
    ASSERT_TRUE(r.ok());
    const KobTapResult &a = resultOf(r, "X1-X2");
    EXPECT_EQ(r.Report.KobTapNames[0], QStringLiteral("X1-X2"));
    EXPECT_EQ(a.MeasuredRatio, QStringLiteral("119.950"));
    EXPECT_EQ(a.WindingResistance, QStringLiteral("0.41230"));
    EXPECT_EQ(a.InsulationResistance, QStringLiteral("4.37836E+08ohm "));
    EXPECT_EQ(a.AnsiV, QStringLiteral("90.00"));
    const KobTapResult &b = resultOf(r, "X1-X3");
    EXPECT_EQ(r.Report.KobTapNames[1], QStringLiteral("X1-X3"));
    EXPECT_EQ(b.WindingResistance, QStringLiteral("0.5 ohm"));
    EXPECT_EQ(b.InsulationResistance, QString());
}

TEST(KobReportFileReader, RowFollowsTheTapInItsTapColumn)
{
    // A damaged row: its tokens no longer fall into their columns, but its tap
    // column still names X1-X4; the row's name and its excitation section
    // both go to that tap.
    QStringList lines = headerBlock() + tableStart();
    // The tap name starts at column 8, the tap column, but the rest of the line matches no cell.
    lines << QStringLiteral(" 01    X1-X4  t Results");
    // Section #01 belongs to row 1, so its point goes to X1-X4.
    lines += section(QStringLiteral("Ref Test #01"), {QStringLiteral("  1     12.5     3.2m")});
    const KobReadResult r = ReadKobReportFile(encodeLines(lines), QStringLiteral("a.txt"));
    ASSERT_TRUE(r.ok());
    const int tap = KobTapIndex(QStringLiteral("X1-X4"));
    for (int k = 0; k < KobTapCount; ++k)
        EXPECT_EQ(r.Report.KobTapNames[k], k == tap ? QStringLiteral("X1-X4") : QString()) << k;
    EXPECT_DOUBLE_EQ(curveOf(r, "X1-X4").TabV[0], 12.5);
    EXPECT_DOUBLE_EQ(curveOf(r, "X1-X4").TabI[0], 3.2);
}

TEST(KobReportFileReader, IgnoredParts)
{
    QStringList lines = headerBlock() + tableStart();
    for (int i = 0; i < 11; ++i) {
        const QString number = QString::number(i + 1).rightJustified(2, QLatin1Char('0'));
        // Rows 1 to 10 name every tap once in KobTapOrder, and row 11 repeats X1-X2.
        const QString tap = i < 10 ? KobTapOrder[i] : QStringLiteral("X1-X2");
        lines << row({number, tap, "1:1", "1", "---", "---", "---", "---", "---", "---",
                      "---", "---", "---", "---"});
    }
    lines << section(QStringLiteral("Ref Test #01"),
                     {QStringLiteral("00 1.00 1.000m"), QStringLiteral("121 2.00 2.000m"),
                      QStringLiteral("01 3.00 3.000m"), QStringLiteral("120 9.00 9.000m")});
    // No section 11 is stored, because its row was not read.
    lines << section(QStringLiteral("Ref Test #11"), {QStringLiteral("01 7.00 7.000m")});
    // A section cut short right after its name, then one more section.
    lines << QString() << QStringLiteral("Ref Test #02");
    // Section #10 still reads after the cut-short #02 and goes to row 10's tap, X4-X5.
    lines << section(QStringLiteral("Ref Test #10"), {QStringLiteral("01 4.00 4.000m")});
    const KobReadResult r = ReadKobReportFile(encodeLines(lines), QStringLiteral("a.txt"));
    ASSERT_TRUE(r.ok());
    const KobReportFile &d = r.Report;
    EXPECT_EQ(d.KobTestCount, 10);
    // The eleventh row (a second X1-X2) is not read.
    EXPECT_EQ(d.KobTestLines[9].mid(7, 5), QStringLiteral("X4-X5"));
    EXPECT_EQ(d.KobTapResults[0].NPRatio, QStringLiteral("1:1"));
    const KobTapCurve &a = curveOf(r, "X1-X2");
    EXPECT_DOUBLE_EQ(a.TabV[0], 3);
    EXPECT_DOUBLE_EQ(a.TabV[118], 3);
    EXPECT_DOUBLE_EQ(a.TabV[119], 9);
    for (int i = 0; i < KobCurveEntries; ++i)
        EXPECT_NE(a.TabV[i], 7) << "point of section 11 stored";
    EXPECT_DOUBLE_EQ(curveOf(r, "X4-X5").TabV[0], 4);
    const QString warnings = r.Warnings.join(QLatin1Char('\n'));
    // Row 11, section 11, point 121 and point 00 each give one warning, and the cut-short #02
    // gives none.
    EXPECT_EQ(r.Warnings.size(), 4) << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral("test row 11"))) << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral("Ref Test #11"))) << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral("\"121\""))) << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral("\"00\""))) << warnings.toStdString();
}

TEST(KobReportFileReader, FileWithoutTestRows)
{
    const QStringList withTable = headerBlock() + tableStart();
    // The header and a blank line, with no table at all.
    const QStringList headerOnly = headerBlock() << QString();
    for (const QStringList &lines : {withTable, headerOnly}) {
        const KobReadResult r = ReadKobReportFile(encodeLines(lines), QStringLiteral("a.txt"));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.Report.KobTestCount, 0);
        EXPECT_EQ(r.Report.KobReportHeader.CTSerialNumber, QStringLiteral("CT-77"));
        for (const QString &name : r.Report.KobTapNames)
            EXPECT_TRUE(name.isEmpty());
        // Slot 3 has no row, so its curve keeps the filler.
        EXPECT_EQ(r.Report.KOBRefTestCurves[3].TabV[50], KobCurveFiller);
    }
}

TEST(KobReportFileReader, BadFiles)
{
    const QStringList header = headerBlock();
    struct Case {
        const char *what;
        QByteArray bytes;
        KobReadError error;
    };
    const Case cases[] = {
        {"empty", QByteArray(), KobReadError::EmptyFile},
        {"blank lines", QByteArray("\r\n  \r\n\r\n"), KobReadError::EmptyFile},
        {"no Serial line", encodeLines({QStringLiteral("hello"), QStringLiteral("world")}), KobReadError::NoSerialLine},
        {"binary", QByteArray("\x00\x01\xff\xfe garbage", sizeof("\x00\x01\xff\xfe garbage") - 1), KobReadError::NoSerialLine},
        {"ends inside the header", encodeLines(header.mid(0, 12)), KobReadError::EndsInHeader},
        {"ends on the notes line", encodeLines(header), KobReadError::EndsInHeader},
    };
    for (const Case &c : cases) {
        const KobReadResult r = ReadKobReportFile(c.bytes, QStringLiteral("bad.txt"));
        EXPECT_EQ(r.Error, c.error) << c.what;
        EXPECT_FALSE(r.ok()) << c.what;
    }
}

TEST(KobReportFileReader, HeaderValuePositions)
{
    KobHeaderLinesRecord l;
    // A label line shorter than the value column yields an empty value.
    l.Company = QStringLiteral("Company:");  // shorter than its position
    // Ratio still reads as the trimmed "1:1", although the line is shorter than the header block's
    // value column.
    l.Ratio = QStringLiteral("Ratio:    1:1  ");
    l.Date = QStringLiteral("Date:            1 Feb.2020");
    // With an empty Time, DateTime is just the date, with no trailing blanks.
    l.Time = QString();
    const KobReportHeaderRecord h = ExtractKOBReportHeader(l, QStringLiteral("f.txt"));
    EXPECT_EQ(h.Company, QString());
    EXPECT_EQ(h.Ratio, QStringLiteral("1:1"));
    EXPECT_EQ(h.DateTime, QStringLiteral("1 Feb.2020"));
    // A run of 17 blanks shrinks to 7.
    EXPECT_EQ(ShrinkDateTimeSpaces(QStringLiteral("a") + QString(17, QLatin1Char(' ')) + QStringLiteral("b")),
              QStringLiteral("a") + QString(7, QLatin1Char(' ')) + QStringLiteral("b"));
}
