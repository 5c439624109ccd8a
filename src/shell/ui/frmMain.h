#pragma once
// The program's main window. Loading it (Form_Load) performs the whole
// start-up; its menu is the entry point of every feature. Closing it ends the
// program at once, also while a wait or the busy window is running.

#include <QHash>
#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QEventLoop;
class QLabel;
class QStatusBar;

// Commands that open the windows of other parts of the program. Set from the
// program's main before the main window is loaded; an unset hook does
// nothing.
struct frmMainHooks {
    std::function<void()> KOBFiles;                       // "KOB  test Files": open a KOB report file
    std::function<void()> ZEVFiles;                       // "ZEV test Files": open a ZEV test file
    std::function<void(bool fromOpenDialog)> ExportExcel; // "Excel" (true) and the KOB report's Excel command (false)
    std::function<void()> ZEVBR;                          // "ZEV basic report": show the ZEV report again
    std::function<void(int kneeBox)> KOBCRKnee;           // the three knee-standard rebuilds of the KOB report, by the index of their knee box
    std::function<void()> UploadPcDevice;                 // "Device --> PC": start an upload run, show the upload window modal
    std::function<void()> CompanyLogo;                    // "Company Logo insert"
};

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // Start-up results of Form_Load.
    enum StartupStatus {
        StartupOk = 0,               // show the main window
        StartupNoLanguageFiles = 1,  // "en.lng" missing: the program ends with this status
        StartupUserQuit = 2,         // the user chose to quit instead of choosing a data folder
    };

    // The program-wide instance, created on first use. (Not a
    // platform::SingleWindow: its load handler is the program's start-up,
    // run by StartProgram, whose status decides whether the window shows.)
    static frmMain &instance();
    // The instance (ProgramMainWindow), or nullptr when there is none.
    static frmMain *current();

    static frmMainHooks &hooks();
    // How a close of the main window ends the program (default:
    // QCoreApplication::exit with status 0). Tests replace it.
    static void setExitHandler(std::function<void(int)> exitProgram);

    frmMain();
    ~frmMain() override;

    // Start-up, in the fixed order; StartupOk when the window may be shown.
    int Form_Load();
    // Data folders known, asked for on first start. False when the user
    // chose to quit.
    bool CheckIfDirectoryExist();
    // Applies the fixed table of visible and enabled menu states.
    void TreatVisibleMenu();
    // Ends the program at once (runs on close).
    void Form_Unload();

    // A menu entry by its name ("mnFiles", "mnuAbout", ...), nullptr if none.
    QAction *menuEntry(const QString &name) const;
    // The Enabled property of an entry as the program set it. (A hidden
    // QAction also reports itself disabled; this is the state it gets back
    // when shown.)
    bool entryEnabled(const QString &name) const { return m_enabled.value(name, false); }
    void setEntryEnabled(const QString &name, bool enabled);
    // All entry names, in the order of the menu tree.
    const QStringList &menuEntryNames() const { return m_entryNames; }

    // First panel of the status bar.
    void setStatusText(const QString &text);
    QString statusText() const;

    QString ZevConverterPath;
    QString KobConverterPath;
    bool KneeTypeChosen = false;
    // Index of the knee-method box ticked last: 0 IEEE 30, 1 IEEE 45, 2
    // ANSI/IEC 10/50; -1 before the first.
    int KneeBoxPicked = -1;
    std::array<QCheckBox *, 3> chkKneeType{};
    QStatusBar *stBar1 = nullptr;

    // Shows the three knee-method boxes and waits until one is clicked: the
    // index of that box; none when the program is ending instead.
    std::optional<int> WaitForKneeType();

public slots:
    void mnKOBFiles_Click();
    void mnZEVFiles_Click();
    void mnExcel_Click();
    void ExportExcel(bool fromOpenDialog);
    void mnZEVBR_Click();
    void mnKOBCRIEEE30_Click();
    void mnKOBIEEE45_Click();
    void mnKOBANSIIEC1050_Click();
    void chkKneeType_Click(int index);
    void mnBatchConvertKobPDF_Click();
    void mnBatchConvertZevCsv_Click();
    void mnCLogo_Click();
    void mnDataFilesPath_Click();
    void mnuAnglais_Click();
    void mnuFrancais_Click();
    void mnuPolish_Click();
    void mnUploadPcDevice_Click();
    void mnuAbout_Click();
    void mnZEVAR_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    void buildCentralArea();
    void connectCommands();
    void changeLanguage(const QString &language);

    QHash<QString, QAction *> m_entries;
    QHash<QString, bool> m_enabled;
    QStringList m_entryNames;
    QLabel *m_statusPanel = nullptr;
    QEventLoop *m_kneeWait = nullptr;
};

// Sets the main window's icon, title, menu captions and welcome text from
// the language file (when there is a main window). Registered with the
// language switch by the main window.
void TranslateFrmMain();
