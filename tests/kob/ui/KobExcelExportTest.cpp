/*
 * Tests the KOB Excel export from outcome to status key down to the bytes of the saved workbook.
 * The first test checks each listed outcome's status key and that every status and message key has
 * text in the en, fr and polish language files. The fixture builds a temporary program folder
 * holding fr.lng and both templates and points LangFilePath at that fr.lng, then each flow test
 * queues scripted answers (question button, save path, replace button) that the export takes in
 * order. The saved workbook is compared part by part with the template, its first sheet is parsed
 * into cells by readSheet, and it is read again through openpyxl when a python with it exists.
 * Further tests cover No and Cancel, a missing or damaged template, an unloadable workbook module,
 * failed saves with ENOSPC injected at each write step, suffix adding with replace confirmation,
 * and that the generator rebuilds the shipped templates byte for byte.
 */
#include "QStringPrint.h"
#include "TestEnvironment.h"
#include "ZipEntries.h"
#include "../KobExcelSample.h"
#include "kob/ui/KobExcelExport.h"
#include "platform/ProgramFolder.h"
#include "platform/SafeFileWriter.h"
#include "platform/WorkbookModule.h"
#include "ScriptedPrompts.h"
#include "shell/LanguageFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <limits>
#include <map>
#include <set>


using namespace kob;
using namespace kob::sample;
using platform::RecordedPrompt;
using platform::ScriptedPrompts;
using Outcome = KobExcelExportResult::Outcome;

TEST(KobExcelExportResult, StatusSaysWhatHappened)
{
    // Cancelled shares NotSaved's key, and the three failure outcomes share ExcelFailed, so the
    // status bar cannot tell those apart.
    const std::pair<Outcome, const char *> cases[] = {
        {Outcome::Saved, "frmMain.stBar1.Panels.Text.ConversionComplet"},
        {Outcome::NotSaved, "frmMain.stBar1.Panels.Text.ExcelNotSaved"},
        {Outcome::Cancelled, "frmMain.stBar1.Panels.Text.ExcelNotSaved"},
        {Outcome::NoTemplate, "frmMain.stBar1.Panels.Text.ExcelFailed"},
        {Outcome::TemplateUnusable, "frmMain.stBar1.Panels.Text.ExcelFailed"},
        {Outcome::SaveFailed, "frmMain.stBar1.Panels.Text.ExcelFailed"},
    };
    for (const auto &[outcome, key] : cases) {
        KobExcelExportResult r;
        r.outcome = outcome;
        EXPECT_EQ(r.statusKey(), QString::fromLatin1(key));
    }
    // Every status and message key has a text in each language file.
    for (const char *file : {"en.lng", "fr.lng", "polish.lng"}) {
        // The language files are read from the build's binary folder, not from the fixture's
        // temporary program folder.
        const QString path = QDir(testenv::binFolder()).filePath(QString::fromLatin1(file));
        for (const char *key : {"frmMain.stBar1.Panels.Text.ConversionComplet", "frmMain.stBar1.Panels.Text.ExcelNotSaved",
                                "frmMain.stBar1.Panels.Text.ExcelFailed", "fncExcelReport.MessageBox_NoTemplate.Caption",
                                "fncExcelReport.MessageBox_TemplateUnusable.Caption",
                                "fncExcelReport.MessageBox_Replace.Caption",
                                "fncExcelReport.MessageBox_SaveFailed.Caption"})
            EXPECT_FALSE(ReadLangFileValue(QString::fromLatin1(key), path).isEmpty()) << file << " " << key;
    }
}

// ---------------------------------------------------------------------------
// The whole export on the built templates.

namespace {

// One worksheet cell as found in the XML: the style index from attribute s, the type from t (such
// as "inlineStr"), and its text.
struct SheetCell {
    std::string style;
    std::string type;
    std::string value;  // text of an inline string, or the number text
};

// Keyed by cell reference such as "D3"; an unparsable sheet gives an empty map. The tests read it
// with operator[], so an absent cell reads as an empty SheetCell, the same as a cell with no
// value.
std::map<std::string, SheetCell> readSheet(const std::string &xml)
{
    std::map<std::string, SheetCell> cells;
    pugi::xml_document doc;
    // parse_ws_pcdata keeps text nodes made only of whitespace, so such a cell yields its spaces
    // instead of an empty value.
    if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata))
        return cells;
    // Inline strings hold their text under is/t and other cells under v; a shared-string cell
    // would give its index, not its text.
    for (pugi::xml_node row : doc.child("worksheet").child("sheetData").children("row"))
        for (pugi::xml_node c : row.children("c"))
            cells[c.attribute("r").value()] = {c.attribute("s").value(), c.attribute("t").value(),
                                               c.child("is") ? c.child("is").child("t").text().get()
                                                             : c.child_value("v")};
    return cells;
}

class KobExcelExportFlow : public ::testing::Test {
protected:
    // The files are copies, so a test may delete or damage them without touching the build output.
    // Pointing LangFilePath at fr.lng is why the expected template is TMP2-fr.xlsx. A failed copy
    // aborts the test.
    void SetUp() override
    {
        m_savedLang = LangFilePath;
        platform::setProgramFolder(m_program.path());
        for (const char *name : {"fr.lng", "TMP2-fr.xlsx", "TMP2.xlsx"})
            ASSERT_TRUE(QFile::copy(QDir(testenv::binFolder()).filePath(QString::fromLatin1(name)),
                                    program(QString::fromLatin1(name))))
                << name << " (built beside the executable)";
        LangFilePath = program("fr.lng");
    }
    void TearDown() override
    {
        // Clears the program folder before QTemporaryDir deletes it and restores the language
        // path, so later tests see neither.
        platform::setProgramFolder(QString());
        LangFilePath = m_savedLang;
    }
    QString program(const QString &name) const { return QDir(m_program.path()).filePath(name); }
    QString out(const QString &name) const { return QDir(m_out.path()).filePath(name); }

    // m_program stands in as the program folder; m_out receives the saves and is checked for
    // leftover files.
    QTemporaryDir m_program, m_out;
    QString m_savedLang;
};

// A file that cannot be opened reads as empty bytes.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The python interpreter that has openpyxl, if any.
QString openpyxlPython()
{
    // Tries python3 on PATH and then /usr/bin/python3; a candidate that fails to start makes
    // waitForFinished return false and the next one is tried. An empty result means none can
    // import openpyxl.
    for (const QString &candidate : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        QProcess p;
        p.start(candidate, {"-c", "import openpyxl"});
        if (p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return candidate;
    }
    return QString();
}

} // namespace

TEST_F(KobExcelExportFlow, SavedWorkbookHoldsTheReportAndKeepsTheTemplate)
{
    // Answers are taken in queue order: Yes to the save question, then this path from the save
    // dialog.
    ScriptedPrompts prompts;
    prompts.queueButton(QMessageBox::Yes);
    prompts.queueSaveFile(out("report.xlsx"));
    const KobExcelExportInput in = sampleInput();
    const KobExcelExportResult result = ExportKOBReportToExcel(in);

    ASSERT_EQ(result.outcome, Outcome::Saved) << result.error.toStdString();
    EXPECT_EQ(result.templatePath, program("TMP2-fr.xlsx"));  // the language's own template
    EXPECT_EQ(result.savedPath, out("report.xlsx"));
    EXPECT_EQ(result.statusKey(), "frmMain.stBar1.Panels.Text.ConversionComplet");

    // The question, then the save dialog; nothing else.
    ASSERT_EQ(prompts.asked().size(), 2);
    const RecordedPrompt &question = prompts.asked()[0];
    EXPECT_EQ(question.kind, RecordedPrompt::Kind::Message);
    EXPECT_EQ(question.text, "Convertion completed, save files?");
    EXPECT_EQ(question.title, "Saving Repport");
    EXPECT_EQ(question.icon, platform::PromptIcon::None);
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    const RecordedPrompt &dialog = prompts.asked()[1];
    EXPECT_EQ(dialog.kind, RecordedPrompt::Kind::SaveFile);
    EXPECT_EQ(dialog.file.title, "Rapport KOB");
    EXPECT_EQ(dialog.file.defaultSuffix, "xlsx");
    // The proposed name is D3's file name "1-SN1234_A.txt" with xlsx in place of txt.
    EXPECT_EQ(dialog.file.fileName, "1-SN1234_A.xlsx");
    EXPECT_EQ(dialog.file.startFolder, "/reports");

    // Every part but the first worksheet is the template's.
    const auto before = testenv::ReadZipEntries(program("TMP2-fr.xlsx"));
    // Not const: the comparison below uses operator[].
    auto after = testenv::ReadZipEntries(out("report.xlsx"));
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(after.size(), before.size());
    std::set<std::string> changed;
    for (const auto &[name, data] : before)
        if (after[name] != data)
            changed.insert(name);
    // Only sheet1.xml differs; shared strings, styles and chart parts come through unchanged,
    // which is why written text goes inline.
    EXPECT_EQ(changed, std::set<std::string>{"xl/worksheets/sheet1.xml"});
    EXPECT_EQ(testenv::ZipEntryNames(out("report.xlsx")), testenv::ZipEntryNames(program("TMP2-fr.xlsx")));

    auto tpl = readSheet(before.at("xl/worksheets/sheet1.xml"));
    auto sheet = readSheet(after["xl/worksheets/sheet1.xml"]);
    // Header.
    const std::pair<const char *, const char *> texts[] = {
        {"D3", "1-SN1234_A.txt"}, {"D4", "Réseau Nord"}, {"D6", "00123"}, {"D7", "23.5 °C"},
        {"D10", "C400"}, {"C12", "Line one\nLine two end"}, {"K3", "5 Jan. 2023   14:32:10"},
        {"K7", "KOB1234"}, {"K10", "IEEE 30"}, {"K11", "Copper (TK=234.5)"},
        // Tap rows 15 to 18 (window row 4 hidden), the insulation heading.
        {"C15", "X1-X2"}, {"G15", "1200:5"}, {"M15", "5000000 ohm "}, {"M14", "Insulation 1000 V"},
        {"C16", "X1-X3"}, {"C17", "X1-X4"}, {"C18", "X2-X5"}, {"I18", "-.2"}, {"L18", "1.262 ohm"},
    };
    // Every listed cell must be an inline string, number-like ones such as D6 "00123" and I18
    // "-.2" included, so leading zeros and the text as given survive.
    for (const auto &[cell, text] : texts) {
        EXPECT_EQ(sheet[cell].type, "inlineStr") << cell;
        EXPECT_EQ(sheet[cell].value, text) << cell;
    }
    // Through operator[] an absent cell and a cell without a value both give "".
    EXPECT_EQ(sheet["K9"].value, "");   // empty position: no value
    EXPECT_EQ(sheet["C19"].value, "");  // rows 19 to 24 stay as in the template
    EXPECT_EQ(sheet["M24"].style, tpl["M24"].style);
    // Curves.
    EXPECT_EQ(sheet["P4"].value, "15.625");
    EXPECT_EQ(sheet["Q4"].value, "1500");
    EXPECT_EQ(sheet["P5"].value, "123.5");
    EXPECT_EQ(sheet["EE5"].value, "10.25");
    EXPECT_EQ(sheet["EE16"].value, "36000");
    // "1e-04" is the number text as stored; openpyxl reads it below as 0.0001.
    EXPECT_EQ(sheet["P23"].value, "1e-04");
    // EF lies past EE, the last curve column, so nothing is written there.
    EXPECT_EQ(sheet["EF4"].value, "");
    // Captions untouched; every written cell keeps the template's style.
    EXPECT_EQ(sheet["B3"].value, tpl["B3"].value);
    // Guards the equality above from passing on two empty strings.
    EXPECT_FALSE(tpl["B3"].value.empty());
    // Each cell the export writes for this input must already carry a style in the template and
    // keep it.
    for (const KobExcelCell &c : KobExcelCells(in)) {
        const std::string name = c.cell.toStdString();
        ASSERT_TRUE(tpl.count(name)) << name << " has no format in the template";
        EXPECT_EQ(sheet[name].style, tpl[name].style) << name;
    }

    // An independent reader sees the same workbook.
    const QString python = openpyxlPython();
    // Marks the rest of the test skipped, not failed, when no such python exists.
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with openpyxl is not available";
    QProcess p;
    // The script opens the workbook passed as sys.argv[1] and prints the listed cells as JSON:
    // numbers as numbers, empty cells as null.
    p.start(python, {"-c",
                     "import json, sys, openpyxl\n"
                     "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                     "cells = ['D3','D4','D6','C12','K3','K11','M14','C15','M15','C18','I18','C19',"
                     "'P4','Q4','EE5','EE16','P23','O4','P3','EE3']\n"
                     "print(json.dumps({c: ws[c].value for c in cells}))\n",
                     out("report.xlsx")});
    ASSERT_TRUE(p.waitForFinished(-1));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    EXPECT_EQ(o["D3"].toString(), "1-SN1234_A.txt");
    EXPECT_EQ(o["D4"].toString(), QString::fromUtf8("Réseau Nord"));
    EXPECT_EQ(o["D6"].toString(), "00123");
    EXPECT_EQ(o["C12"].toString(), "Line one\nLine two end");
    EXPECT_EQ(o["K3"].toString(), "5 Jan. 2023   14:32:10");
    EXPECT_EQ(o["K11"].toString(), "Copper (TK=234.5)");
    EXPECT_EQ(o["M14"].toString(), "Insulation 1000 V");
    EXPECT_EQ(o["C15"].toString(), "X1-X2");
    EXPECT_EQ(o["M15"].toString(), "5000000 ohm ");
    EXPECT_EQ(o["C18"].toString(), "X2-X5");
    EXPECT_EQ(o["I18"].toString(), "-.2");
    // Row 19 was left as in the template, so openpyxl sees no value.
    EXPECT_TRUE(o["C19"].isNull());
    EXPECT_EQ(o["P4"].toDouble(), 15.625);
    EXPECT_EQ(o["Q4"].toDouble(), 1500.0);
    EXPECT_EQ(o["EE5"].toDouble(), 10.25);
    EXPECT_EQ(o["EE16"].toDouble(), 36000.0);
    EXPECT_EQ(o["P23"].toDouble(), 0.0001);
    EXPECT_EQ(o["O4"].toString(), "X1-X2 I (mA)");
    // The headings P3 to EE3 run 1 to 120: P is column 16 and EE column 135, and 135 - 16 + 1 =
    // 120.
    EXPECT_EQ(o["P3"].toDouble(), 1.0);
    EXPECT_EQ(o["EE3"].toDouble(), 120.0);
}

TEST_F(KobExcelExportFlow, NoOrCancelWritesNothing)
{
    {
        ScriptedPrompts prompts;
        prompts.queueButton(QMessageBox::No);
        // No ends the export after the question: NotSaved, with no dialog.
        const auto result = ExportKOBReportToExcel(sampleInput());
        EXPECT_EQ(result.outcome, Outcome::NotSaved);
        EXPECT_EQ(result.statusKey(), "frmMain.stBar1.Panels.Text.ExcelNotSaved");
        EXPECT_EQ(prompts.asked().size(), 1);  // no save dialog
    }
    {
        ScriptedPrompts prompts;
        prompts.queueButton(QMessageBox::Yes);  // then the dialog is cancelled
        const auto result = ExportKOBReportToExcel(sampleInput());
        // Cancelled carries the same status key as NotSaved, per the table in the first test.
        EXPECT_EQ(result.outcome, Outcome::Cancelled);
        EXPECT_EQ(prompts.asked().size(), 2);
    }
    // Neither run left a file in the output folder.
    EXPECT_TRUE(QDir(m_out.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(KobExcelExportFlow, MissingTemplateIsToldBeforeAnythingElse)
{
    // Both the language's template and the plain one are gone.
    QFile::remove(program("TMP2-fr.xlsx"));
    QFile::remove(program("TMP2.xlsx"));
    ScriptedPrompts prompts;
    prompts.queueButton(QMessageBox::Yes);
    prompts.queueSaveFile(out("report.xlsx"));
    const auto result = ExportKOBReportToExcel(sampleInput());
    EXPECT_EQ(result.outcome, Outcome::NoTemplate);
    EXPECT_EQ(result.statusKey(), "frmMain.stBar1.Panels.Text.ExcelFailed");
    // Only the warning appears; the queued Yes and save path are never taken.
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].icon, platform::PromptIcon::Warning);
    EXPECT_TRUE(prompts.asked()[0].text.startsWith(QString::fromUtf8("Aucun modèle Excel")))
        << prompts.asked()[0].text.toStdString();
    // The message ends with the plain template's path.
    EXPECT_TRUE(prompts.asked()[0].text.endsWith(program("TMP2.xlsx")));
    EXPECT_FALSE(QFile::exists(out("report.xlsx")));

    // Only the plain template: it is used.
    ASSERT_TRUE(QFile::copy(QDir(testenv::binFolder()).filePath("TMP2.xlsx"), program("TMP2.xlsx")));
    ScriptedPrompts again;
    again.queueButton(QMessageBox::No);
    // With only the plain template present it is chosen; templatePath is reported even though No
    // ends the run.
    EXPECT_EQ(ExportKOBReportToExcel(sampleInput()).templatePath, program("TMP2.xlsx"));
}

TEST_F(KobExcelExportFlow, DamagedTemplateIsToldAndNothingIsAsked)
{
    QFile damaged(program("TMP2-fr.xlsx"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The bytes start with a zip entry signature, but the rest is no archive.
    damaged.write("PK\x03\x04 not really a workbook");
    damaged.close();
    // Nothing is queued: the only prompt must be the error, so the template is checked before the
    // question.
    ScriptedPrompts prompts;
    const auto result = ExportKOBReportToExcel(sampleInput());
    EXPECT_EQ(result.outcome, Outcome::TemplateUnusable);
    EXPECT_FALSE(result.error.isEmpty());
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_TRUE(prompts.asked()[0].text.startsWith(QString::fromUtf8("Le modèle Excel est inutilisable")));
}

TEST_F(KobExcelExportFlow, AWorkbookModuleThatCannotBeLoadedIsToldAsAnUnusableTemplate)
{
    // For this scope the workbook module is looked for at a path in the program folder where SetUp
    // put no file.
    const platform::ScopedWorkbookModuleFile missing(program("parvane_workbook.so"));
    ScriptedPrompts prompts;
    const auto result = ExportKOBReportToExcel(sampleInput());
    EXPECT_EQ(result.outcome, Outcome::TemplateUnusable);
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_TRUE(prompts.asked()[0].text.startsWith(QString::fromUtf8("Le modèle Excel est inutilisable")));
    EXPECT_TRUE(prompts.asked()[0].text.contains(program("parvane_workbook.so")));
    // The output folder stays empty.
    EXPECT_TRUE(QDir(m_out.path()).isEmpty());
}

TEST_F(KobExcelExportFlow, FailedSaveKeepsTheOldFileAndSaysSo)
{
    // A name the file system takes, whose temporary companion it refuses.
    const QString target = out(QString(245, u'r') + ".xlsx");
    {
        // The old content, used below to check the target is left as it was.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous report");
    }
    ScriptedPrompts prompts;
    prompts.queueButton(QMessageBox::Yes);
    prompts.queueSaveFile(target);
    const auto result = ExportKOBReportToExcel(sampleInput());
    EXPECT_EQ(result.outcome, Outcome::SaveFailed);
    EXPECT_EQ(result.statusKey(), "frmMain.stBar1.Panels.Text.ExcelFailed");
    EXPECT_EQ(fileBytes(target), "previous report");
    // The question, the save dialog and the failure warning; no replace question, as the dialog's
    // name carries its suffix.
    ASSERT_EQ(prompts.asked().size(), 3);
    EXPECT_EQ(prompts.asked()[2].icon, platform::PromptIcon::Warning);
    EXPECT_TRUE(prompts.asked()[2].text.startsWith(QString::fromUtf8("Le rapport Excel n'a pas pu")));
    // Only the old file remains in the folder.
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files).size(), 1);
}

// A save onto a full disk, the failure injected at each step of the write:
// the message names the file and the system's reason, the old file keeps its
// bytes and nothing else is left in the folder.
TEST_F(KobExcelExportFlow, ASaveOntoAFullDiskNamesTheReason)
{
    const QString target = out("report.xlsx");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous report");
    }
    // Each iteration injects the fault at one step of the write, in turn.
    for (const platform::FileWriteStep step : {platform::FileWriteStep::Open, platform::FileWriteStep::Write,
                                               platform::FileWriteStep::Flush, platform::FileWriteStep::Commit}) {
        // Failures are labelled with the step's integer value.
        SCOPED_TRACE(int(step));
        ScriptedPrompts prompts;
        prompts.queueButton(QMessageBox::Yes);
        prompts.queueSaveFile(target);
        // The fault lasts to the end of this iteration only.
        const platform::ScopedFileWriteFault full(step, ENOSPC);
        const auto result = ExportKOBReportToExcel(sampleInput());
        EXPECT_EQ(result.outcome, Outcome::SaveFailed);
        // Messages exclude the save dialog: the question and the failure text.
        ASSERT_EQ(prompts.messages().size(), 2);
        const QString message = prompts.messages()[1];
        // The expected form: caption, newline, target path, ": ", then the system's text for
        // ENOSPC.
        EXPECT_EQ(message, GetLangText(QStringLiteral("fncExcelReport.MessageBox_SaveFailed.Caption")) + "\n" + target
                               + ": " + qt_error_string(ENOSPC));
        EXPECT_EQ(fileBytes(target), "previous report");
        // Hidden is included so a hidden temporary file would be counted too.
        EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.xlsx"});
    }
}

TEST_F(KobExcelExportFlow, NameWithoutSuffixGetsItAndReplacingIsConfirmed)
{
    {
        ScriptedPrompts prompts;
        prompts.queueButton(QMessageBox::Yes);
        prompts.queueSaveFile(out("report"));
        const auto result = ExportKOBReportToExcel(sampleInput());
        EXPECT_EQ(result.outcome, Outcome::Saved);
        EXPECT_EQ(result.savedPath, out("report.xlsx"));
        // Two prompts: the .xlsx did not exist yet, so no replace question.
        EXPECT_EQ(prompts.asked().size(), 2);  // nothing to replace
    }
    const QByteArray first = fileBytes(out("report.xlsx"));
    ASSERT_FALSE(first.isEmpty());
    {
        ScriptedPrompts prompts;
        prompts.queueButton(QMessageBox::Yes);
        prompts.queueSaveFile(out("report"));
        // No to the replace question ends the export as Cancelled, leaving the first file's bytes.
        prompts.queueButton(QMessageBox::No);  // do not replace
        KobExcelExportInput other = sampleInput();
        // A different company makes the replacement's bytes differ from the first file's.
        other.Header.Company = "Other";
        EXPECT_EQ(ExportKOBReportToExcel(other).outcome, Outcome::Cancelled);
        ASSERT_EQ(prompts.asked().size(), 3);
        EXPECT_EQ(prompts.asked()[2].icon, platform::PromptIcon::Question);
        EXPECT_EQ(fileBytes(out("report.xlsx")), first);

        prompts.clear();
        prompts.queueButton(QMessageBox::Yes);
        prompts.queueSaveFile(out("report"));
        prompts.queueButton(QMessageBox::Yes);  // replace
        EXPECT_EQ(ExportKOBReportToExcel(other).outcome, Outcome::Saved);
        // Yes to replacing writes Other's workbook over the first.
        EXPECT_NE(fileBytes(out("report.xlsx")), first);
    }
    // A name with its suffix was confirmed by the dialog: replaced without a question.
    ScriptedPrompts prompts;
    prompts.queueButton(QMessageBox::Yes);
    prompts.queueSaveFile(out("report.xlsx"));
    EXPECT_EQ(ExportKOBReportToExcel(sampleInput()).outcome, Outcome::Saved);
    EXPECT_EQ(prompts.asked().size(), 2);
    // The sample input again gives the first file's bytes, so the export writes the same bytes for
    // the same input.
    EXPECT_EQ(fileBytes(out("report.xlsx")), first);
}

// The shipped templates: made again from source they are the same bytes, and
// each has a format on every cell the export writes and a chart of the curve rows.
TEST(KobExcelTemplates, ReproducibleAndLaidOutForTheExport)
{
    QTemporaryDir dir;
    QProcess generator;
    // The generator writes all four templates into the temporary folder and must exit 0.
    generator.start(QDir(testenv::binFolder()).filePath("make-kob-templates"), {dir.path()});
    ASSERT_TRUE(generator.waitForFinished(-1));
    ASSERT_EQ(generator.exitCode(), 0);

    // Every tap row visible, so KobExcelCells lists the cells of all tap rows.
    KobExcelExportInput all;
    for (auto &row : all.TapRows)
        row.visible = true;
    const auto cells = KobExcelCells(all);
    for (const char *name : {"TMP2.xlsx", "TMP2-en.xlsx", "TMP2-fr.xlsx", "TMP2-polish.xlsx"}) {
        const QString shipped = QDir(testenv::binFolder()).filePath(QString::fromLatin1(name));
        // The rebuilt template must match the shipped one byte for byte.
        EXPECT_EQ(fileBytes(QDir(dir.path()).filePath(QString::fromLatin1(name))), fileBytes(shipped)) << name;

        auto entries = testenv::ReadZipEntries(shipped);
        auto sheet = readSheet(entries["xl/worksheets/sheet1.xml"]);
        for (const KobExcelCell &c : cells) {
            const std::string cell = c.cell.toStdString();
            EXPECT_FALSE(sheet[cell].style.empty()) << name << " " << cell;
        }
        EXPECT_FALSE(sheet["M14"].value.empty()) << name;  // the default insulation heading
        const std::string &chart = entries["xl/charts/chart1.xml"];
        for (int t = 0; t < kob::KobTapCount; ++t) {
            // Tap t's x values sit in row 4 + 2t and its y values in row 5 + 2t, columns P to EE:
            // t = 0 gives $P$4:$EE$4 and $P$5:$EE$5, t = 1 rows 6 and 7.
            const std::string x = "<c:f>KOB!$P$" + std::to_string(4 + 2 * t) + ":$EE$" + std::to_string(4 + 2 * t);
            const std::string y = "<c:f>KOB!$P$" + std::to_string(5 + 2 * t) + ":$EE$" + std::to_string(5 + 2 * t);
            EXPECT_NE(chart.find(x), std::string::npos) << name << " " << x;
            EXPECT_NE(chart.find(y), std::string::npos) << name << " " << y;
        }
    }
    // The plain template is the English one byte for byte.
    EXPECT_EQ(fileBytes(QDir(testenv::binFolder()).filePath("TMP2.xlsx")),
              fileBytes(QDir(testenv::binFolder()).filePath("TMP2-en.xlsx")));
}
