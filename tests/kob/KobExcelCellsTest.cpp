// The cells of the KOB report's workbook, without a workbook: what goes where
// for a report, the rows of the window, the shown compensation, and which
// template is used.

#include "KobExcelSample.h"
#include "QStringPrint.h"

#include "formats/kob/KobReportFileReader.h"
#include "kob/KobExcelCells.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <ostream>


using namespace kob;
using namespace kob::sample;

namespace {

std::map<QString, KobExcelCell> byCell(const std::vector<KobExcelCell> &cells)
{
    std::map<QString, KobExcelCell> out;
    for (const auto &c : cells)
        out[c.cell] = c;
    return out;
}

QStringList tapCellNames(const std::vector<KobExcelCell> &cells)
{
    QStringList names;
    for (const auto &c : cells) {
        int row = c.cell.mid(1).toInt();
        if (c.cell.size() >= 2 && c.cell[0] >= u'C' && c.cell[0] <= u'M' && c.cell[1].isDigit() && row >= 14)
            names << c.cell;
    }
    return names;
}

} // namespace

TEST(KobExcelCells, HeaderThenTapRowsWithoutGapsThenCurves)
{
    const KobExcelExportInput in = sampleInput();
    const auto cells = KobExcelCells(in);
    ASSERT_EQ(cells.size(), size_t(18 + 4 * 11 + 1 + 20 * 120));

    // Header in its order, compensation last.
    const QStringList header = {"D3", "D4", "D5", "D6", "D7", "D8", "D9", "D10", "C12",
                                "K3", "K4", "K5", "K6", "K7", "K8", "K9", "K10", "K11"};
    for (int k = 0; k < header.size(); ++k)
        EXPECT_EQ(cells[size_t(k)].cell, header[k]);
    auto m = byCell(cells);
    EXPECT_EQ(m["D3"].text, "1-SN1234_A.txt");
    EXPECT_EQ(m["D6"].text, "00123");  // texts stay texts
    EXPECT_FALSE(m["D6"].isNumber);
    EXPECT_EQ(m["C12"].text, "Line one\nLine two end");
    EXPECT_EQ(m["K3"].text, "5 Jan. 2023   14:32:10");
    EXPECT_EQ(m["K9"].text, "");
    EXPECT_EQ(m["K10"].text, "IEEE 30");
    EXPECT_EQ(m["K11"].text, "Copper (TK=234.5)");

    // Window rows 1, 2, 3, 5 -> worksheet rows 15 to 18; M14 right after row 1's L.
    EXPECT_EQ(cells[18].cell, "C15");
    EXPECT_EQ(cells[18 + 10].cell, "M14");
    EXPECT_EQ(cells[18 + 11].cell, "M15");
    EXPECT_EQ(m["M14"].text, "Insulation 1000 V");
    EXPECT_EQ(m["M15"].text, "5000000 ohm ");
    EXPECT_EQ(m["C17"].text, "X1-X4");
    EXPECT_EQ(m["C18"].text, "X2-X5");
    EXPECT_EQ(m.count("C19"), 0u);
    EXPECT_EQ(m["G16"].text, "1200:5");
    EXPECT_EQ(m["L18"].text, "1.262 ohm");

    // Curves: X1-X2 currents in row 4 from P, voltages in row 5; X4-X5 in 22 and 23.
    EXPECT_EQ(m["P4"], (KobExcelCell{"P4", true, {}, 15.625}));
    EXPECT_EQ(m["R5"], (KobExcelCell{"R5", true, {}, 10.25}));
    EXPECT_EQ(m["EE5"].number, 10.25);  // point 120 repeats the last point
    EXPECT_EQ(m["EE16"].number, 2.5 * 120 * 120);
    EXPECT_EQ(m["P17"].number, 8.0);
    EXPECT_EQ(m["P22"].number, 0.0001);
    EXPECT_EQ(cells.back().cell, "EE23");
    EXPECT_EQ(m.count("EF4"), 0u);
}

TEST(KobExcelCells, TapRowsFollowVisibility)
{
    struct Case {
        std::vector<int> visible;  // window rows 1..10
        QStringList firstColumn;   // C cells written, in order
        bool m14;
    };
    const Case cases[] = {
        {{1, 2, 3}, {"C15", "C16", "C17"}, true},
        {{}, {}, false},                            // nothing below row 14
        {{2, 4}, {"C15", "C16"}, false},            // row 1 hidden: M14 kept
        {{1, 10}, {"C15", "C16"}, true},            // row 10 moves up to 16
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {"C15", "C16", "C17", "C18", "C19", "C20", "C21", "C22", "C23", "C24"}, true},
    };
    for (const Case &c : cases) {
        KobExcelExportInput in;
        for (int row : c.visible)
            in.TapRows[size_t(row - 1)] = tapRow(true, QStringLiteral("T%1").arg(row), "ins");
        const auto cells = KobExcelCells(in);
        QStringList first;
        bool m14 = false;
        for (const QString &name : tapCellNames(cells)) {
            if (name.startsWith(u'C'))
                first << name;
            m14 = m14 || name == "M14";
        }
        EXPECT_EQ(first, c.firstColumn) << c.visible.size();
        EXPECT_EQ(m14, c.m14) << c.visible.size();
        EXPECT_EQ(tapCellNames(cells).size(), c.visible.size() * 11 + (c.m14 ? 1 : 0));
        if (!c.visible.empty()) {
            EXPECT_EQ(byCell(cells)["C16"].text.isEmpty(), c.visible.size() < 2);
        }
    }
    // A curve point that is not a number is written as an empty cell.
    KobExcelExportInput in;
    in.Curves[9].Volts[119] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(byCell(KobExcelCells(in))["EE23"], (KobExcelCell{"EE23", false, {}, 0}));
}

TEST(KobExcelTemplate, LanguageTemplateThenPlainOne)
{
    struct Case {
        QStringList files;
        QString base;
        QString expected;
    };
    const Case cases[] = {
        {{"TMP2-en.xlsx", "TMP2.xlsx"}, "en", "TMP2-en.xlsx"},
        {{"TMP2.xlsx"}, "en", "TMP2.xlsx"},
        {{"TMP2-fr.xlsx", "TMP2.xlsx"}, "polish", "TMP2.xlsx"},
        {{"TMP2-en.xlsx"}, "fr", ""},
        {{"tmp2.xlsx", "TMP2.XLSX", "TMP2.xls"}, "en", ""},  // names are exact
        {{"TMP2.xlsx"}, "", "TMP2.xlsx"},
        {{}, "en", ""},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        for (const QString &name : c.files) {
            QFile f(QDir(dir.path()).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        const QString found = FindKobExcelTemplate(dir.path(), c.base);
        EXPECT_EQ(found, c.expected.isEmpty() ? QString() : QDir(dir.path()).filePath(c.expected))
            << c.files.join(' ').toStdString() << " / " << c.base.toStdString();
    }
    QTemporaryDir dir;
    QDir().mkpath(QDir(dir.path()).filePath("TMP2-en.xlsx"));  // a folder is no template
    EXPECT_EQ(FindKobExcelTemplate(dir.path(), "en"), QString());
}

TEST(KobExcelCells, ShownCompensationGoesWithItsOwnRowsOnly)
{
    KobExcelExportInput in = sampleInput();
    for (KobExcelTapRow &row : in.TapRows)
        row.CompensatedResistance.clear();
    KobShownCompensation shown;
    shown.Compensation = "Aluminium (TK=225)";
    // Window rows as shown: the file read again may differ from them.
    const struct {
        int row;
        const char *tap, *winding, *compensated;
        const char *expected;  // in the input row afterwards
    } cases[] = {
        {0, "X1-X2", "1.25000", "1.300 ohm", "1.300 ohm"},  // same tap and winding
        {1, "X1-X4", "1.25000", "1.301 ohm", ""},           // another tap in that row now
        {2, "X1-X4", "1.20000", "1.302 ohm", ""},           // its winding value changed
        {3, "X2-X3", "1.25000", "1.303 ohm", ""},           // the row is hidden
        {4, "X2-X5", "1.25000", "1.304 ohm", "1.304 ohm"},
        {5, "", "", "", ""},                               // no row
    };
    for (const auto &c : cases)
        shown.Rows[size_t(c.row)] = {c.tap, c.winding, c.compensated};
    AddShownCompensation(in, shown);
    EXPECT_EQ(in.Compensation, "Aluminium (TK=225)");
    for (const auto &c : cases)
        EXPECT_EQ(in.TapRows[size_t(c.row)].CompensatedResistance, QLatin1String(c.expected)) << c.row;
    EXPECT_EQ(byCell(KobExcelCells(in))["K11"].text, "Aluminium (TK=225)");
    EXPECT_EQ(byCell(KobExcelCells(in))["L15"].text, "1.300 ohm");
}

TEST(KobExcelCells, InputOfAReportAsTheWindowShowsIt)
{
    // Three rows in use, two of them measured taps (in file order X2-X4, X1-X3).
    KobReportFile report;
    report.KobReportHeader.FileName = "7-KOB42.txt";
    report.KobReportHeader.KneeType = "IEEE 45";
    report.KobTestCount = 3;
    report.KobTapNames[5] = "X2-X4";
    report.KobTapNames[1] = "X1-X3";
    report.KobTapResults[1].IEEE30V = "35.00";
    report.KobTapResults[5].WindingResistance = "0.41230";
    report.KOBRefTestCurves[5].TabV[2] = 30;
    report.KOBRefTestCurves[5].TabI[2] = 9;

    const KobExcelExportInput in = KobExcelExportInputFor(report, "Insulation");
    EXPECT_EQ(in.Header.FileName, "7-KOB42.txt");
    EXPECT_EQ(in.Header.KneeType, "IEEE 45");
    EXPECT_EQ(in.Compensation, QString());
    const struct {
        bool visible;
        const char *tap, *knee30, *winding;
    } rows[] = {{true, "X1-X3", "35.00", ""}, {true, "X2-X4", "", "0.41230"}, {true, "", "", ""}, {false, "", "", ""}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(in.TapRows[size_t(i)].visible, rows[i].visible) << i;
        EXPECT_EQ(in.TapRows[size_t(i)].Tap, QLatin1String(rows[i].tap)) << i;
        EXPECT_EQ(in.TapRows[size_t(i)].KneeIeee30, QLatin1String(rows[i].knee30)) << i;
        EXPECT_EQ(in.TapRows[size_t(i)].WindingResistance, QLatin1String(rows[i].winding)) << i;
    }
    // No "X1-X2" row: the heading is the caption alone.
    EXPECT_EQ(in.InsulationHeading, "Insulation");
    EXPECT_EQ(in.Curves[5].Volts[2], 30.0);
    EXPECT_EQ(in.Curves[5].CurrentMilliamps[2], 9.0);
}
