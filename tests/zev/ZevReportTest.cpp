// The ZEV report model: tap counts, ohm values,
// compensation, and the round trip upload file -> open -> save -> open.

#include "QStringPrint.h"
#include "TestEnvironment.h"
#include "ZevFileFixtures.h"

#include "formats/zev/ZevTestFileSaver.h"
#include "text/CodePage.h"
#include "zev/ZevCompensationPreset.h"
#include "zev/ZevReportData.h"
#include "zev/ZevVGraphData.h"
#include "zev/ZevWorkingCopy.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

const QString kRule = QString(136, QLatin1Char('-'));

ZevReportData open(const QByteArray &bytes, const QString &path = QStringLiteral("/d/t.zev"))
{
    const ZevTestFileContent content = ReadZEVTestFile(bytes);
    EXPECT_EQ(content.status, ZevTestFileContent::Ok);
    return MakeZevReport(content, path);
}

ZevReportData openFile(const QString &path)
{
    return open(zevfixture::readBytes(path), path);
}

QString golden(const char *name)
{
    return QDir(testenv::dataFolder()).filePath(QStringLiteral("zev/") + QLatin1String(name));
}

// Open, take the window's copy, save to `to`, and open the saved file.
ZevReportData saveAndReopen(const ZevReportData &report, const ZevWorkingCopy &copy, const QString &to)
{
    EXPECT_TRUE(WriteZEVTestFileLines(to, ZevSavedFileLines(copy.SavedReport(report))));
    return openFile(to);
}

} // namespace

TEST(ZevReport, TapCounts)
{
    const QString tap = zevfixture::tapLine(1);
    const QString m = ZevEndOfFileMarker;
    const QString temp = QStringLiteral("TEMP COMPENSATION FACTOR:   Copper (TK=234.5)");
    struct Case {
        const char *what;
        QStringList lines;
        int count;  // CheckNumberOfTAPInFiles
        int taps;
    };
    const Case cases[] = {
        {"uploaded, 3 taps", {tap, tap, tap, kRule, m}, 4, 3},
        {"saved, 3 taps", {tap, tap, tap, QString(), temp, QStringLiteral("TEMP COMPENSED: 75C"), m}, 4, 3},
        {"a lone dash is not counted, two are", {tap, QStringLiteral("-"), QStringLiteral("--"), m}, 2, 1},
        {"no taps, uploaded", {kRule, m}, 1, 0},
        {"no taps at all", {m}, 0, 0},
        {"table ends without a closing line", {tap, tap, m}, 2, 2},
        {"nothing read", {}, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CheckNumberOfTAPInFiles(c.lines), c.count) << c.what;
        EXPECT_EQ(ZevTapLineCount(c.lines), c.taps) << c.what;
    }
    // The walk stops after 123 lines.
    const QStringList many(200, tap);
    EXPECT_EQ(CheckNumberOfTAPInFiles(many), 123);
}

TEST(ZevReport, ResistanceInOhm)
{
    const std::pair<const char *, std::optional<double>> cases[] = {
        {"12.345 mOhm", 0.012345}, {"850 \xC2\xB5Ohm", 0.00085}, {"1.5 ohm", 1.5}, {"1.5 Ohm", 1.5},
        {"2 MOHM", 2},             {"2 mohm", 2},                {"OFF", std::nullopt}, {"---", std::nullopt},
        {"", std::nullopt},        {"0 mOhm", 0.0},
        // The number and its unit from one reading, as the user may type them.
        {"1e5 mOhm", 100.0},       {"1E3ohm", 1000.0},           {"-5 mOhm", -0.005},  {"0x10", 0.0},
        {"5e-999 mOhm", std::nullopt}, {"5e+999 mOhm", std::nullopt}, {"1,5 mOhm", std::nullopt},
        {"inf", std::nullopt},     {"nan", std::nullopt},
    };
    for (const auto &[text, ohm] : cases) {
        const auto v = ZevResistanceOhm(QString::fromUtf8(text));
        ASSERT_EQ(bool(v), bool(ohm)) << text;
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *ohm) << text;
        }
    }
    // The micro sign read from a Windows-1252 file (byte 0xB5).
    const ZevReportData report = openFile(golden("2-18.zev"));
    ZevWorkingCopy copy;
    copy.Fill(report);
    EXPECT_EQ(copy.cell(0, ZevWorkingCopy::ResistanceB), QStringLiteral("123.4 \u00B5Ohm"));
    ASSERT_TRUE(copy.ResistanceOhm(0, ZevWorkingCopy::Channel::B));
    EXPECT_DOUBLE_EQ(*copy.ResistanceOhm(0, ZevWorkingCopy::Channel::B), 123.4e-6);
}

TEST(ZevReport, FillAndCompensate)
{
    const ZevReportData report = openFile(golden("1-17.zev"));
    EXPECT_EQ(report.TapCount, 3);
    ZevWorkingCopy copy;
    copy.Fill(report);
    EXPECT_EQ(copy.TapCount, 3);
    EXPECT_EQ(copy.header.FileName, QStringLiteral("1-17.zev"));
    EXPECT_EQ(copy.header.Date, QStringLiteral("12 May2023   09:05:42"));
    EXPECT_EQ(copy.header.XFRSerialNumber, QStringLiteral("ZEV-0042"));
    EXPECT_EQ(copy.cell(1, ZevWorkingCopy::TapA), QStringLiteral("1_A"));
    EXPECT_EQ(copy.cell(2, ZevWorkingCopy::ResistanceA), QStringLiteral("OVER"));
    EXPECT_EQ(copy.cell(0, ZevWorkingCopy::CompensatedA), QStringLiteral("---"));
    EXPECT_EQ(copy.cell(0, ZevWorkingCopy::TotalTime), QStringLiteral("00:00:00"));
    EXPECT_EQ(copy.cell(3, ZevWorkingCopy::TapA), QString());  // the closing rule's row shows nothing

    copy.FillCompensated({TkCopper, 75, 25}, QLocale::c());
    EXPECT_EQ(copy.cell(0, ZevWorkingCopy::CompensatedA), QStringLiteral("14.724 mOhm"));
    EXPECT_EQ(copy.cell(1, ZevWorkingCopy::CompensatedB), QString());  // OFF
    EXPECT_EQ(copy.cell(2, ZevWorkingCopy::CompensatedA), QString());  // OVER
    EXPECT_EQ(copy.header.CompensedTemp, QStringLiteral("75C"));
    EXPECT_EQ(copy.header.Temperature, QStringLiteral("25C"));
}

TEST(ZevReport, MaterialAndPreset)
{
    const std::pair<const char *, std::optional<double>> materials[] = {
        {"Copper (TK=234.5)", 234.5}, {"Alluminium (TK=225)", 225}, {"Cuivre (TK=234.5)", 234.5},
        {"Custom (TK=250)", 250},     {"Miedź (TK=234.5)", 234.5},  {"NAV", std::nullopt},
        {"", std::nullopt},           {"tk=3", std::nullopt},
    };
    for (const auto &[text, tk] : materials)
        EXPECT_EQ(ZevMaterialTk(QString::fromUtf8(text)), tk) << text;

    struct Case {
        const char *factor, *compensed, *temperature;
        bool show, apply;
        double ts, tm;
    };
    const Case cases[] = {
        {"Copper (TK=234.5)", "20C", "23.5C", true, true, 20, 23.5},
        {"NAV", "NAV", "21 C", false, false, 0, 0},          // uploaded file: nothing
        {"Copper (TK=234.5)", "", "21C", true, false, 0, 0},  // empty compensated temperature
        {"Copper (TK=234.5)", "75C", "", true, false, 0, 0},  // no temperature
        {"Copper (TK=234.5)", "75C", "-5C", true, true, 75, -5},  // below zero is a temperature
        {"Copper (TK=234.5)", "0C", "21C", true, true, 0, 21},
        {"NAV", "75C", "21C", true, true, 75, 21},            // no material line: Tk stays
    };
    for (const Case &c : cases) {
        const ZevCompensationPreset p = MakeZevCompensationPreset(
            QString::fromUtf8(c.factor), QString::fromUtf8(c.compensed), QString::fromUtf8(c.temperature));
        EXPECT_EQ(p.ShowCompensedTemp, c.show) << c.compensed;
        EXPECT_EQ(p.Apply, c.apply) << c.compensed << " " << c.temperature;
        if (p.Apply) {
            EXPECT_EQ(p.ComboText, QString::fromUtf8(c.factor));
            EXPECT_DOUBLE_EQ(p.Ts, c.ts);
            EXPECT_DOUBLE_EQ(p.Tm, c.tm);
        }
    }
}

TEST(ZevReport, RoundTripOfAnUploadedFile)
{
    // The instrument's files read and save the same in either code page.
    std::map<std::string, QByteArray> savedIn1252;
    for (const codepage::CodePage page : {codepage::CodePage::Windows1252, codepage::CodePage::Windows1250}) {
        SCOPED_TRACE(codepage::Name(page).toStdString());
        const codepage::Override system(page);
        QTemporaryDir dir;
        for (const char *name : {"1-17.zev", "2-18.zev"}) {
            const ZevReportData first = openFile(golden(name));
            ZevWorkingCopy copy;
            copy.Fill(first);
            copy.Compensation = QStringLiteral("Copper (TK=234.5)");
            copy.FillCompensated({TkCopper, 75, 21}, QLocale::c());
            const ZevReportData again = saveAndReopen(first, copy, dir.filePath(QLatin1String(name)));

            // The same taps, fields and header; the save changes the mode (empty)
            // and adds the compensation lines.
            ASSERT_EQ(again.TapCount, first.TapCount) << name;
            for (int i = 0; i < first.TapCount; ++i) {
                const ZevTapRow &a = first.TapColumns[i];
                const ZevTapRow &b = again.TapColumns[i];
                EXPECT_EQ(b.TapA, a.TapA) << name << i;
                EXPECT_EQ(b.WindingA, a.WindingA) << name << i;
                EXPECT_EQ(b.ResistanceA, a.ResistanceA) << name << i;
                EXPECT_EQ(b.TapB, a.TapB) << name << i;
                EXPECT_EQ(b.WindingB, a.WindingB) << name << i;
                EXPECT_EQ(b.ResistanceB, a.ResistanceB) << name << i;
                EXPECT_EQ(b.Current, a.Current) << name << i;
                EXPECT_EQ(b.Interval, a.Interval) << name << i;
                EXPECT_EQ(b.Total, a.Total) << name << i;
            }
            const ZevReportHeader &h1 = first.File.Header;
            const ZevReportHeader &h2 = again.File.Header;
            EXPECT_EQ(h2.DateTime, h1.DateTime);
            EXPECT_EQ(h2.Mode, QString());
            EXPECT_EQ(h2.Serial, h1.Serial);
            EXPECT_EQ(h2.Company, h1.Company);
            EXPECT_EQ(h2.Notes, h1.Notes);
            EXPECT_EQ(h2.Temperature, QStringLiteral("21C"));  // rewritten by the compensation
            EXPECT_EQ(again.File.TempCompensationFactor, QStringLiteral("Copper (TK=234.5)"));
            EXPECT_EQ(again.File.CompensatedTemperature, QStringLiteral("75C"));
            EXPECT_EQ(again.ReportFileName, QLatin1String(name));

            // Saved again unchanged: the very same bytes.
            ZevWorkingCopy copy2;
            copy2.Fill(again);
            copy2.Compensation = again.File.TempCompensationFactor;
            copy2.header.CompensedTemp = again.File.CompensatedTemperature;
            const QString second = dir.filePath(QStringLiteral("second-") + QLatin1String(name));
            saveAndReopen(again, copy2, second);
            EXPECT_EQ(zevfixture::readBytes(second), zevfixture::readBytes(dir.filePath(QLatin1String(name))));
            if (page == codepage::CodePage::Windows1252)
                savedIn1252[name] = zevfixture::readBytes(second);
            else
                EXPECT_EQ(zevfixture::readBytes(second), savedIn1252[name]);
        }
    }
}

// A file an earlier save wrote, with every field in its place, saves again
// byte for byte: its resistances read back as they were written, those with
// "_" inside or an ohm unit after a text included.
TEST(ZevReport, AFileAnEarlierSaveWroteSavesAgainByteForByte)
{
    const auto tap = [](QStringList items) { return CFile::PlaceInPrintZones(QStringList{"-"} + items); };
    QStringList lines = {QString(88, QLatin1Char('-')),
                         QStringLiteral("ZEV Report"),
                         QStringLiteral("Date/Time:    12 May2023   09:05:42"),
                         QStringLiteral("Mode:         "),
                         QStringLiteral("Serial:       ZEV-0042"),
                         QStringLiteral("Company:      R\u00E9seau Nord"),
                         QStringLiteral("Station:      "),
                         QStringLiteral("Designation:  T1"),
                         QStringLiteral("Manufacturer: ACME"),
                         QStringLiteral("Operator:     A. N. Other"),
                         QStringLiteral("Temperature:  25C"),
                         QStringLiteral("Notes:        OLTC check"),
                         kRule,
                         zevfixture::headerLines()[13],
                         kRule};
    lines << tap({"1", "H1-H2", "12.345 mOhm", "1", "X1-X0", "1.234 mOhm", "1 A", "5", "00:00:00"})
          << tap({"1_A", "H2-H3", "OFF", "2", "X2-X0", "---", "10 A", "---", "---"})
          << tap({"2", "H3-H1", ",5 mOhm", "3", "X3-X0", "Error \u00B5Ohm", "5000 mA", "15", "00:01:30"})
          << tap({"3", "---", "x_y mOhm", "4", "---", "5 _x", "0 A", "0", "00:00:00"})
          << tap({"4", "H1-H2", "1,5 mOhm", "5", "X1-X0", "5e-999 mOhm", "0", "7", "01:00:00"})
          << tap({"5", "H1-H2", "OVER", "---", "X1-X0", "7", "1 A", "1", "00:00:01"})
          << tap({"6", "H1-H2", "x", "A1", "X1-X0", "inf", "100 mA", "2.5", "00:00:02"})
          << QString() << CFile::PlaceInPrintZones({"TEMP COMPENSATION FACTOR:", "Copper (TK=234.5)"})
          << CFile::PlaceInPrintZones({"TEMP COMPENSED:", "75C"});
    const QByteArray bytes = zevfixture::bytesOf(lines);
    const ZevReportData report = open(bytes);
    ASSERT_EQ(report.TapCount, 7);
    EXPECT_EQ(report.TapColumns[3].ResistanceA, QStringLiteral("x_y mOhm"));
    EXPECT_EQ(report.TapColumns[3].ResistanceB, QStringLiteral("5 _x"));
    ZevWorkingCopy copy;
    copy.Fill(report);
    copy.Compensation = report.File.TempCompensationFactor;
    copy.header.CompensedTemp = report.File.CompensatedTemperature;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("again.zev"));
    saveAndReopen(report, copy, path);
    EXPECT_EQ(zevfixture::readBytes(path), bytes);
}

// A header text typed in letters of the code page of the system's locale
// survives the save and the reopening; the letters another page lacks are
// the ones the save asks about.
TEST(ZevReport, TypedLettersOfTheSystemsCodePageSurviveSaveAndReopen)
{
    const QString typed = QStringLiteral("\u0141\u00F3d\u017A-\u017Beran\u0301");  // "Łódź-Żerań"
    QTemporaryDir dir;
    {
        const codepage::Override polish(codepage::CodePage::Windows1250);
        const ZevReportData first = openFile(golden("1-17.zev"));
        ZevWorkingCopy copy;
        copy.Fill(first);
        copy.header.Operator = QStringLiteral("\u0141\u00F3d\u017A-\u017Bera\u0144");
        copy.setCell(0, ZevWorkingCopy::TapA, QStringLiteral("\u0104 \u0119"));
        const QStringList lines = ZevSavedFileLines(copy.SavedReport(first));
        EXPECT_TRUE(codepage::CharactersOutside(lines.join(QLatin1Char('\n'))).isEmpty());
        const QString path = dir.filePath(QStringLiteral("pl.zev"));
        const ZevReportData again = saveAndReopen(first, copy, path);
        EXPECT_EQ(again.File.Header.Operator, QStringLiteral("\u0141\u00F3d\u017A-\u017Bera\u0144"));
        EXPECT_EQ(again.TapColumns[0].TapA, QStringLiteral("\u0104_\u0119"));
        EXPECT_TRUE(zevfixture::readBytes(path).contains("Operator:     \xA3\xF3" "d\x9F-\xAF" "era\xF1\r\n"));
    }
    const codepage::Override western(codepage::CodePage::Windows1252);
    const ZevReportData first = openFile(golden("1-17.zev"));
    ZevWorkingCopy copy;
    copy.Fill(first);
    copy.header.Operator = typed;
    EXPECT_EQ(codepage::CharactersOutside(ZevSavedFileLines(copy.SavedReport(first)).join(QLatin1Char('\n'))),
              (QStringList{QStringLiteral("\u0141"), QStringLiteral("\u017A"), QStringLiteral("\u017B"),
                           QStringLiteral("\u0301")}));
}

TEST(ZevReport, EditedCellsAreSavedAsShown)
{
    QTemporaryDir dir;
    const ZevReportData first = openFile(golden("1-17.zev"));
    ZevWorkingCopy copy;
    copy.Fill(first);
    copy.setCell(0, ZevWorkingCopy::ResistanceA, QStringLiteral(".5 mOhm"));
    copy.setCell(0, ZevWorkingCopy::WindingA, QStringLiteral("H1 H2"));  // blank inside
    copy.setCell(1, ZevWorkingCopy::TapB, QString());                     // emptied
    const ZevReportData again = saveAndReopen(first, copy, dir.filePath(QStringLiteral("e.zev")));
    ASSERT_EQ(again.TapCount, 3);
    EXPECT_EQ(again.TapColumns[0].ResistanceA, QStringLiteral("0.5 mOhm"));
    EXPECT_EQ(again.TapColumns[0].WindingA, QStringLiteral("H1_H2"));
    EXPECT_EQ(again.TapColumns[1].TapB, QStringLiteral("---"));
    EXPECT_EQ(again.TapColumns[1].WindingB, QStringLiteral("X2-X0"));  // later fields in place
    EXPECT_EQ(again.TapColumns[1].Current, QStringLiteral("1 A"));
}

TEST(ZevReport, ManyTapsKeepEveryTap)
{
    QTemporaryDir dir;
    for (int taps : {0, 1, 121, 122}) {
        const ZevReportData first = open(zevfixture::bytesOf(zevfixture::uploadedLines(taps)));
        EXPECT_EQ(first.TapCount, taps);
        EXPECT_FALSE(first.MoreTapsThanRows);
        ZevWorkingCopy copy;
        copy.Fill(first);
        const ZevReportData again =
            saveAndReopen(first, copy, dir.filePath(QStringLiteral("t%1.zev").arg(taps)));
        ASSERT_EQ(again.TapCount, taps);
        if (taps > 0) {
            EXPECT_EQ(again.TapColumns[taps - 1].TapA, QString::number(taps));
            EXPECT_EQ(again.TapColumns[taps - 1].Total, first.TapColumns[taps - 1].Total);
        }
    }
    const ZevReportData over = open(zevfixture::bytesOf(zevfixture::uploadedLines(123)));
    EXPECT_EQ(over.TapCount, 122);
    EXPECT_TRUE(over.MoreTapsThanRows);
}

TEST(ZevReport, BareCurrentKeepsIntervalAndTotalThroughSave)
{
    QTemporaryDir dir;
    QStringList lines = zevfixture::headerLines();
    lines << QStringLiteral("-             1             H1-H2         1.5 mOhm      1             X1-X0         "
                            "2.5 mOhm      5000          15sec         00:01:30")
          << kRule;
    const ZevReportData first = open(zevfixture::bytesOf(lines));
    ASSERT_EQ(first.TapCount, 1);
    EXPECT_EQ(first.TapColumns[0].Current, QStringLiteral("5000 mA"));
    EXPECT_EQ(first.TapColumns[0].Interval, 15.0);
    EXPECT_EQ(first.TapColumns[0].Total, QStringLiteral("00:01:30"));
    ZevWorkingCopy copy;
    copy.Fill(first);
    const ZevReportData again = saveAndReopen(first, copy, dir.filePath(QStringLiteral("b.zev")));
    EXPECT_EQ(again.TapColumns[0].Current, QStringLiteral("5000 mA"));
    EXPECT_EQ(again.TapColumns[0].Interval, 15.0);
    EXPECT_EQ(again.TapColumns[0].Total, QStringLiteral("00:01:30"));
}

TEST(ZevReport, DamagedBytesNeverBreakTheReader)
{
    // Bytes of a real file changed, cut and doubled at random places: the
    // reader, the split, the fill and the save's lines take any of them.
    const QByteArray original = zevfixture::readBytes(golden("2-18.zev"));
    ASSERT_FALSE(original.isEmpty());
    quint32 seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xffffff;
    };
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes = original;
        for (int k = 0, n = 1 + int(next() % 8); k < n; ++k) {
            const int at = int(next() % bytes.size());
            switch (next() % 4) {
            case 0: bytes[at] = char(next() & 0xff); break;
            case 1: bytes.insert(at, bytes.mid(at, int(next() % 40))); break;
            case 2: bytes.remove(at, int(next() % 40)); break;
            default: bytes.insert(at, ' '); break;
            }
            if (bytes.isEmpty())
                bytes = " ";
        }
        const ZevTestFileContent content = ReadZEVTestFile(bytes);
        const ZevReportData report = MakeZevReport(content, QStringLiteral("/d/x.zev"));
        ZevWorkingCopy copy;
        copy.Fill(report);
        copy.FillCompensated({TkCopper, 75, 20}, QLocale::c());
        EXPECT_LE(copy.TapCount, ZevReportRows);
        const QStringList lines = ZevSavedFileLines(copy.SavedReport(report));
        EXPECT_EQ(lines.size(), 15 + copy.TapCount + 3);
    }
}

// A resistance whose number a double cannot hold (an exponent out of range,
// as in a hand-edited or damaged file), that runs on into a comma, or that
// begins with no number at all but is followed by a resistance unit stays in
// its own column with its unit: the later fields keep their places, the
// compensated cell is empty and the V-graph leaves a gap there, as for any
// value that is no number. The save writes the value and unit as they stand,
// and saving the reopened file again writes the same bytes.
TEST(ZevReport, AResistanceThatIsNoNumberStaysInItsColumnWithItsUnit)
{
    const QString copper = QStringLiteral("Copper (TK=234.5)");
    const struct {
        const char *resistance;  // channel A's, as the file holds it
        const char *cell;        // as the report shows it
        const char *compensated;
        std::optional<double> ohm;
    } cases[] = {
        {"012.340 mOhm", "12.34 mOhm", "14.718 mOhm", 0.01234},
        {"5e-999 mOhm", "5e-999 mOhm", "", std::nullopt},
        {"5e+999 mOhm", "5e+999 mOhm", "", std::nullopt},
        {"5E-999mOhm", "5E-999 mOhm", "", std::nullopt},
        {"1,5 mOhm", "1,5 mOhm", "", std::nullopt},
        {"1e-3 Ohm", "0.001 Ohm", "0.001 Ohm", 0.001},
        {"1E3ohm", "1000 ohm", "1192.678 ohm", 1000.0},
        // no leading number, then a resistance unit
        {",5 mOhm", ",5 mOhm", "", std::nullopt},
        {"x mOhm", "x mOhm", "", std::nullopt},
        {"inf mOhm", "inf mOhm", "", std::nullopt},
        {"nan mOhm", "nan mOhm", "", std::nullopt},
        {"Error mOhm", "Error mOhm", "", std::nullopt},
        {"- mOhm", "- mOhm", "", std::nullopt},
        {"Error \xB5Ohm", "Error \xB5Ohm", "", std::nullopt},
        {"inf Ohm", "inf Ohm", "", std::nullopt},
        {"-- ohm", "-- ohm", "", std::nullopt},
        // an ohm unit in any letter case, with a prefix or plural, after a
        // text without number or after "---"
        {"x kOhm", "x kOhm", "", std::nullopt},
        {"x Ohms", "x Ohms", "", std::nullopt},
        {"x mohm", "x mohm", "", std::nullopt},
        {"--- mOhm", "--- mOhm", "", std::nullopt},
        {"n/a OHM", "n/a OHM", "", std::nullopt},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.resistance);
        QStringList lines = zevfixture::headerLines(QStringLiteral("25C"));
        lines << CFile::PlaceInPrintZones({"-", "1", "H1-H2", "010.000 mOhm", "1", "X1-X0", "1.234 mOhm", "1A",
                                           "0sec", "00:00:00"})
              << CFile::PlaceInPrintZones({"-", "2", "H1-H2", QString::fromLatin1(c.resistance), "2", "X1-X0",
                                           "2.5 mOhm", "1A", "7sec", "00:00:01"})
              << CFile::PlaceInPrintZones({"-", "3", "H1-H2", "011.000 mOhm", "3", "X1-X0", "3.5 mOhm", "1A",
                                           "0sec", "00:00:02"})
              << kRule;
        const ZevReportData report = open(zevfixture::bytesOf(lines));
        ASSERT_EQ(report.TapCount, 3);
        // Every column of both channels in place, the times kept.
        const auto expectRow = [&](const ZevTapRow &row) {
            EXPECT_EQ(row.TapA, QStringLiteral("2"));
            EXPECT_EQ(row.WindingA, QStringLiteral("H1-H2"));
            EXPECT_EQ(row.ResistanceA, QString::fromLatin1(c.cell));
            EXPECT_EQ(row.TapB, QStringLiteral("2"));
            EXPECT_EQ(row.WindingB, QStringLiteral("X1-X0"));
            EXPECT_EQ(row.ResistanceB, QStringLiteral("2.5 mOhm"));
            EXPECT_EQ(row.Current, QStringLiteral("1 A"));
            EXPECT_EQ(row.Interval, 7.0);
            EXPECT_EQ(row.Total, QStringLiteral("00:00:01"));
        };
        expectRow(report.TapColumns[1]);

        ZevWorkingCopy copy;
        copy.Fill(report);
        copy.Compensation = copper;
        EXPECT_TRUE(copy.FillCompensated({TkCopper, 75, 25}, QLocale::c()));
        EXPECT_EQ(copy.cell(1, ZevWorkingCopy::CompensatedA), QString::fromLatin1(c.compensated));
        EXPECT_EQ(copy.cell(1, ZevWorkingCopy::CompensatedB), QStringLiteral("2.982 mOhm"));

        // The V-graph of channel A: the row's point, or a gap between two runs.
        const auto ohms = copy.ChannelOhms(ZevWorkingCopy::Channel::A);
        ASSERT_EQ(ohms.size(), 3u);
        ASSERT_EQ(bool(ohms[1]), bool(c.ohm));
        if (c.ohm) {
            EXPECT_DOUBLE_EQ(*ohms[1], *c.ohm);
        }
        const ZevVGraphData graph = MakeZevVGraphData(ohms);
        EXPECT_EQ(graph.Runs.size(), c.ohm ? 1u : 2u);
        EXPECT_EQ(graph.XMin, 1);
        EXPECT_EQ(graph.XMax, 3);

        // Saved and opened again: the same row, the value and unit as they stood.
        const QString path = dir.filePath(QStringLiteral("saved.zev"));
        const ZevReportData again = saveAndReopen(report, copy, path);
        ASSERT_EQ(again.TapCount, 3);
        expectRow(again.TapColumns[1]);
        EXPECT_EQ(again.TapColumns[2].TapA, QStringLiteral("3"));

        ZevWorkingCopy copy2;
        copy2.Fill(again);
        copy2.Compensation = again.File.TempCompensationFactor;
        copy2.header.CompensedTemp = again.File.CompensatedTemperature;
        const QString second = dir.filePath(QStringLiteral("second.zev"));
        saveAndReopen(again, copy2, second);
        EXPECT_EQ(zevfixture::readBytes(second), zevfixture::readBytes(path));
    }
}

// Whatever a resistance cell holds, typed beside whatever its neighbours hold,
// the saved file reopens with every column where it was, and saving the
// reopened report again writes the very same bytes. A resistance that would
// read back as another field list is written with "_" for its blanks (as a
// tap or winding is), closed by a final "_" where a neighbour would still
// read as its unit.
TEST(ZevReport, ATypedResistanceKeepsItsRowThroughSaveAndReopen)
{
    const struct {
        const char *resistanceA, *tapB, *resistanceB;  // typed into row 1
        const char *shownA, *shownB;                    // the reopened row shows
    } cases[] = {
        {"x kOhm", "2", "x Ohms", "x kOhm", "x Ohms"},
        {"x mohm", "2", "--- mOhm", "x mohm", "--- mOhm"},
        {"OFF mOhm", "2", "5 5 mOhm", "OFF_mOhm", "5_5_mOhm"},
        {"OVER kOhm", "2", "x 1 y", "OVER_kOhm", "x_1_y"},
        // a lone number before a tap that reads like a unit
        {"5", "mOhm", "7", "5_", "7"},
        {"5", "A", "1e3", "5_", "1000"},
        // an empty cell, "OFF" and a text before a tap named like an ohm unit
        {"", "Ohm", "", "---_", "---"},
        {"OFF", "mOhm", "OFF", "OFF", "OFF"},
        {"x", "kOhm", " x ", "x_", "x"},
        {"x y", "ohm", "--- Ohm", "x_y_", "--- Ohm"},
        // blanks around and inside; a unit against its number
        {"7.50   mOhm", "2", "12.3mOhm", "7.5 mOhm", "12.3 mOhm"},
        {"1E3ohm", "2", "5 ", "1000 ohm", "5"},
        {"a\nb", "2", "x\r\ny 2 mOhm", "a_b", "x__y_2_mOhm"},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.resistanceA) + " | " + c.tapB + " | " + c.resistanceB);
        const ZevReportData first = openFile(golden("1-17.zev"));
        ZevWorkingCopy copy;
        copy.Fill(first);
        copy.setCell(1, ZevWorkingCopy::ResistanceA, QString::fromUtf8(c.resistanceA));
        copy.setCell(1, ZevWorkingCopy::TapB, QString::fromUtf8(c.tapB));
        copy.setCell(1, ZevWorkingCopy::ResistanceB, QString::fromUtf8(c.resistanceB));
        copy.FillCompensated({TkCopper, 75, 25}, QLocale::c());
        const QString path = dir.filePath(QStringLiteral("typed.zev"));
        const ZevReportData again = saveAndReopen(first, copy, path);

        ASSERT_EQ(again.TapCount, 3);
        const ZevTapRow &was = first.TapColumns[1];
        const ZevTapRow &row = again.TapColumns[1];
        EXPECT_EQ(row.TapA, was.TapA);
        EXPECT_EQ(row.WindingA, was.WindingA);
        EXPECT_EQ(row.ResistanceA, QString::fromUtf8(c.shownA));
        EXPECT_EQ(row.TapB, QString::fromUtf8(c.tapB));
        EXPECT_EQ(row.WindingB, was.WindingB);
        EXPECT_EQ(row.ResistanceB, QString::fromUtf8(c.shownB));
        EXPECT_EQ(row.Current, was.Current);
        EXPECT_EQ(row.Interval, was.Interval);
        EXPECT_EQ(row.Total, was.Total);
        EXPECT_EQ(again.TapColumns[2].TapA, first.TapColumns[2].TapA);
        EXPECT_EQ(again.TapColumns[2].ResistanceB, first.TapColumns[2].ResistanceB);

        // The compensated cells and the V-graph as before the save: a text
        // written with "_" is no more (and no less) a measurement than typed.
        ZevWorkingCopy copy2;
        copy2.Fill(again);
        copy2.FillCompensated({TkCopper, 75, 25}, QLocale::c());
        EXPECT_EQ(copy2.cell(1, ZevWorkingCopy::CompensatedA), copy.cell(1, ZevWorkingCopy::CompensatedA));
        EXPECT_EQ(copy2.cell(1, ZevWorkingCopy::CompensatedB), copy.cell(1, ZevWorkingCopy::CompensatedB));
        EXPECT_EQ(copy2.ChannelOhms(ZevWorkingCopy::Channel::A), copy.ChannelOhms(ZevWorkingCopy::Channel::A));
        EXPECT_EQ(copy2.ChannelOhms(ZevWorkingCopy::Channel::B), copy.ChannelOhms(ZevWorkingCopy::Channel::B));

        copy2.Compensation = again.File.TempCompensationFactor;
        copy2.header.CompensedTemp = again.File.CompensatedTemperature;
        const QString second = dir.filePath(QStringLiteral("second.zev"));
        saveAndReopen(again, copy2, second);
        EXPECT_EQ(zevfixture::readBytes(second), zevfixture::readBytes(path));
    }
}
