/*
 * Builds the program's main window from a flat menu table, runs the program's start-up, and sends
 * each menu command to a hook set by the program's main, to a window of this shell, or to an
 * external converter program. The constructor builds the menus and the knee-method boxes and
 * registers the window as the program main window. Form_Load then reads the converter paths, the
 * language and the data folders, and only at its end applies the start-up menu states of kMenu.
 * m_entries maps each row name to its QAction and is the lookup every later step uses, including
 * the captions set by TranslateFrmMain. Closing the window runs Form_Unload, which marks the
 * program as ending so that the nested loop in WaitForKneeType returns empty, hides the other
 * windows and exits.
 */
#include "shell/ui/frmMain.h"

#include "platform/ProgramLauncher.h"
#include "platform/EventWaits.h"
#include "platform/FileExists.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/ui/ModalWindows.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/WidgetTwips.h"
#include "shell/DataFolders.h"
#include "shell/LanguageFiles.h"
#include "shell/ShellState.h"
#include "platform/ui/SingleWindow.h"
#include "shell/Version.h"
#include "shell/ui/FolderBrowser.h"
#include "shell/ui/ProgramMainWindow.h"
#include "shell/ui/ShellPictures.h"
#include "shell/ui/ShellTranslators.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmGeneralSetting.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QLoggingCategory>

// Warnings from this file (a missing language, an unstored folder setting, no upload hook) go to
// the "parvane.main" category, so they can be filtered apart from the rest of the program.
Q_LOGGING_CATEGORY(lcMain, "parvane.main")

using platform::SingleWindow;

namespace {

// Holds the exit function set through setExitHandler. It is a function-local static, so it exists
// before any window does. While it is empty, Form_Unload falls back to QCoreApplication::exit(0).
std::function<void(int)> &exitHandler()
{
    static std::function<void(int)> handler;
    return handler;
}

// Three-state value for the start-up columns of kMenu: Keep leaves whatever buildMenu set, while
// False and True override it in TreatVisibleMenu.
enum Tri : signed char { Keep = -1, False = 0, True = 1 };

// The menu tree: level, name, caption, built hidden, built disabled,
// Visible at start, Enabled at start (Keep: the built state stays).
struct MenuRow {
    int level;
    const char *name;
    const char *caption;
    bool hidden;
    bool disabled;
    Tri visibleAtStart;
    Tri enabledAtStart;
};

// clang-format off
const MenuRow kMenu[] = {
    {0, "mnFiles", "Files", false, false, True, Keep},
    {1, "mnOpen", "Open", false, false, True, Keep},
    {2, "mnKOBFiles", "KOB  test Files", false, false, True, Keep},
    {2, "mnZEVFiles", "ZEV test Files", false, false, True, Keep},
    {2, "mnZEVRefFile", "Combined ZEV Ref File (with run test Button)", true, false, False, Keep},
    {1, "mnSave", "Save", true, false, False, Keep},
    {2, "mnOverriteFile", "Overite test File", false, false, False, Keep},
    {2, "mnSaveFile", "Save as new File", false, false, False, Keep},
    {2, "mnSaveCombFile", "Save as combined File", false, false, False, Keep},
    {2, "mnSavetestplan", "Save Test plan", false, false, False, Keep},
    {3, "mnSTPKOB", "KOB", false, false, False, Keep},
    {3, "mnSTPZEV", "ZEV", false, false, False, Keep},
    {2, "mnSRF", "Save Report Format", false, false, False, Keep},
    {3, "mnSRFKOB", "KOB", false, false, False, Keep},
    {3, "mnSRFZEV", "ZEV", false, false, False, Keep},
    {1, "mnClose", "Close", true, false, False, Keep},
    {1, "mnUplad", "Up-Load Data", false, false, True, Keep},
    {2, "mnUploadPcDevice", "Device --> PC", false, false, True, Keep},
    {1, "mnBatchConvert", "Batch convert files", false, false, Keep, Keep},
    {2, "mnBatchConvertKobPDF", "Convert KOBs files in PDF", false, false, Keep, Keep},
    {2, "mnBatchConvertZevCsv", "Convert ZEVs files in CSV", false, false, Keep, Keep},
    {1, "mnGenSetting", "General Setting", false, false, True, Keep},
    {2, "mnDataFilesPath", "Data files path", false, false, Keep, Keep},
    {2, "mnKOBFP", "KOB files path", true, false, False, Keep},
    {2, "mnZEVFP", "ZEV files path", true, false, False, Keep},
    {2, "mnZEVRTCV", "ZEV report temperature compensation value (default 75C)", true, true, False, Keep},
    {2, "mnDT", "Date & Time format", true, true, False, Keep},
    {2, "mnCom", "Pc Communication", true, true, False, Keep},
    {3, "mnRS232", "RS-232C", false, true, False, Keep},
    {3, "mnUSB", "USB", true, true, False, Keep},
    {1, "mnExportReport", "Export Report", true, false, True, Keep},
    {2, "mnExcel", "Excel", false, false, True, Keep},
    {2, "mnWord", "Word", true, true, False, Keep},
    {1, "mnPrint", "Print", true, false, False, Keep},
    {2, "mnPrinter", "Printer", false, false, False, Keep},
    {2, "mnNCopy", "# of Copies", false, false, False, Keep},
    {2, "mnPDF", "Print to File (PDF)", false, false, False, Keep},
    {1, "mnPrintoutSetting", "Printout Settings", false, false, True, Keep},
    {2, "mnCLogo", "Company Logo insert", false, false, True, Keep},
    {2, "mnWindingDiag", "Winding diagram CT or Transformer", true, false, False, Keep},
    {2, "mnNotes", "Notes", true, false, False, Keep},
    {0, "mnView", "View", true, false, True, Keep},
    {1, "mnKOBCR", "KOB condensed report", false, false, True, False},
    {2, "mnKOBCRIEEE30", "IEEE 30", false, false, True, Keep},
    {2, "mnKOBIEEE45", "IEEE 45", false, false, True, Keep},
    {2, "mnKOBANSIIEC1050", "ANSI/IEC10/50", false, false, True, Keep},
    {1, "mnKOBER", "KOB expanded report", false, false, False, Keep},
    {2, "mnKOBERIEEE30", "IEEE 30", false, false, False, Keep},
    {2, "mnKOBERIEEE45", "IEEE 45", false, false, False, Keep},
    {2, "mnKOBERANSIIEC1050", "ANSI/IEC10/50", false, false, False, Keep},
    {1, "mnZEVBR", "ZEV basic report", false, false, True, False},
    {1, "mnZEVAR", "ZEV advanced report", false, false, False, Keep},
    {1, "mnZEVARLTC", "ZEV advanced report for LTC", false, false, False, Keep},
    {2, "mnSPWOC", "Single phase without commitioning/manufacturing data", false, false, False, Keep},
    {2, "mnSPWCMD", "Single phase with commitioning or manufacturing data", false, false, False, Keep},
    {1, "mnZEVAC3PR", "ZEV advanced combined 3 phase report", false, false, False, Keep},
    {1, "mnZEVHRR", "ZEV Heat Run report", false, false, False, Keep},
    {1, "mnKOBOVERLAYTF", "OVERLAY KOB test files (before & after)", false, false, False, Keep},
    {1, "mnOZEVTF", "OVERLAY ZEV test files (before & after)", false, false, False, Keep},
    {0, "mnTemplate", "Template", true, false, False, Keep},
    {1, "mnTemplateKOB", "KOB", false, false, False, Keep},
    {1, "mnTemplateZEV", "ZEV", false, false, False, Keep},
    {0, "mnPCC", "PC control", true, false, False, Keep},
    {0, "mnTool", "Tool", true, true, Keep, Keep},
    {1, "mnRepair", "Repair Files", false, false, Keep, Keep},
    {0, "mnuIP", "?", false, false, Keep, Keep},
    {1, "mnLangue", "Language", false, false, Keep, Keep},
    {2, "mnuAnglais", "English", false, false, Keep, Keep},
    {2, "mnuFrancais", "Francais", false, false, Keep, Keep},
    {2, "mnuPolish", "Polski", false, false, Keep, True},
    {1, "mnuAbout", "\xC3\x80 propos...", false, false, Keep, Keep},
};
// clang-format on

QString converterPath(const char *name)
{
    // Builds the full path of a converter program in the program folder. On Windows the name gets
    // ".exe", so "kob_report_converter" becomes <program folder>/kob_report_converter.exe there,
    // and it has no suffix elsewhere. Only the path is built here; the callers check whether the
    // file exists.
    QString file = QString::fromLatin1(name);
#ifdef Q_OS_WIN
    file += QStringLiteral(".exe");
#endif
    return QDir(platform::programFolder()).filePath(file);
}

void showUnableToFindLanguageFiles(QWidget *owner)
{
    // A critical prompt with only an OK button. It is used when "en.lng" is missing at start-up,
    // where the program then stops, and when a chosen language's file is missing, where the
    // program goes on.
    platform::prompts().message(owner, QStringLiteral("Unable to find langage files"), QString(),
                                platform::PromptIcon::Critical, QMessageBox::Ok, QMessageBox::Ok);
}

// Menu entries of the main window and their keys, in the order they are
// written. Not translated: the batch-convert entries, "Polski" and the three
// knee-method boxes.
const char *const kMainMenuKeys[][2] = {
    {"mnFiles", "frmMain.mnfiles.Caption"},
    {"mnView", "frmMain.mnView.Caption"},
    {"mnTemplate", "frmMain.mnTemplate.Caption"},
    {"mnPCC", "frmMain.mnPCC.Caption"},
    {"mnLangue", "frmMain.mnLangue.Caption"},
    {"mnOpen", "frmMain.mnOpen.Caption"},
    {"mnKOBFiles", "frmMain.mnKOBFiles.Caption"},
    {"mnZEVFiles", "frmMain.mnZEVFiles.Caption"},
    {"mnZEVRefFile", "frmMain.mnZEVRefFile.Caption"},
    {"mnSave", "frmMain.mnSave.Caption"},
    {"mnOverriteFile", "frmMain.mnOverriteFile.Caption"},
    {"mnSaveFile", "frmMain.mnSaveFile.Caption"},
    {"mnSaveCombFile", "frmMain.mnSaveCombFile.Caption"},
    {"mnSavetestplan", "frmMain.mnSavetestplan.Caption"},
    {"mnSTPKOB", "frmMain.mnSTPKOB.Caption"},
    {"mnSTPZEV", "frmMain.mnSTPZEV.Caption"},
    {"mnSRF", "frmMain.mnSRF.Caption"},
    {"mnSRFKOB", "frmMain.mnSRFKOB.Caption"},
    {"mnSRFZEV", "frmMain.mnSRFZEV.Caption"},
    {"mnDataFilesPath", "frmMain.mnDataFilesPath.Caption"},
    {"mnClose", "frmMain.mnClose.Caption"},
    {"mnUplad", "frmMain.mnUplad.Caption"},
    {"mnUploadPcDevice", "frmMain.mnUploadPcDevice.Caption"},
    {"mnGenSetting", "frmMain.mnGenSetting.Caption"},
    {"mnKOBFP", "frmMain.mnKOBFP.Caption"},
    {"mnZEVFP", "frmMain.mnZEVFP.Caption"},
    {"mnZEVRTCV", "frmMain.mnZEVRTCV.Caption"},
    {"mnDT", "frmMain.mnDT.Caption"},
    {"mnCom", "frmMain.mnCom.Caption"},
    {"mnRS232", "frmMain.mnRS232.Caption"},
    {"mnUSB", "frmMain.mnUSB.Caption"},
    {"mnExportReport", "frmMain.mnExportReport.Caption"},
    {"mnExcel", "frmMain.mnExcel.Caption"},
    {"mnWord", "frmMain.mnWord.Caption"},
    {"mnPrint", "frmMain.mnPrint.Caption"},
    {"mnPrinter", "frmMain.mnPrinter.Caption"},
    {"mnNCopy", "frmMain.mnNCopy.Caption"},
    {"mnPDF", "frmMain.mnPDF.Caption"},
    {"mnPrintoutSetting", "frmMain.mnPrintoutSetting.Caption"},
    {"mnCLogo", "frmMain.mnCLogo.Caption"},
    {"mnWindingDiag", "frmMain.mnWindingDiag.Caption"},
    {"mnNotes", "frmMain.mnNotes.Caption"},
    {"mnKOBCR", "frmMain.mnKOBCR.Caption"},
    {"mnKOBCRIEEE30", "frmMain.mnKOBCRIEEE30.Caption"},
    {"mnKOBIEEE45", "frmMain.mnKOBIEEE45.Caption"},
    {"mnKOBANSIIEC1050", "frmMain.mnKOBANSIIEC1050.Caption"},
    {"mnKOBER", "frmMain.mnKOBER.Caption"},
    {"mnKOBERIEEE30", "frmMain.mnKOBERIEEE30.Caption"},
    {"mnKOBERIEEE45", "frmMain.mnKOBERIEEE45.Caption"},
    {"mnKOBERANSIIEC1050", "frmMain.mnKOBERANSIIEC1050.Caption"},
    {"mnZEVBR", "frmMain.mnZEVBR.Caption"},
    {"mnZEVAR", "frmMain.mnZEVAR.Caption"},
    {"mnZEVARLTC", "frmMain.mnZEVARLTC.Caption"},
    {"mnSPWOC", "frmMain.mnSPWOC.Caption"},
    {"mnSPWCMD", "frmMain.mnSPWCMD.Caption"},
    {"mnZEVAC3PR", "frmMain.mnZEVAC3PR.Caption"},
    {"mnZEVHRR", "frmMain.mnZEVHRR.Caption"},
    {"mnKOBOVERLAYTF", "frmMain.mnKOBOVERLAYTF.Caption"},
    {"mnOZEVTF", "frmMain.mnOZEVTF.Caption"},
    {"mnTemplateKOB", "frmMain.mnTemplateKOB.Caption"},
    {"mnTemplateZEV", "frmMain.mnTemplateZEV.Caption"},
    {"mnuIP", "frmMain.mnuIP.Caption"},
    {"mnuAnglais", "frmMain.mnuAnglais.Caption"},
    {"mnuFrancais", "frmMain.mnuFrancais.Caption"},
    {"mnTool", "frmMain.mnuTool.Caption"},
    {"mnRepair", "frmMain.mnuRepair.Caption"},
    {"mnuAbout", "frmMain.mnuAbout.Caption"},
};

} // namespace

frmMain &frmMain::instance()
{
    // Reuses the registered main window when there is one, so repeated calls never make a second
    // window. A new frmMain registers itself in its constructor, and that is how later calls find
    // it.
    if (frmMain *main = current())
        return *main;
    return *new frmMain();  // registers itself
}

frmMain *frmMain::current()
{
    // qobject_cast gives nullptr both when no main window is registered and when the registered
    // one is not a frmMain.
    return qobject_cast<frmMain *>(ProgramMainWindow());
}

frmMainHooks &frmMain::hooks()
{
    // Function-local static: the hooks exist before the window does and outlive it, so the
    // program's main can fill them before instance() is first called.
    static frmMainHooks h;
    return h;
}

void frmMain::setExitHandler(std::function<void(int)> exitProgram)
{
    // Replaces any earlier handler. Passing an empty function brings back the
    // QCoreApplication::exit fallback in Form_Unload.
    exitHandler() = std::move(exitProgram);
}

frmMain::frmMain()
{
    // Registered first, so that current() and instance() already find this window while the rest
    // of the constructor and the translators run.
    SetProgramMainWindow(this);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Parvane"));
    setWindowIcon(AppIcon());
    const int dpi = LogicalDpiOf(this);
    // The size is given in twips and turned into pixels for this screen's logical dpi. At 96 dpi,
    // 9600 x 6600 twips is 640 x 440 pixels.
    resize(TwipsToPixels(9600, dpi), TwipsToPixels(6600, dpi));

    // The menu must exist before connectCommands and TreatVisibleMenu run, because both look
    // entries up by name in m_entries.
    buildMenu();
    buildCentralArea();

    stBar1 = new QStatusBar(this);
    stBar1->setObjectName(QStringLiteral("stBar1"));
    m_statusPanel = new QLabel(stBar1);
    m_statusPanel->setObjectName(QStringLiteral("stBar1Panel1"));
    m_statusPanel->setTextFormat(Qt::PlainText);  // may name files and folders
    stBar1->addWidget(m_statusPanel, 1);
    setStatusBar(stBar1);

    connectCommands();
    RegisterShellTranslators();
    // TranslateFrmMain is registered with the language switch, so each later SetLanguage call
    // rewrites the menu captions, the title and the status text.
    RegisterTranslator(QStringLiteral("frmMain"), TranslateFrmMain);
    // The callback looks the window up through current() at each call instead of keeping this, so
    // it does nothing once the window is gone. The destructor also clears it.
    SetLanguageMenuVisibility([](bool visible) {
        if (frmMain *main = frmMain::current())
            if (QAction *entry = main->menuEntry(QStringLiteral("mnLangue")))
                entry->setVisible(visible);
    });
}

frmMain::~frmMain()
{
    // Only the window that is still registered clears the global state, so destroying a stray
    // second frmMain cannot unregister the live one.
    if (ProgramMainWindow() == this) {
        SetLanguageMenuVisibility(nullptr);
        SetProgramMainWindow(nullptr);
    }
}

void frmMain::buildMenu()
{
    const int count = int(std::size(kMenu));
    // The parent menu at each level while walking the tree.
    QList<QMenu *> parents;
    for (int i = 0; i < count; ++i) {
        const MenuRow &row = kMenu[i];
        const QString name = QString::fromLatin1(row.name);
        const QString caption = QString::fromUtf8(row.caption);
        // A row has children when the next row is deeper. kMenu must list each subtree right after
        // its parent, and the last row can never have children.
        const bool hasChildren = i + 1 < count && kMenu[i + 1].level > row.level;
        // Cuts the stack back to this row's depth, so parents.last() is the menu one level up.
        // Example: after "mnSavetestplan" (level 2, with children) the stack is Files, Save, Save
        // Test plan. "mnSTPKOB" (level 3) keeps all three and goes under Save Test plan, and
        // "mnSRF" (level 2) cuts the stack back to Files, Save. A row's level must never exceed
        // the stack's size.
        parents.resize(row.level);
        QAction *entry = nullptr;
        if (hasChildren) {
            // Rows with children become submenus, and top-level ones go on the menu bar. The name
            // goes on both the QMenu and its menuAction, and m_entries keeps the action, so hiding
            // or disabling the entry acts on the whole submenu.
            QMenu *menu = row.level == 0 ? menuBar()->addMenu(caption) : parents.last()->addMenu(caption);
            menu->setObjectName(name);
            entry = menu->menuAction();
            parents.append(menu);
        } else if (row.level == 0) {
            // A level-0 row without children, such as "mnPCC", becomes a plain action on the menu
            // bar.
            entry = menuBar()->addAction(caption);
        } else {
            entry = parents.last()->addAction(caption);
        }
        entry->setObjectName(name);
        entry->setVisible(!row.hidden);
        // Names must be unique in kMenu: a duplicate would replace the earlier action in m_entries
        // while both stay in the menu.
        m_entries.insert(name, entry);
        // Goes through setEntryEnabled so that m_enabled records the built state from the start.
        // The entry is already in m_entries, which that method needs.
        setEntryEnabled(name, !row.disabled);
        m_entryNames << name;
    }
}

void frmMain::buildCentralArea()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("frmMainClient"));
    auto *layout = new QVBoxLayout(central);
    auto *boxes = new QHBoxLayout();
    // The three knee-method boxes are indexed 0 to 2 in this order, the order KneeBoxPicked and
    // the KOBCRKnee hook use. Each box's clicked signal passes its own index to chkKneeType_Click.
    const char *captions[3] = {"IEEE30", "IEEE45", "ANSI/IEC10/50"};
    for (int i = 0; i < 3; ++i) {
        chkKneeType[i] = new QCheckBox(QString::fromLatin1(captions[i]), central);
        chkKneeType[i]->setObjectName(QStringLiteral("chkKneeType%1").arg(i));
        boxes->addWidget(chkKneeType[i]);
    }
    boxes->addStretch(1);
    layout->addLayout(boxes);
    auto *logo = new QLabel(central);
    logo->setObjectName(QStringLiteral("imgBackground"));
    logo->setPixmap(MakerLogoPicture());
    logo->setAlignment(Qt::AlignCenter);
    // Stretch 1 gives the logo all the height the row of boxes does not use.
    layout->addWidget(logo, 1);
    setCentralWidget(central);
}

void frmMain::connectCommands()
{
    // Each name must be a kMenu row. For an unknown name, m_entries.value gives a null action and
    // the connection is not made.
    auto on = [this](const char *name, void (frmMain::*slot)()) {
        connect(m_entries.value(QString::fromLatin1(name)), &QAction::triggered, this, slot);
    };
    on("mnKOBFiles", &frmMain::mnKOBFiles_Click);
    on("mnZEVFiles", &frmMain::mnZEVFiles_Click);
    on("mnExcel", &frmMain::mnExcel_Click);
    on("mnZEVBR", &frmMain::mnZEVBR_Click);
    on("mnKOBCRIEEE30", &frmMain::mnKOBCRIEEE30_Click);
    on("mnKOBIEEE45", &frmMain::mnKOBIEEE45_Click);
    on("mnKOBANSIIEC1050", &frmMain::mnKOBANSIIEC1050_Click);
    on("mnBatchConvertKobPDF", &frmMain::mnBatchConvertKobPDF_Click);
    on("mnBatchConvertZevCsv", &frmMain::mnBatchConvertZevCsv_Click);
    on("mnCLogo", &frmMain::mnCLogo_Click);
    on("mnDataFilesPath", &frmMain::mnDataFilesPath_Click);
    on("mnuAnglais", &frmMain::mnuAnglais_Click);
    on("mnuFrancais", &frmMain::mnuFrancais_Click);
    on("mnuPolish", &frmMain::mnuPolish_Click);
    on("mnUploadPcDevice", &frmMain::mnUploadPcDevice_Click);
    on("mnuAbout", &frmMain::mnuAbout_Click);
    on("mnZEVAR", &frmMain::mnZEVAR_Click);
    // "Repair Files" (a disk check of the platform) has no command here; its
    // menu stays hidden.
    for (int i = 0; i < 3; ++i)
        connect(chkKneeType[i], &QCheckBox::clicked, this, [this, i] { chkKneeType_Click(i); });
}

void frmMain::setEntryEnabled(const QString &name, bool enabled)
{
    // Unknown names are ignored and leave m_enabled unchanged, so entryEnabled keeps reporting
    // false for them.
    if (QAction *entry = m_entries.value(name, nullptr)) {
        entry->setEnabled(enabled);
        m_enabled.insert(name, enabled);
    }
}

QAction *frmMain::menuEntry(const QString &name) const
{
    return m_entries.value(name, nullptr);
}

void frmMain::setStatusText(const QString &text)
{
    m_statusPanel->setText(text);
}

QString frmMain::statusText() const
{
    return m_statusPanel->text();
}

int frmMain::Form_Load()
{
    // The converter paths are set first because TreatVisibleMenu, at the end of start-up, shows
    // the batch entries only for converters found at these paths.
    ZevConverterPath = converterPath("zev_report_converter");
    KobConverterPath = converterPath("kob_report_converter");

    QString language = platform::GetSetting(LanguageSettingsApp, QStringLiteral("Language"), QStringLiteral("Language"));
    // The knee boxes stay hidden until a KOB report asks for a standard through WaitForKneeType.
    for (QCheckBox *box : chkKneeType)
        box->hide();
    // No stored language (an empty setting) means English.
    if (language.isEmpty())
        language = QStringLiteral("ENGLISH");

    const QDir program(platform::programFolder());
    // English's file is required. Without it, no later step of start-up runs and the caller gets
    // StartupNoLanguageFiles.
    if (!FileExists(program.filePath(QStringLiteral("en.lng")))) {
        showUnableToFindLanguageFiles(this);
        return StartupNoLanguageFiles;
    }
    // A stored language that is unknown, or whose file is missing, starts in
    // English (the setting is left as it is).
    const QString file = LanguageFileOf(language);
    if (file.isEmpty() || !FileExists(program.filePath(file))) {
        qCWarning(lcMain) << "language" << language << "not available, starting in English";
        language = QStringLiteral("ENGLISH");
    }
    // The language is applied before the folder check, whose retry prompt takes its text from
    // GetLangText.
    SetLanguage(language);

    // Quitting at the folder prompt stops start-up before the menu states are applied.
    if (!CheckIfDirectoryExist())
        return StartupUserQuit;
    ProcessInProgress = false;
    // Menu states are applied last, once the converter paths and the language are known.
    TreatVisibleMenu();
    return StartupOk;
}

bool frmMain::CheckIfDirectoryExist()
{
    const QString &section = UserDataFolderSection;
    const QString &lastSection = LastFolderSection;
    const QString kob = QStringLiteral("KOB");
    const QString zev = QStringLiteral("ZEV");
    // Only the KOB entry of a section decides which section is used. The ZEV entry is read from
    // that same section even when it is empty.
    const QString userBase = platform::GetSetting(SettingsApp, section, kob);
    const QString lastBase = platform::GetSetting(SettingsApp, lastSection, kob);

    // A folder the user chose wins over the last folder used, and both of these paths return
    // without any prompt.
    if (!userBase.isEmpty()) {
        SetShownDataFolder(kob, DataFolderLabel(userBase, kob, false));
        SetShownDataFolder(zev, DataFolderLabel(platform::GetSetting(SettingsApp, section, zev), zev, false));
        return true;
    }
    if (!lastBase.isEmpty()) {
        SetShownDataFolder(kob, DataFolderLabel(lastBase, kob, false));
        SetShownDataFolder(zev, DataFolderLabel(platform::GetSetting(SettingsApp, lastSection, zev), zev, false));
        return true;
    }

    // First start: ask for a parent folder until one is chosen and its data
    // folders exist, or the user chooses to quit.
    platform::prompts().message(this, QStringLiteral("Data directory not exist.  Select directory for data storage."),
                                QString(), platform::PromptIcon::Critical, QMessageBox::Ok, QMessageBox::Ok);
    for (;;) {
        // An empty result means the browse dialog was left without choosing a folder.
        const QString parent =
            BrowseForFolder(this, QString(), QStringLiteral("Please select a folder:"));
        if (parent.isEmpty()) {
            const QMessageBox::StandardButton again = platform::prompts().message(
                this, GetLangText(QStringLiteral("frmMain.MessageBox_NoFolderSelected.Caption")), QString(),
                platform::PromptIcon::Warning, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry);
            // Retry reopens the folder browser; Cancel ends start-up as a user quit.
            if (again == QMessageBox::Retry)
                continue;
            return false;
        }
        QString failed;
        // The ZEV folders are made first, and when they fail the KOB ones are not tried. failed
        // receives the folder that could not be made, and the loop then asks for a parent folder
        // again.
        if (!CreateFamilyFolders(parent, zev, &failed) || !CreateFamilyFolders(parent, kob, &failed)) {
            ShowCannotCreateFolder(this, failed);
            continue;
        }
        // Both families share the one chosen parent folder. A failed save is only logged, and the
        // folders are still used for this session.
        if (!platform::SaveSetting(SettingsApp, section, kob, parent) ||
            !platform::SaveSetting(SettingsApp, section, zev, parent)) {
            qCWarning(lcMain) << "the data folder setting could not be stored";
        }
        SetShownDataFolder(kob, DataFolderLabel(parent, kob, false));
        SetShownDataFolder(zev, DataFolderLabel(parent, zev, false));
        return true;
    }
}

void frmMain::TreatVisibleMenu()
{
    // The passes run in a fixed order: visibility first, then the False overrides, then the
    // converter check, and the True overrides last, so a True row ends enabled whatever an earlier
    // step here did. Every kMenu name is in m_entries because buildMenu added them all, so these
    // lookups are never null.
    for (const MenuRow &row : kMenu)
        if (row.visibleAtStart != Keep)
            m_entries.value(QString::fromLatin1(row.name))->setVisible(row.visibleAtStart == True);
    for (const MenuRow &row : kMenu)
        if (row.enabledAtStart == False)
            setEntryEnabled(QString::fromLatin1(row.name), false);

    // Each batch entry shows only when its converter exists, and the parent menu stays enabled if
    // either one does. Example: if only the KOB converter is found, "Convert KOBs files in PDF" is
    // shown, the ZEV entry is hidden and "Batch convert files" is enabled.
    const bool kob = FileExists(KobConverterPath);
    const bool zev = FileExists(ZevConverterPath);
    menuEntry(QStringLiteral("mnBatchConvertKobPDF"))->setVisible(kob);
    menuEntry(QStringLiteral("mnBatchConvertZevCsv"))->setVisible(zev);
    setEntryEnabled(QStringLiteral("mnBatchConvert"), kob || zev);

    for (const MenuRow &row : kMenu)
        if (row.enabledAtStart == True)
            setEntryEnabled(QString::fromLatin1(row.name), true);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // The close is always accepted; no prompt can keep the window open.
    event->accept();
    Form_Unload();
}

void frmMain::Form_Unload()
{
    // ProgramEnding is set before QuitAllWaits so that loops such as the one in WaitForKneeType
    // see it and stop instead of waiting again.
    ProgramEnding = true;
    ProcessInProgress = false;
    QuitAllWaits();
    // Other windows go with the main window.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (w != this && w->isVisible())
            w->hide();
    // A handler set by setExitHandler replaces the default exit, and it is always called with
    // status 0.
    if (exitHandler())
        exitHandler()(0);
    else
        QCoreApplication::exit(0);
}

std::optional<int> frmMain::WaitForKneeType()
{
    for (QCheckBox *box : chkKneeType)
        box->show();
    // Reset so that a pick from an earlier wait cannot end this one at once.
    KneeTypeChosen = false;
    // No other command while the boxes wait for the pick.
    menuBar()->setEnabled(false);
    // The loop is published in m_kneeWait so that chkKneeType_Click can quit it. It is cleared
    // again before the stack object goes away.
    QEventLoop loop;
    m_kneeWait = &loop;
    // RunWait may return without a pick, so both flags are tested again each round. Only a click
    // or the program ending stops the wait.
    while (!KneeTypeChosen && !ProgramEnding)
        RunWait(loop);
    m_kneeWait = nullptr;
    menuBar()->setEnabled(true);
    // A program that is ending gives no standard, even when a box was clicked in the same round.
    if (!KneeTypeChosen || ProgramEnding)
        return std::nullopt;
    return KneeBoxPicked;
}

void frmMain::chkKneeType_Click(int index)
{
    // The KOB report takes the standard of the box from the wait.
    KneeBoxPicked = index;
    // The boxes are hidden and unticked together, so the next wait starts with three clear boxes.
    for (QCheckBox *box : chkKneeType)
        box->hide();
    for (QCheckBox *box : chkKneeType)
        box->setChecked(false);
    KneeTypeChosen = true;
    // Outside a wait there is no loop to quit, but the pick is still stored in KneeBoxPicked.
    if (m_kneeWait)
        m_kneeWait->quit();
}

void frmMain::mnKOBFiles_Click()
{
    // An unset hook makes this command do nothing, as for every hook command below except the
    // upload.
    if (hooks().KOBFiles)
        hooks().KOBFiles();
}

void frmMain::mnZEVFiles_Click()
{
    if (hooks().ZEVFiles)
        hooks().ZEVFiles();
}

void frmMain::mnExcel_Click()
{
    ExportExcel(true);
}

void frmMain::ExportExcel(bool fromOpenDialog)
{
    if (hooks().ExportExcel)
        hooks().ExportExcel(fromOpenDialog);
}

void frmMain::mnZEVBR_Click()
{
    if (hooks().ZEVBR)
        hooks().ZEVBR();
}

void frmMain::mnKOBCRIEEE30_Click()
{
    // The three knee commands send 0, 1 and 2, the same indexes the knee boxes use, so one hook
    // serves the menu and the boxes alike.
    if (hooks().KOBCRKnee)
        hooks().KOBCRKnee(0);
}

void frmMain::mnKOBIEEE45_Click()
{
    if (hooks().KOBCRKnee)
        hooks().KOBCRKnee(1);
}

void frmMain::mnKOBANSIIEC1050_Click()
{
    if (hooks().KOBCRKnee)
        hooks().KOBCRKnee(2);
}

void frmMain::mnBatchConvertKobPDF_Click()
{
    // The converter is checked again at the click, not only at start-up when this entry was shown.
    if (FileExists(KobConverterPath))
        LaunchCommandLine(KobConverterPath);
}

void frmMain::mnBatchConvertZevCsv_Click()
{
    if (FileExists(ZevConverterPath))
        LaunchCommandLine(ZevConverterPath);
}

void frmMain::mnCLogo_Click()
{
    if (hooks().CompanyLogo)
        hooks().CompanyLogo();
}

void frmMain::mnDataFilesPath_Click()
{
    // The shown folders of both families are refreshed from the stored user folders before the
    // settings window reads them.
    for (const QString &family : {QStringLiteral("KOB"), QStringLiteral("ZEV")})
        SetShownDataFolder(family, DataFolderLabel(UserDataFolder(family), family, true));
    // SingleWindow gives the one settings window. It is translated again so it follows any
    // language change since it was last shown, then shown modal over the main window.
    frmGeneralSetting &settings = SingleWindow<frmGeneralSetting>::get();
    TranslateFrmGeneralSetting();
    settings.ShowDataFolders();
    ShowModalOwned(&settings, this);
}

void frmMain::changeLanguage(const QString &language)
{
    const QString file = QDir(platform::programFolder()).filePath(LanguageFileOf(language));
    // Checked before anything changes, so a missing file leaves both the current language and the
    // stored setting as they were.
    if (!FileExists(file)) {
        // The current language stays; the program goes on.
        showUnableToFindLanguageFiles(this);
        return;
    }
    SetLanguage(language);
    // The setting is stored only after the language is applied, and a failed save is not reported.
    platform::SaveSetting(LanguageSettingsApp, QStringLiteral("Language"), QStringLiteral("Language"), language);
}

void frmMain::mnuAnglais_Click()
{
    changeLanguage(QStringLiteral("ENGLISH"));
}

void frmMain::mnuFrancais_Click()
{
    changeLanguage(QStringLiteral("FRANCAIS"));
}

void frmMain::mnuPolish_Click()
{
    changeLanguage(QStringLiteral("POLISH"));
}

void frmMain::mnUploadPcDevice_Click()
{
    // Unlike the other hook commands, a missing upload hook is logged.
    if (hooks().UploadPcDevice)
        hooks().UploadPcDevice();
    else
        qCWarning(lcMain) << "no upload window in this build";
}

void frmMain::mnuAbout_Click()
{
    frmAbout &about = SingleWindow<frmAbout>::get();
    // The About window is centred on the main window only when it is not already open and the main
    // window is on screen. An About window that is already open keeps its place and is just
    // brought to the front.
    if (!about.isVisible() && isVisible()) {
        QRect placed = about.frameGeometry();
        placed.moveCenter(frameGeometry().center());
        about.move(placed.topLeft());
    }
    about.show();
    about.raise();
    about.activateWindow();
}

void frmMain::mnZEVAR_Click()
{
}

void TranslateFrmMain()
{
    frmMain *main = frmMain::current();
    // The language switch can call this when no main window exists; then nothing happens.
    if (!main)
        return;
    main->setWindowIcon(AppIcon());
    main->setWindowTitle(GetLangText(QStringLiteral("frmMain.Caption")));
    // Entries without a row in kMainMenuKeys keep their built caption, and rows whose entry is
    // missing are skipped.
    for (const auto &row : kMainMenuKeys)
        if (QAction *entry = main->menuEntry(QString::fromLatin1(row[0])))
            entry->setText(LangText(row[1]));
    // The program version is appended to the translated welcome text in the status panel.
    main->setStatusText(GetLangText(QStringLiteral("frmMain.stBar1.Panels.Text.Welcome")) + ProgramVersion);
}

