#pragma once
// The upload window: shows an upload run and gives it its clock. Its timer
// calls the state machine once per tick; after each step the window copies
// the run's state into its controls.

#include "device/link/UploadLink.h"
#include "device/upload/UploadStateMachine.h"
#include "device/upload/UploadInterfaces.h"
#include "platform/ui/SingleWindow.h"

#include <QDialog>
#include <QTimer>
#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QStatusBar;

class frmUploadDevice : public QDialog, public IUploadView {
    Q_OBJECT
public:
    // Tick period of tmrStateMachine in milliseconds; tests may shorten it.
    static int TickIntervalMs;

    // A window of its own (tests). The program's one window
    // (platform::SingleWindow<frmUploadDevice>: made, and so loaded, which
    // starts an upload run, on first use) has the link and writer of
    // SetUploadBackends.
    explicit frmUploadDevice(IUploadLink &link, IUploadWriter &writer, QWidget *parent = nullptr);
    ~frmUploadDevice() override;

    // Public operations.
    void EndProcess() override;
    void DisplayTransfert(bool show) override;
    void StartProcess();
    void UpdateDisplay() override;

    // Handlers.
    void cmdGetFiles_Click();
    void cmdStop_Click();
    void Form_Load();
    void Form_QueryUnload();
    void mnscan_Click();
    void tmrStateMachine_Timer();

    // The translated texts of the window (see TranslateFrmUploadDevice).
    void ApplyTranslation();

    upload::UploadStateMachine &machine() { return *m_machine; }
    bool timerEnabled() const { return m_timerEnabled; }
    bool unloadRequested() const { return m_unloadRequested; }

    // Controls, for the translator and the tests.
    QGroupBox *frDevice = nullptr;
    QLabel *lbDeviceSerial = nullptr;
    QPushButton *cmdGetFiles = nullptr;
    QPushButton *cmdStop = nullptr;
    QGroupBox *Frame1 = nullptr;
    QComboBox *cbCom = nullptr;
    QTimer tmrStateMachine;
    QLabel *lbPrintMessage = nullptr;
    QProgressBar *pbTransfertFiles = nullptr;
    QLabel *lbTransfertPurcent = nullptr;
    QLabel *lbFilestransfert = nullptr;
    QLabel *lbtxtsucces = nullptr;
    QLabel *lbSucces = nullptr;
    QLabel *lbtxtfail = nullptr;
    QLabel *lbFail = nullptr;
    QStatusBar *sbStatusDevice = nullptr;
    QLabel *sbPanel1 = nullptr;
    QLabel *sbPanel2 = nullptr;
    QMenuBar *menuBar = nullptr;
    QAction *mnscan = nullptr;

    // IUploadView
    void SetDeviceFrameVisible(bool visible) override;
    void SetGetFilesVisible(bool visible) override;
    void SetStopVisible(bool visible) override;
    void SetTimerEnabled(bool enabled) override;
    void ShowMessage(const QString &text, bool warning) override;

    // The percentage text for a file index and count ("33%").
    static QString PercentText(qint16 index, qint16 count);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    // The program's one window (SingleWindow): the link and writer in use.
    frmUploadDevice();
    friend class platform::SingleWindow<frmUploadDevice>;

    IUploadLink &m_link;
    std::unique_ptr<upload::UploadStateMachine> m_machine;
    bool m_timerEnabled = false;
    bool m_inStep = false;
    bool m_unloadRequested = false;
};

// Closes the window the way its close box does (timer stopped, run stopped,
// port closed) and destroys it. No effect when it is not loaded.
void UnloadFrmUploadDevice();

// The main window's "Device --> PC" command: StartProcess, then the window
// shown modal with owner (only brought forward when already visible).
void ShowUploadDeviceWindow(QWidget *owner);

// Gives the upload window its texts in the current language and sets the two
// starting texts of the run. Never loads the window nor starts a run.
void TranslateFrmUploadDevice();

// The link and writer the program-wide window is made with: the program's
// serial link and test-file sink, or what a test installs (not owned);
// nullptr restores the program's own.
void SetUploadBackends(IUploadLink *link, IUploadWriter *writer);
