#include "device/ui/frmUploadDevice.h"

#include "device/link/InstrumentLink.h"
#include "device/upload/TestFileSink.h"
#include "platform/ui/ModalWindows.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/WidgetTwips.h"
#include "shell/LanguageFiles.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <cmath>

int frmUploadDevice::TickIntervalMs = 100;

using platform::SingleWindow;

namespace {

IUploadLink *g_link = nullptr;
IUploadWriter *g_writer = nullptr;

// The link and writer the program-wide window is made with.
IUploadLink &linkInUse()
{
    return g_link ? *g_link : ProgramLink();
}

IUploadWriter &writerInUse()
{
    static TestFileSink sink;
    return g_writer ? *g_writer : sink;
}

// Rows of the window, in twips below the menu bar. The message line uses
// the room down to the progress bar while the transfer is shown (three lines:
// a file that could not be saved is told there with the reason), and the
// room down to the buttons otherwise, so a long message is read whole.
// The window is wide enough for the status texts in every language; the
// controls stand centred in it.
constexpr int WindowWidth = 4800, ContentShift = 180;
constexpr int MessageLeft = 120, MessageTop = 1200, MessageWidth = 4200;
constexpr int MessageHeightWithTransfer = 840;
constexpr int MessageHeightAlone = 1890;
constexpr int TransfertTop = 2070;
constexpr int PercentTop = 2550;
constexpr int CountsTop = 2865;
constexpr int StatusEdge = 90;  // room between the status texts and the window's edges

// Get Files and Stop share one place and each takes the other's place when
// clicked, so the second press of a double-click lands on the button that has
// just appeared and would undo the first click. That press reaches a widget
// as a double-click event alone (the press that made it is not delivered):
// dropped, the first click's command stands. So a second click at the same
// spot within the double-click interval does nothing; a click after that
// interval, or away from the first, is taken.
class DoubleClickPressDropped : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return event->type() == QEvent::MouseButtonDblClick || QObject::eventFilter(watched, event);
    }
};

QFont boldArial(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

} // namespace

frmUploadDevice::frmUploadDevice(IUploadLink &link, IUploadWriter &writer, QWidget *parent)
    : QDialog(parent), m_link(link),
      m_machine(std::make_unique<upload::UploadStateMachine>(link, writer, *this))
{
    setObjectName(QStringLiteral("frmUploadDevice"));
    buildControls();
    tmrStateMachine.setSingleShot(false);
    connect(&tmrStateMachine, &QTimer::timeout, this, &frmUploadDevice::tmrStateMachine_Timer);
    connect(cmdGetFiles, &QPushButton::clicked, this, &frmUploadDevice::cmdGetFiles_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmUploadDevice::cmdStop_Click);
    connect(mnscan, &QAction::triggered, this, &frmUploadDevice::mnscan_Click);
    ApplyTranslation();
}

frmUploadDevice::frmUploadDevice()
    : frmUploadDevice(linkInUse(), writerInUse())
{
}

frmUploadDevice::~frmUploadDevice()
{
    tmrStateMachine.stop();
}

void frmUploadDevice::buildControls()
{
    // Positions in twips, at the screen's resolution.
    const int dpi = LogicalDpiOf(this);
    const auto px = [dpi](int twips) { return TwipsToPixels(twips, dpi); };

    // The title and the texts that have language keys come from ApplyTranslation.
    menuBar = new QMenuBar(this);
    // A caption stands in until the translation, so the bar is measured
    // with a line of text in it.
    mnscan = menuBar->addAction(QStringLiteral("Scan Device"));
    mnscan->setObjectName(QStringLiteral("mnscan"));
    const int top = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, px(WindowWidth), top);
    const auto place = [&](QWidget *w, int l, int t, int wd, int h, bool inFrame = false) {
        SetGeometryTwips(w, inFrame ? l : l + ContentShift, t, wd, h, dpi);
        if (!inFrame)
            w->move(w->x(), w->y() + top);  // below the menu bar
    };

    frDevice = new QGroupBox(this);
    frDevice->setObjectName(QStringLiteral("frDevice"));
    frDevice->setFont(boldArial(9.75));
    place(frDevice, 480, 240, 3375, 900);
    lbDeviceSerial = new QLabel(QStringLiteral("?????"), frDevice);
    lbDeviceSerial->setObjectName(QStringLiteral("lbDeviceSerial"));
    lbDeviceSerial->setAlignment(Qt::AlignCenter);
    lbDeviceSerial->setFont(boldArial(15.75));
    // Below the frame's title, so the number never crosses its top line.
    {
        const int titleBottom = QFontMetrics(frDevice->font()).height() + 2;
        const int side = px(120);
        lbDeviceSerial->setGeometry(side, titleBottom, frDevice->width() - 2 * side,
                                    frDevice->height() - titleBottom - px(60));
    }
    frDevice->hide();

    cmdGetFiles = new QPushButton(this);
    cmdGetFiles->setObjectName(QStringLiteral("cmdGetFiles"));
    cmdGetFiles->setFont(boldArial(12));
    cmdGetFiles->setAutoDefault(false);
    place(cmdGetFiles, 840, 3120, 2655, 375);
    cmdGetFiles->hide();
    cmdStop = new QPushButton(QStringLiteral("Stop"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    cmdStop->setFont(boldArial(12));
    cmdStop->setAutoDefault(false);
    place(cmdStop, 840, 3120, 2655, 375);
    cmdStop->hide();
    auto *doubleClickPress = new DoubleClickPressDropped(this);
    cmdGetFiles->installEventFilter(doubleClickPress);
    cmdStop->installEventFilter(doubleClickPress);

    // The port list lies beyond the right edge and is never shown.
    Frame1 = new QGroupBox(QStringLiteral("Communication Port Found"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, 6480, 360, 3135, 855);
    cbCom = new QComboBox(Frame1);
    cbCom->setObjectName(QStringLiteral("cbCom"));
    place(cbCom, 480, 360, 1215, 315, true);
    Frame1->hide();

    lbPrintMessage = new QLabel(QStringLiteral("No Device Found!"), this);
    lbPrintMessage->setObjectName(QStringLiteral("lbPrintMessage"));
    lbPrintMessage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lbPrintMessage->setWordWrap(true);
    lbPrintMessage->setFont(boldArial(11.25));
    place(lbPrintMessage, MessageLeft, MessageTop, MessageWidth, MessageHeightAlone);

    pbTransfertFiles = new QProgressBar(this);
    pbTransfertFiles->setObjectName(QStringLiteral("pbTransfertFiles"));
    pbTransfertFiles->setTextVisible(false);
    pbTransfertFiles->setRange(0, 100);
    pbTransfertFiles->setValue(0);
    place(pbTransfertFiles, 120, TransfertTop, 4200, 375);

    lbTransfertPurcent = new QLabel(QStringLiteral("0%"), this);
    lbTransfertPurcent->setObjectName(QStringLiteral("lbTransfertPurcent"));
    lbTransfertPurcent->setFont(boldArial(12));
    // Right-aligned and wide enough for "100%" in whatever font stands in for
    // Arial.
    lbTransfertPurcent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(lbTransfertPurcent, 1035, PercentTop, 900, 285);
    lbFilestransfert = new QLabel(QStringLiteral("----/----"), this);
    lbFilestransfert->setObjectName(QStringLiteral("lbFilestransfert"));
    lbFilestransfert->setFont(boldArial(12));
    place(lbFilestransfert, 2040, PercentTop, 1200, 285);

    lbtxtsucces = new QLabel(QStringLiteral("Succes:"), this);
    lbtxtsucces->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(lbtxtsucces, 120, CountsTop, 735, 255);
    lbSucces = new QLabel(QStringLiteral("-------"), this);
    lbSucces->setObjectName(QStringLiteral("lbSucces"));
    place(lbSucces, 960, CountsTop, 735, 255);
    lbtxtfail = new QLabel(QStringLiteral("Retry:"), this);
    lbtxtfail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(lbtxtfail, 1800, CountsTop, 735, 255);
    lbFail = new QLabel(QStringLiteral("-------"), this);
    lbFail->setObjectName(QStringLiteral("lbFail"));
    place(lbFail, 2640, CountsTop, 735, 255);
    for (QLabel *label : {lbtxtsucces, lbSucces, lbtxtfail, lbFail})
        label->hide();

    sbStatusDevice = new QStatusBar(this);
    sbStatusDevice->setObjectName(QStringLiteral("sbStatusDevice"));
    sbStatusDevice->setSizeGripEnabled(false);
    sbPanel1 = new QLabel(sbStatusDevice);
    sbPanel1->setObjectName(QStringLiteral("sbPanel1"));
    sbPanel2 = new QLabel(sbStatusDevice);
    sbPanel2->setObjectName(QStringLiteral("sbPanel2"));
    // The port takes the room its name needs, the status the rest; both
    // texts keep off the window's edges.
    sbPanel1->setContentsMargins(px(StatusEdge), 0, 0, 0);
    sbPanel2->setContentsMargins(0, 0, px(StatusEdge), 0);
    sbStatusDevice->addWidget(sbPanel1, 1);
    sbStatusDevice->addPermanentWidget(sbPanel2, 0);
    SetGeometryTwips(sbStatusDevice, 0, 3615, WindowWidth, 375, dpi);
    sbStatusDevice->move(0, sbStatusDevice->y() + top);

    // Texts from the instrument, the ports and the language files are shown
    // as they are, never as markup.
    for (QLabel *label : findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);

    setFixedSize(px(WindowWidth), px(3990) + top);
}

// ---------------------------------------------------------------- operations

void frmUploadDevice::EndProcess()
{
    hide();  // ends the modal display; the window stays loaded
}

void frmUploadDevice::DisplayTransfert(bool show)
{
    const int dpi = LogicalDpiOf(this);
    lbPrintMessage->resize(lbPrintMessage->width(),
                           TwipsToPixels(show ? MessageHeightWithTransfer : MessageHeightAlone, dpi));
    lbTransfertPurcent->setVisible(show);
    lbFilestransfert->setVisible(show);
    pbTransfertFiles->setVisible(show);
}

void frmUploadDevice::StartProcess()
{
    lbPrintMessage->clear();
    m_unloadRequested = false;
    SetTimerEnabled(true);
    m_machine->StartUpload();
    frDevice->hide();
    cmdGetFiles->hide();
    cmdStop->hide();
    DisplayTransfert(false);
    hide();
    lbSucces->hide();
    lbFail->hide();
    ApplyTranslation();
    m_machine->TranslateTexts();
}

QString frmUploadDevice::PercentText(qint16 index, qint16 count)
{
    if (count <= 0)
        return QString();
    const double percent = static_cast<double>(index) / static_cast<double>(count) * 100.0;
    const double rounded = percent < 0 ? -std::floor(-percent + 0.5) : std::floor(percent + 0.5);
    return QString::number(static_cast<long long>(rounded)) + QLatin1Char('%');
}

void frmUploadDevice::UpdateDisplay()
{
    const UploadRun &run = m_machine->run();
    lbPrintMessage->setText(run.UploadMessageText);
    sbPanel1->setText(run.UploadStatusText);
    sbPanel2->setText(run.UploadPortText);
    lbDeviceSerial->setText(run.UploadSerialText);
    lbFilestransfert->setText(run.UploadProgressText);
    // The (never shown) list of the ports of the last scan.
    QStringList ports;
    for (int i = 0; i < cbCom->count(); ++i)
        ports << cbCom->itemText(i);
    const QStringList scanned = m_link.ScannedPorts();
    if (ports != scanned) {
        cbCom->clear();
        cbCom->addItems(scanned);
        if (cbCom->count() > 0)
            cbCom->setCurrentIndex(0);
    }
    lbSucces->setText(QString::number(run.UploadSuccessCount) + QStringLiteral(" Files"));
    lbFail->setText(QString::number(run.UploadRetryCount) + QStringLiteral(" Files"));
    if (run.UploadFileCount > 0) {
        // The percentage, the bar and the counter all show the files dealt
        // with of the files on the instrument.
        const qint16 done = qBound<qint16>(0, run.UploadFileIndex, run.UploadFileCount);
        lbTransfertPurcent->setText(PercentText(done, run.UploadFileCount));
        pbTransfertFiles->setMaximum(run.UploadFileCount);
        pbTransfertFiles->setValue(done);
    }
}

void frmUploadDevice::ApplyTranslation()
{
    setWindowIcon(QApplication::windowIcon());
    setWindowTitle(GetLangText(QStringLiteral("frmMain.mnUploadPcDevice.Caption")));
    cmdGetFiles->setText(GetLangText(QStringLiteral("frmUploadDevice.cmdGetData.GetFiles")));
    mnscan->setText(GetLangText(QStringLiteral("frmUploadDevice.mnScan.Caption")));
    frDevice->setTitle(GetLangText(QStringLiteral("frmUploadDevice.frDevice.Caption")));
}

// ---------------------------------------------------------------- handlers

void frmUploadDevice::cmdGetFiles_Click()
{
    m_machine->GetFiles();
    UpdateDisplay();
}

void frmUploadDevice::cmdStop_Click()
{
    m_machine->RequestStop();
}

void frmUploadDevice::Form_Load()
{
    StartProcess();
}

void frmUploadDevice::Form_QueryUnload()
{
    SetTimerEnabled(false);
    m_machine->StopUpload();
}

void frmUploadDevice::mnscan_Click()
{
    m_machine->ScanDevice();
    lbDeviceSerial->clear();
    lbPrintMessage->clear();
}

void frmUploadDevice::tmrStateMachine_Timer()
{
    if (!m_timerEnabled || m_inStep)
        return;
    tmrStateMachine.stop();
    m_inStep = true;
    m_machine->step();
    m_inStep = false;
    if (m_timerEnabled)
        tmrStateMachine.start(TickIntervalMs);
}

// ---------------------------------------------------------------- IUploadView

void frmUploadDevice::SetDeviceFrameVisible(bool visible)
{
    frDevice->setVisible(visible);
}

void frmUploadDevice::SetGetFilesVisible(bool visible)
{
    cmdGetFiles->setVisible(visible);
}

void frmUploadDevice::SetStopVisible(bool visible)
{
    cmdStop->setVisible(visible);
}

void frmUploadDevice::ShowMessage(const QString &text, bool warning)
{
    platform::prompts().message(this, text, QString(),
                                warning ? platform::PromptIcon::Warning : platform::PromptIcon::None);
}

void frmUploadDevice::SetTimerEnabled(bool enabled)
{
    m_timerEnabled = enabled;
    if (!enabled)
        tmrStateMachine.stop();
    else if (!m_inStep)
        tmrStateMachine.start(TickIntervalMs);
    // Inside a step the timer restarts when the step returns.
}

// ---------------------------------------------------------------- closing

void frmUploadDevice::reject()
{
    close();  // Escape closes like the close box
}

void frmUploadDevice::closeEvent(QCloseEvent *event)
{
    Form_QueryUnload();
    m_unloadRequested = true;  // the window is destroyed once its modal display has ended
    event->accept();
    QDialog::reject();
}

// ---------------------------------------------------------------- program-wide

void UnloadFrmUploadDevice()
{
    frmUploadDevice *window = SingleWindow<frmUploadDevice>::ifLoaded();
    if (!window)
        return;
    if (!window->unloadRequested())
        window->Form_QueryUnload();
    window->hide();
    SingleWindow<frmUploadDevice>::unload();
}

void ShowUploadDeviceWindow(QWidget *owner)
{
    if (frmUploadDevice *shown = SingleWindow<frmUploadDevice>::ifLoaded(); shown && shown->isVisible()) {
        shown->raise();
        shown->activateWindow();
        return;
    }
    frmUploadDevice &window = SingleWindow<frmUploadDevice>::get();
    window.StartProcess();
    if (owner && window.parentWidget() != owner)
        window.setParent(owner, window.windowFlags() | Qt::Dialog);
    PlaceWhenShown(&window);
    QPointer<frmUploadDevice> guard(&window);
    window.exec();
    if (guard && guard->unloadRequested())
        UnloadFrmUploadDevice();
}

void TranslateFrmUploadDevice()
{
    frmUploadDevice *window = SingleWindow<frmUploadDevice>::ifLoaded();
    if (!window)
        return;
    window->ApplyTranslation();
    window->machine().TranslateTexts();
}

void SetUploadBackends(IUploadLink *link, IUploadWriter *writer)
{
    g_link = link;
    g_writer = writer;
}
