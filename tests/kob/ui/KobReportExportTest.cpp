// The workbook export through the main window's commands: which file's data
// goes into the workbook, and what the status bar says afterwards.

#include "KobReportFixture.h"
#include "ZipEntries.h"

#include <QDir>
#include <QMessageBox>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <string>

using namespace kobtest;

namespace {

// Cell name -> text of an inline string or the number as stored, for every
// cell of the workbook's first sheet.
std::map<std::string, std::string> sheetValues(const QString &workbook)
{
    std::map<std::string, std::string> cells;
    const auto entries = testenv::ReadZipEntries(workbook);
    const auto sheet = entries.find("xl/worksheets/sheet1.xml");
    if (sheet == entries.end())
        return cells;
    pugi::xml_document doc;
    if (!doc.load_buffer(sheet->second.data(), sheet->second.size(), pugi::parse_default | pugi::parse_ws_pcdata))
        return cells;
    for (pugi::xml_node row : doc.child("worksheet").child("sheetData").children("row"))
        for (pugi::xml_node c : row.children("c"))
            cells[c.attribute("r").value()] =
                c.child("is") ? c.child("is").child("t").text().get() : c.child_value("v");
    return cells;
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

class KobReportExport : public KobReportWindow {
protected:
    QString status(const char *key) const { return GetLangText(QString::fromLatin1(key)); }
};

} // namespace

TEST_F(KobReportExport, MainMenuExportsTheChosenFileOnlyAndTheWindowItsOwn)
{
    // On screen: CT-1 with three taps, compensated to 75 °C in copper.
    const QString shown = writeFile(QStringLiteral("shown.txt"),
                                    kobFile({{QStringLiteral("X1-X2"), "", "30.00", "", "1.25000", 3},
                                             {QStringLiteral("X1-X3"), "", "35.00", "", "1.50000", 3},
                                             {QStringLiteral("X2-X4"), "", "", "", "0.41230", 3}}));
    open(shown);
    frmKOBCondensedReport &w = report();
    compensateTo("75");
    ASSERT_FALSE(w.lbWindingCompTest[1]->text().isEmpty());

    // The main menu's export of another file of one tap: none of the rows,
    // the compensation or the insulation on screen goes with it.
    prompts.queueOpenFile(writeFile(QStringLiteral("other.txt"),
                                    kobFile({{QStringLiteral("X4-X5"), "", "", "", "0.50000", 3}}, QStringLiteral("CT-2"))));
    prompts.queueButton(QMessageBox::Yes);
    prompts.queueSaveFile(dir.filePath(QStringLiteral("other.xlsx")));
    main->mnExcel_Click();
    EXPECT_EQ(main->statusText(), status("frmMain.stBar1.Panels.Text.ConversionComplet"));
    auto cells = sheetValues(dir.filePath(QStringLiteral("other.xlsx")));
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells["D3"], "other.txt");
    EXPECT_EQ(cells["D6"], "CT-2");
    EXPECT_EQ(cells["K10"], "IEEE 30");
    EXPECT_EQ(cells["K11"], "");
    EXPECT_EQ(cells["C15"], "X4-X5");
    EXPECT_EQ(cells["K15"], "0.50000");
    EXPECT_EQ(cells["L15"], "");
    EXPECT_EQ(cells["M15"], "");
    EXPECT_EQ(cells["M14"], utf8(GetLangText(QStringLiteral("frmKOBCondensedReport.txtInsulationRes.Text"))));
    EXPECT_EQ(cells["C16"], "");
    EXPECT_EQ(cells["C17"], "");
    EXPECT_EQ(cells["P22"], "1");   // X4-X5 currents, mA
    EXPECT_EQ(cells["R23"], "30");  // X4-X5 voltages
    // No X1-X2 curve in this file: its table holds the filler.
    EXPECT_DOUBLE_EQ(QByteArray::fromStdString(cells["P4"]).toDouble(), KobCurveFiller);
    // The report on screen is left as it was.
    EXPECT_EQ(shownReport().KobReportHeader.CTSerialNumber, QStringLiteral("CT-1"));
    EXPECT_EQ(w.lbTapTest[3]->text(), QStringLiteral("X2-X4"));

    // The window's own export: the file it shows (not the one chosen since),
    // with the compensation it shows.
    prompts.queueButton(QMessageBox::Yes);
    prompts.queueSaveFile(dir.filePath(QStringLiteral("shown.xlsx")));
    w.mnExcel->trigger();
    EXPECT_EQ(main->statusText(), status("frmMain.stBar1.Panels.Text.ConversionComplet"));
    cells = sheetValues(dir.filePath(QStringLiteral("shown.xlsx")));
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells["D3"], "shown.txt");
    EXPECT_EQ(cells["D6"], "CT-1");
    EXPECT_EQ(cells["C15"], "X1-X2");
    EXPECT_EQ(cells["C16"], "X1-X3");
    EXPECT_EQ(cells["C17"], "X2-X4");
    EXPECT_EQ(cells["C18"], "");
    EXPECT_EQ(cells["D16"], "35.00");
    EXPECT_EQ(cells["K11"], utf8(w.cbCompensation->currentText()));
    EXPECT_EQ(cells["L15"], utf8(w.lbWindingCompTest[1]->text()));
    EXPECT_EQ(cells["L17"], utf8(w.lbWindingCompTest[3]->text()));
    EXPECT_EQ(cells["M14"], utf8(w.lbInsulationResistanceTest[0]->text()));
    EXPECT_EQ(cells["M15"], utf8(w.lbInsulationResistanceTest[1]->text()));
    EXPECT_EQ(cells["P4"], "1");
    EXPECT_EQ(cells["P5"], "10");
}

TEST_F(KobReportExport, StatusBarSaysWhatHappened)
{
    const QString path = writeFile(QStringLiteral("s.txt"), kobFile({{QStringLiteral("X1-X2"), "", "", "", "1.00000", 3}}));
    const QDir out(dir.path());

    main->setStatusText(QStringLiteral("before"));
    main->mnExcel_Click();  // open dialog cancelled: nothing happens
    EXPECT_EQ(main->statusText(), QStringLiteral("before"));

    prompts.queueOpenFile(path);
    prompts.queueButton(QMessageBox::No);
    main->mnExcel_Click();
    EXPECT_EQ(main->statusText(), status("frmMain.stBar1.Panels.Text.ExcelNotSaved"));
    EXPECT_TRUE(out.entryList({QStringLiteral("*.xlsx")}, QDir::Files).isEmpty());

    // Yes, then the save dialog cancelled.
    prompts.queueOpenFile(path);
    prompts.queueButton(QMessageBox::Yes);
    main->mnExcel_Click();
    EXPECT_EQ(main->statusText(), status("frmMain.stBar1.Panels.Text.ExcelNotSaved"));

    // A target that cannot be written: a message, and no success claimed.
    prompts.clear();
    prompts.queueOpenFile(path);
    prompts.queueButton(QMessageBox::Yes);
    prompts.queueSaveFile(dir.filePath(QStringLiteral("no/such/folder/r.xlsx")));
    main->mnExcel_Click();
    EXPECT_EQ(main->statusText(), status("frmMain.stBar1.Panels.Text.ExcelFailed"));
    ASSERT_EQ(prompts.messages().size(), 2);  // the question, then the failure
    EXPECT_TRUE(prompts.messages()[1].contains(QStringLiteral("r.xlsx")));

    // A file gone since it was chosen: named, and no success claimed.
    prompts.clear();
    prompts.queueOpenFile(dir.filePath(QStringLiteral("gone.txt")));
    main->mnExcel_Click();
    EXPECT_EQ(main->statusText(), status("frmMain.stBar1.Panels.Text.ExcelFailed"));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].contains(QStringLiteral("gone.txt")));

    // No template in the program folder: said before anything is asked.
    QTemporaryDir empty;
    platform::setProgramFolder(empty.path());
    prompts.clear();
    prompts.queueOpenFile(path);
    main->mnExcel_Click();
    EXPECT_EQ(main->statusText(), status("frmMain.stBar1.Panels.Text.ExcelFailed"));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].contains(QStringLiteral("TMP2.xlsx")));
}

TEST_F(KobReportExport, QuestionsAreAskedOverTheWindowTheCommandCameFrom)
{
    const QString shown = writeFile(QStringLiteral("shown.txt"),
                                    kobFile({{QStringLiteral("X1-X2"), "", "30.00", "", "1.25000", 3}}));
    open(shown);
    frmKOBCondensedReport &w = report();

    // The report window's Excel: the save question and the save dialog are
    // the report's, so the main window never comes in front of it.
    prompts.clear();
    prompts.queueButton(QMessageBox::Yes);
    prompts.queueSaveFile(dir.filePath(QStringLiteral("window.xlsx")));
    w.mnExcel->trigger();
    ASSERT_EQ(prompts.asked().size(), 2);
    for (const platform::RecordedPrompt &asked : prompts.asked())
        EXPECT_EQ(asked.parent.data(), &w) << asked.text.toStdString();

    // The shown file gone: the failure is told over the report window too.
    ASSERT_TRUE(QFile::remove(shown));
    prompts.clear();
    w.mnExcel->trigger();
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.asked()[0].parent.data(), &w);

    // The main menu's Excel: over the main window.
    prompts.clear();
    prompts.queueOpenFile(writeFile(QStringLiteral("other.txt"), kobFile({{QStringLiteral("X4-X5"), "", "", "", "", 3}})));
    prompts.queueButton(QMessageBox::No);
    main->mnExcel_Click();
    ASSERT_EQ(prompts.asked().size(), 2);
    EXPECT_EQ(prompts.asked()[1].kind, platform::RecordedPrompt::Kind::Message);
    EXPECT_EQ(prompts.asked()[1].parent.data(), main.get());
}
