/*
 * Runs the upload from the instrument one tick at a time. Each step runs the current state's
 * action, switches states through enter (which restarts the tick count) and refreshes the view. A
 * run probes ports, checks the identity and serial-number replies, then asks the file count. Each
 * file then gets a header request and check, a data request and check, and a write. Retries,
 * skips, a stop or a lost line lead to end states that wait a fixed number of ticks before going
 * idle. Window commands bump a generation number, so a step that ran the message loop can tell it
 * was overtaken.
 */
#include "device/mdStateMachine.h"

#include "device/mdKobZevCom.h"
#include "device/mdVarGlobalUpload.h"
#include "platform/Prompts.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

using namespace mdVarGlobalUpload;

namespace mdStateMachine {

// Set from the identity reply. Any type other than "KOB" is handled as ZEV for folders and waits.
QString DeviceType;
// The unread count read at the latest reply check; stateCheckData chooses IncompleteData or NoData
// by it.
qint32 ReceivedByteCount = 0;
// Ticks spent waiting in the current state. IsTickTimeout counts and resets it, and enter resets
// it on a change of state.
qint16 TickCounter = 0;
// Extra checks already made for an incomplete header, compared with HeaderChecksBeforeSkip;
// DataWaitCount does the same for data with DataChecksBeforeSkip.
qint16 HeaderWaitCount = 0;
qint16 DataWaitCount = 0;

namespace {

UploadStateMachine *g_current = nullptr;

quint8 byteAt(const QByteArray &bytes, qsizetype index)
{
    // An index past the end gives 0, so a short array reads as zeros instead of going out of
    // range.
    return index < bytes.size() ? static_cast<quint8>(bytes.at(index)) : 0;
}

bool startsWith(const QByteArray &bytes, quint8 code)
{
    return bytes.size() >= 3 && bytes.at(0) == 'G' && bytes.at(1) == 'P' && byteAt(bytes, 2) == code;
}

// Whole length of a long reply from its length field: payload + 5 + checksum.
qint32 longReplyLength(const QByteArray &firstBytes)
{
    // Length bytes 3 (high) and 4 (low), plus 6 for "G" "P", the code, the two length bytes and
    // the checksum: 01 2C gives 300 + 6 = 306.
    return 256 * byteAt(firstBytes, 3) + byteAt(firstBytes, 4) + 6;
}

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

int MinimumRunTicks(bool kob, int files)
{
    // A state gated by IsTickTimeout(n) acts on its (n + 2)th tick.
    const int headerWait = 2, dataWait = kob ? 15 : 5;
    // For KOB, each file takes 1 + 1 + 4 + 1 + 17 + 1 = 25 ticks and the run itself 1 + 3 + 1 + 22
    // = 27, so one file needs at least 52 ticks. A ZEV file takes 15. These are the first-try
    // waits set in stateCheckSerial.
    const int perFile = 1 /* next file */ + 1 /* ask header */ + (headerWait + 2) + 1 /* ask data */
        + (dataWait + 2) + 1 /* write */;
    const int run = 1 /* ask count */ + (1 + 2) /* check count */ + 1 /* no file left */ + (20 + 2) /* end */;
    return run + files * perFile;
}

// The default text lookup returns the trimmed key, which TextOr treats as a missing text and
// replaces with the English wording.
UploadStateMachine::UploadStateMachine(IUploadLink &link, IUploadWriter &writer, IUploadView &view)
    : m_link(link), m_writer(writer), m_view(view),
      m_langText([](const QString &key) { return key.trimmed(); }),
      m_now([] { return QDateTime::currentDateTime(); })
{
}

QString UploadStateMachine::T(const QString &key) const
{
    return m_langText(key);
}

QString UploadStateMachine::TextOr(const QString &key, const QString &english) const
{
    const QString text = m_langText(key);
    // A translation equal to the trimmed key counts as missing.
    return (text.isEmpty() || text == key.trimmed()) ? english : text;
}

QString UploadStateMachine::TypeText() const
{
    return T(QStringLiteral("DeviceType.") + DeviceType);
}

// ---------------------------------------------------------------- commands

void UploadStateMachine::StartUpload()
{
    // Every command bumps the generation. A step that ran the message loop then sees that a
    // command came meanwhile and drops the rest of its work.
    ++m_generation;
    UploadState = StateConnect;
    TickCounter = 0;
    UploadStopRequested = false;  // a stop from an earlier run has nothing left to stop
    UploadReplyAttempts = 0;
    UploadMessageText = T(QStringLiteral("frmUploadDevice.lbPrintMessage.TryToConnect"));
    UploadStatusText = T(QStringLiteral("frmUploadDevice.lbDeviceStatus.Caption"));
    // Without a data folder the stamp is the bare time. stateAskFileCount makes the real folder
    // name before the first count request.
    UploadFolderStamp = newFolderStamp(QString());
}

void UploadStateMachine::StopUpload()
{
    ++m_generation;
    UploadState = StateConnect;
    TickCounter = 0;
    // The next tick starts probing again from StateConnect, with the port closed.
    m_link.DisconnectDevice();
}

void UploadStateMachine::GetFiles()
{
    ++m_generation;
    m_view.SetGetFilesVisible(false);
    m_view.SetStopVisible(true);
    UploadMessageText = T(QStringLiteral("frmUploadDevice.lbPrintMessage.GetNumberOfFiles"));
    UploadStopRequested = false;  // a Stop pressed before belongs to the earlier fetch
    UploadSuccessCount = 0;
    UploadRetryCount = 0;
    UploadSkippedCount = 0;
    UploadSkippedFiles.clear();
    UploadEndReason.clear();
    UploadFileAttempts = 0;
    UploadReplyAttempts = 0;
    m_countReceived = false;
    // TickCounter is reset again because enter leaves it alone when the state was already
    // StateAskFileCount.
    enter(StateAskFileCount);
    TickCounter = 0;
}

void UploadStateMachine::RequestStop()
{
    m_view.SetGetFilesVisible(true);
    m_view.SetStopVisible(false);
    // Only the flag changes here. The fetch states act on it on the following ticks, through
    // stopPending and enterOrStop.
    UploadStopRequested = true;
}

void UploadStateMachine::ScanDevice()
{
    m_view.SetDeviceFrameVisible(false);
    UploadSerialText.clear();
    UploadMessageText.clear();
    // StartUpload puts the machine in StateConnect, so the next tick probes a port.
    StartUpload();
    m_view.DisplayTransfert(false);
    m_link.SetDeviceConnected(false);
    m_view.SetGetFilesVisible(false);
    m_view.SetStopVisible(false);
}

// ---------------------------------------------------------------- helpers

bool UploadStateMachine::IsTickTimeout(qint16 limit)
{
    // With limit n, the first n + 1 calls count up and return false, and call n + 2 returns true
    // and resets the count. Limit 3 fires on the 5th tick.
    if (TickCounter <= limit) {
        ++TickCounter;
        return false;
    }
    TickCounter = 0;
    return true;
}

void UploadStateMachine::enter(qint16 state)
{
    // Entering the state that is already current keeps the count, so a state can enter itself
    // again without restarting its wait.
    if (state != UploadState)
        TickCounter = 0;  // every wait of a state counts from its entry
    UploadState = state;
}

void UploadStateMachine::enterOrStop(qint16 state)
{
    // enter runs first, so a stop still restarts the tick count for StateStopped's own wait.
    enter(state);
    if (UploadStopRequested)
        enter(StateStopped);
}

void UploadStateMachine::cleanUp()
{
    m_link.ClearDataReceivedFlag();
    m_link.FlushReceiveBuffer();
}

QByteArray UploadStateMachine::takeWaiting()
{
    // The link is never asked for fewer than one byte. With nothing waiting, the result is empty
    // and ReceivedByteCount holds the count read, 0 or less.
    ReceivedByteCount = m_link.GetNumberOfNewBytes();
    if (ReceivedByteCount < 1)
        return QByteArray();
    return m_link.GetReceivedBytes(ReceivedByteCount);
}

bool UploadStateMachine::stopPending()
{
    if (!UploadStopRequested)
        return false;
    // The per-file check counters are cleared so a later fetch starts its waits from zero.
    HeaderWaitCount = 0;
    DataWaitCount = 0;
    enter(StateStopped);
    return true;
}

bool UploadStateMachine::portLost()
{
    if (!m_link.IsConnectionLost())
        return false;
    // The reason is kept for EndOfRunMessage, which then also reports how many files were not
    // fetched.
    UploadEndReason = TextOr(QStringLiteral("frmUploadDevice.msgBox.ConnectionLost"),
                             QStringLiteral("The connection with the device was lost."));
    enter(StateEndOfRun);
    return true;
}

QString UploadStateMachine::reasonText(SkipReason reason) const
{
    switch (reason) {
    case SkipReason::NoHeader:
        return TextOr(QStringLiteral("frmUploadDevice.msgBox.SkipNoHeader"), QStringLiteral("no header received"));
    case SkipReason::BadHeader:
        return TextOr(QStringLiteral("frmUploadDevice.msgBox.SkipBadHeader"),
                      QStringLiteral("header invalid after %1 tries").arg(MaxFileAttempts));
    case SkipReason::NoData:
        return TextOr(QStringLiteral("frmUploadDevice.msgBox.SkipNoData"), QStringLiteral("no data received"));
    case SkipReason::IncompleteData:
        return TextOr(QStringLiteral("frmUploadDevice.msgBox.SkipIncompleteData"),
                      QStringLiteral("data received incomplete"));
    case SkipReason::BadData:
        return TextOr(QStringLiteral("frmUploadDevice.msgBox.SkipBadData"),
                      QStringLiteral("data invalid after %1 tries").arg(MaxFileAttempts));
    case SkipReason::WriteFailed:
        return TextOr(QStringLiteral("frmUploadDevice.msgBox.SkipWriteFailed"),
                      QStringLiteral("the test file could not be written"));
    }
    return QString();
}

// A failed try of the current file: fetch it again, header first, or give
// it up after MaxFileAttempts tries.
void UploadStateMachine::fileFailed(SkipReason reason)
{
    // UploadFileIndex stays the same, so StateNextFile asks for the same file again, header first.
    // Header and data failures share one attempt count.
    ++UploadFileAttempts;
    if (UploadFileAttempts >= MaxFileAttempts) {
        skipFile(reason);
        return;
    }
    enterOrStop(StateNextFile);
}

void UploadStateMachine::skipFile(SkipReason reason)
{
    // The reason is held until stateSkip records it after its wait.
    m_pendingSkip = reason;
    HeaderWaitCount = 0;
    DataWaitCount = 0;
    enter(StateSkip);
}

// No usable reply to the serial-number or file-count request. The counters
// stay as they are; the request is sent again a few times.
void UploadStateMachine::replyFailed(bool serialNumber)
{
    // The ring is flushed before the request is sent again, so the next check sees only the new
    // reply.
    cleanUp();
    ++UploadReplyAttempts;
    // A retry goes back to the ask state, which sends the request again on the next tick.
    // UploadReplyAttempts restarts at 0 once the retries are used up.
    if (UploadReplyAttempts < MaxReplyAttempts) {
        enter(serialNumber ? StateAskSerial : StateAskFileCount);
        return;
    }
    UploadReplyAttempts = 0;
    UploadMessageText = TextOr(QStringLiteral("frmUploadDevice.lbPrintMessage.NoReply"),
                               QStringLiteral("No reply from the device"));
    // A failed serial number sends the search on to the next port. A failed file count goes idle
    // with the found device still connected.
    if (serialNumber) {
        // Not an instrument we can talk to: go on searching.
        m_view.SetDeviceFrameVisible(false);
        m_link.SetDeviceConnected(false);
        enter(StateConnect);
    } else {
        backToIdle();
    }
}

void UploadStateMachine::backToIdle()
{
    enter(StateIdle);
    m_view.DisplayTransfert(false);
    m_view.SetGetFilesVisible(true);
    m_view.SetStopVisible(false);
}

QString UploadStateMachine::dataFolderOfType() const
{
    // Any type other than "KOB" reads the ZEV setting.
    const QString key = DeviceType == QLatin1String("KOB") ? QStringLiteral("KOB") : QStringLiteral("ZEV");
    return platform::GetSetting(QStringLiteral("Parvane"), QStringLiteral("UserFileTransfert"), key).trimmed();
}

// The run's folder name from the clock; with a data folder given, a name
// whose folder already exists gets "-2", "-3", ... so no run overwrites an
// earlier one.
QString UploadStateMachine::newFolderStamp(const QString &dataFolder) const
{
    // The C locale keeps the digits and separators independent of the user's language. The hours
    // and minutes are followed by "H" and "M".
    const QString stamp = QLocale::c().toString(m_now(), QStringLiteral("yyyy-MM-dd HH'H'mm'M'ss"));
    if (dataFolder.isEmpty())
        return stamp;
    const QString family = DeviceType == QLatin1String("KOB") ? QStringLiteral("KOB") : QStringLiteral("ZEV");
    const QDir files(QDir(dataFolder).filePath(family + QStringLiteral("/Files")));
    QString candidate = stamp;
    // Checks the data folder's family/Files/name path. When both the bare stamp and stamp-2 exist,
    // the result is stamp-3.
    for (int n = 2; QFileInfo::exists(files.filePath(candidate)); ++n)
        candidate = stamp + QLatin1Char('-') + QString::number(n);
    return candidate;
}

// ---------------------------------------------------------------- the step

void UploadStateMachine::step()
{
    switch (UploadState) {
    case StateConnect: {
        // ConnectNextComPort may run the message loop. If a command came meanwhile, the generation
        // differs and this tick stops here, keeping the state that command set.
        const quint32 generation = m_generation;
        m_link.ConnectNextComPort();  // may run the message loop
        if (generation != m_generation)
            break;
        // While no instrument answers, say so when a port could not be used
        // for want of permission: otherwise the search looks merely empty.
        if (m_link.PortPermissionProblem())
            UploadMessageText = T(QStringLiteral("frmUploadDevice.lbPrintMessage.NoPortPermission"));
        // Entered whatever the probe did. When no port opened, the identity check finds no data
        // and goes back to StateConnect.
        enter(StateWaitIdentity);
        break;
    }
    case StateWaitIdentity:
        // Fires on the 5th tick in this state, which is the time the instrument gets to answer the
        // identify command.
        if (IsTickTimeout(3))
            enter(StateCheckIdentity);
        break;
    case StateCheckIdentity:
        stateCheckIdentity();
        break;
    case StateAskSerial:
        m_link.RequestSerialNumber();
        UploadMessageText = T(QStringLiteral("frmUploadDevice.lbPrintMessage.DeviceSerialNumber"));
        // The reply is checked in StateCheckSerial on its 3rd tick.
        enter(StateCheckSerial);
        break;
    case StateCheckSerial:
        stateCheckSerial();
        break;
    case StateIdle:
        // Clears a Stop pressed while idle, so it cannot end the next fetch.
        UploadStopRequested = false;  // nothing is being fetched
        break;
    case StateAskFileCount:
        stateAskFileCount();
        break;
    case StateCheckFileCount:
        stateCheckFileCount();
        break;
    case StateNextFile:
        stateNextFile();
        break;
    case StateAskHeader:
        if (portLost())
            break;
        // Files are asked for by index from 0, narrowed to one byte.
        m_link.RequestFileHeader(static_cast<quint8>(UploadFileIndex));
        UploadMessageText = TypeText() + QLatin1Char(' ') + T(QStringLiteral("frmUploadDevice.lbPrintMessage.UploadInProgress"));
        UploadStatusText = T(QStringLiteral("frmUploadDevice.lbPrintMessage.UploadInProgress"));
        HeaderWaitCount = 0;
        enterOrStop(StateCheckHeader);
        break;
    case StateCheckHeader:
        stateCheckHeader();
        break;
    case StateAskData:
        if (portLost())
            break;
        m_link.RequestFileData(static_cast<quint8>(UploadFileIndex));
        // Drops whatever is in the ring, such as bytes left after the header, before the data
        // reply is checked.
        cleanUp();
        DataWaitCount = 0;
        enterOrStop(StateCheckData);
        break;
    case StateCheckData:
        stateCheckData();
        break;
    case StateWriteFile:
        stateWriteFile();
        break;
    case StateEndOfRun:
        stateEndOfRun();
        break;
    case StateStopped:
        stateStopped();
        break;
    case StateSkip:
        stateSkip();
        break;
    default:
        break;
    }
    // Runs after every state, including a tick cut short by a changed generation.
    m_view.UpdateDisplay();
}

void UploadStateMachine::stateCheckIdentity()
{
    // No data came since the identify command, so this port is given up and the next tick probes
    // the next one.
    if (!m_link.IsDeviceDataReceived()) {
        enter(StateConnect);
        m_link.DisconnectDevice();
        return;
    }
    m_replyBytes = takeWaiting();
    ::ReplyBytes = m_replyBytes;
    // Two bytes or fewer are taken and dropped and the flag cleared. The state stays, and the next
    // tick moves on to the next port unless new data came.
    if (ReceivedByteCount <= 2) {
        m_link.ClearDataReceivedFlag();
        return;
    }
    // More than two bytes were taken, so bytes 0 and 1 exist. Output that does not start with "G"
    // "P" is flushed and the state kept, as for a short reply.
    if (m_replyBytes.at(0) != 'G' || m_replyBytes.at(1) != 'P') {
        m_link.FlushReceiveBuffer();
        m_link.ClearDataReceivedFlag();
        return;
    }
    // Only a KOB or a ZEV answers here: anything else is not an instrument of
    // ours, and the next port is tried.
    const std::optional<QString> type = DecodeIdentifyReply(m_replyBytes);
    if (!type) {
        m_link.FlushReceiveBuffer();
        m_link.ClearDataReceivedFlag();
        enter(StateConnect);
        m_link.DisconnectDevice();
        return;
    }
    // The type chooses the header size and waits in stateCheckSerial, and later the data-folder
    // setting.
    DeviceType = *type;
    enter(StateAskSerial);
    UploadReplyAttempts = 0;
    m_link.SetDeviceConnected(true);
    UploadStatusText = T(QStringLiteral("frmUploadDevice.lbDeviceStatus.Connect"));
    UploadMessageText = T(QStringLiteral("frmUploadDevice.lbPrintMessage.DeviceFound"));
    m_view.SetDeviceFrameVisible(true);
    m_link.ClearDataReceivedFlag();
}

void UploadStateMachine::stateCheckSerial()
{
    if (!IsTickTimeout(1))
        return;
    m_replyBytes = takeWaiting();
    ::ReplyBytes = m_replyBytes;
    // A serial-number reply needs at least 10 bytes and the serial-number code before its checksum
    // is checked; anything else counts as no reply.
    const std::optional<QString> serial = ReceivedByteCount >= 10 && startsWith(m_replyBytes, CodeSerialNumber)
        ? DecodeSerialNumber(m_replyBytes, DeviceType)
        : std::nullopt;
    if (serial) {
        DeviceSerialNumber = *serial;
        if (DeviceType == QLatin1String("KOB")) {
            // The waits go back to their first-try values on each connection, undoing any
            // lengthening from an earlier fetch. These are the values MinimumRunTicks assumes.
            UploadHeaderSize = 960;
            KobHeaderWait = 2;
            KobDataWait = 15;
        } else {
            UploadHeaderSize = 50;
            ZevHeaderWait = 2;
            ZevDataWait = 5;
        }
        UploadSerialText = DeviceSerialNumber;
        UploadMessageText = TypeText() + QLatin1Char(' ') + T(QStringLiteral("frmUploadDevice.lbPrintMessage.Connect"));
        UploadReplyAttempts = 0;
        enter(StateIdle);
        m_view.SetGetFilesVisible(true);
        cleanUp();
        return;
    }
    replyFailed(true);
}

void UploadStateMachine::stateAskFileCount()
{
    if (stopPending() || portLost())
        return;
    const QString dataFolder = dataFolderOfType();
    // Without a folder the fetch is refused. The view is updated first, so the label shows the
    // text behind the modal message.
    if (dataFolder.isEmpty()) {
        const QString text = TextOr(QStringLiteral("frmUploadDevice.msgBox.NoDataFolder"),
                                    QStringLiteral("No data folder is set for the %1 files. "
                                                   "Choose one in the data files path settings, then get the files again.")
                                        .arg(DeviceType == QLatin1String("KOB") ? QStringLiteral("KOB") : QStringLiteral("ZEV")));
        UploadMessageText = text;
        backToIdle();
        m_view.UpdateDisplay();
        platform::prompts().message(m_view.MessageParent(), text, QString(), platform::PromptIcon::Warning);
        return;
    }
    // Only the first try makes a stamp, so retries of the count request keep the same run folder.
    if (UploadReplyAttempts == 0)
        UploadFolderStamp = newFolderStamp(dataFolder);
    m_link.RequestFileCount();
    enter(StateCheckFileCount);
}

void UploadStateMachine::stateCheckFileCount()
{
    if (stopPending() || portLost())
        return;
    if (!IsTickTimeout(1))
        return;
    m_replyBytes = takeWaiting();
    ::ReplyBytes = m_replyBytes;
    // Four bytes with the file-count code are enough to try; GetReplyValue then checks the
    // checksum.
    const std::optional<qint16> count = ReceivedByteCount >= 4 && startsWith(m_replyBytes, CodeFileCount)
        ? GetReplyValue(m_replyBytes)
        : std::nullopt;
    if (count) {
        // A count of 0 is valid, and StateNextFile then goes straight to the end of the run.
        UploadFileCount = *count;
        m_countReceived = true;
        UploadMessageText = QString::number(UploadFileCount) + QLatin1Char(' ')
            + T(QStringLiteral("frmUploadDevice.lbPrintMessage.FileOnDevice"));
        UploadFileIndex = 0;
        UploadFileAttempts = 0;
        UploadReplyAttempts = 0;
        enter(StateNextFile);
        return;
    }
    replyFailed(false);
}

void UploadStateMachine::stateNextFile()
{
    if (stopPending() || portLost())
        return;
    // Progress reads done/total: "0/3" before the first of three files.
    if (UploadFileIndex < UploadFileCount) {
        cleanUp();
        UploadProgressText = QString::number(UploadFileIndex) + QLatin1Char('/') + QString::number(UploadFileCount);
        m_view.DisplayTransfert(true);
        enter(StateAskHeader);
        const bool kob = DeviceType == QLatin1String("KOB");
        // UploadDataWait is set again here because stateCheckData shortens it to 1 while it waits
        // for the rest of a reply.
        UploadDataWait = kob ? KobDataWait : ZevDataWait;
        UploadHeaderWait = kob ? KobHeaderWait : ZevHeaderWait;
    } else {
        enter(StateEndOfRun);
    }
}

// After a failed header or data reply the next try waits one tick longer, up
// to the limit, so a retry never waits less than the first try did.
static void lengthenHeaderWait(bool kob)
{
    qint16 &wait = kob ? KobHeaderWait : ZevHeaderWait;
    // A wait of 2 becomes 3 after one bad header and grows by one with each later failure, up to
    // HeaderWaitLimit.
    wait = qMin<qint16>(wait + 1, HeaderWaitLimit);
}

static void lengthenDataWait(bool kob)
{
    qint16 &wait = kob ? KobDataWait : ZevDataWait;
    wait = qMin<qint16>(wait + 1, DataWaitLimit);
}

void UploadStateMachine::stateCheckHeader()
{
    if (stopPending() || portLost())
        return;
    if (!IsTickTimeout(UploadHeaderWait))
        return;
    const bool kob = DeviceType == QLatin1String("KOB");
    ReceivedByteCount = m_link.GetNumberOfNewBytes();
    // The reply is taken by its own length field once its first five bytes
    // are in, and only when it is complete.
    if (ReceivedByteCount >= 5) {
        // Peeked, not taken, so an incomplete reply stays in the ring for the next check.
        const QByteArray first = m_link.PeekReceivedBytes(5);
        if (!startsWith(first, CodeHeader)) {
            cleanUp();  // not a header: nothing to wait for
            HeaderWaitCount = 0;
            lengthenHeaderWait(kob);
            fileFailed(SkipReason::BadHeader);
            return;
        }
        // Exactly the reply's own length is taken; any bytes after it stay in the ring.
        const qint32 expected = longReplyLength(first);
        if (ReceivedByteCount >= expected) {
            HeaderWaitCount = 0;
            m_headerFrame = m_link.GetReceivedBytes(expected);
            ::HeaderFrame = m_headerFrame;
            const qint32 needed = kob ? KobHeaderMinLength : ZevHeaderMinLength;
            // Besides a right checksum and length, the header must reach the minimum length for
            // its type.
            if (ValidateDataFrame(m_headerFrame) && m_headerFrame.size() >= needed) {
                enterOrStop(StateAskData);
                return;
            }
            lengthenHeaderWait(kob);
            fileFailed(SkipReason::BadHeader);
            return;
        }
    }
    // An incomplete or missing header is checked again after another full wait, since
    // IsTickTimeout reset the count. After HeaderChecksBeforeSkip extra checks the file is skipped
    // at once, with no retry.
    if (HeaderWaitCount < HeaderChecksBeforeSkip) {
        ++HeaderWaitCount;
        return;
    }
    skipFile(SkipReason::NoHeader);
}

void UploadStateMachine::stateCheckData()
{
    if (stopPending() || portLost())
        return;
    if (!IsTickTimeout(UploadDataWait))
        return;
    const bool kob = DeviceType == QLatin1String("KOB");
    ReceivedByteCount = m_link.GetNumberOfNewBytes();
    if (ReceivedByteCount >= 5) {
        // At most 10 bytes are peeked; startsWith needs 3 and longReplyLength reads bytes 3 and 4.
        m_dataFrame = m_link.PeekReceivedBytes(qMin<qint32>(ReceivedByteCount, 10));
        if (!startsWith(m_dataFrame, CodeData)) {
            // Whatever this is, the data reply can no longer begin here.
            cleanUp();
            DataWaitCount = 0;
            // UploadRetryCount counts every bad data reply over the whole fetch; only GetFiles
            // resets it.
            ++UploadRetryCount;
            fileFailed(SkipReason::BadData);
            return;
        }
        const qint32 expected = longReplyLength(m_dataFrame);
        if (ReceivedByteCount >= expected) {
            DataWaitCount = 0;
            m_dataFrame = m_link.GetReceivedBytes(expected);
            ::DataFrame = m_dataFrame;
            if (ValidateDataFrame(m_dataFrame)) {
                // The index moves on before the write, so the file written is numbered from 1.
                ++UploadFileIndex;
                enterOrStop(StateWriteFile);
                return;
            }
            ++UploadRetryCount;
            lengthenDataWait(kob);
            cleanUp();
            fileFailed(SkipReason::BadData);
            return;
        }
    }
    if (DataWaitCount < DataChecksBeforeSkip) {
        UploadDataWait = 1;  // the following checks come every 3rd tick
        ++DataWaitCount;
        return;
    }
    // Some bytes short of the whole reply give IncompleteData, and none give NoData; neither case
    // is retried.
    skipFile(ReceivedByteCount > 0 ? SkipReason::IncompleteData : SkipReason::NoData);
}

void UploadStateMachine::stateWriteFile()
{
    UploadedFile job;
    job.deviceType = DeviceType;
    job.headerFrame = m_headerFrame;
    job.dataFrame = m_dataFrame;
    job.fileNumber = UploadFileIndex;  // already advanced: files are numbered from 1
    job.folderStamp = UploadFolderStamp;
    job.dataFolder = dataFolderOfType();
    job.deviceSerialNumber = DeviceSerialNumber;
    const quint32 generation = m_generation;
    const UploadWriteResult result = m_writer.WriteTestFile(job);  // may run the message loop
    // Attempts restart for the next file whether or not the write worked. A failed write is listed
    // and not retried.
    UploadFileAttempts = 0;
    if (result.ok) {
        ++UploadSuccessCount;
    } else {
        ++UploadSkippedCount;
        QString line = TextOr(QStringLiteral("frmUploadDevice.msgBox.File"), QStringLiteral("File")) + QLatin1Char(' ')
            + QString::number(job.fileNumber) + QStringLiteral(": ") + reasonText(SkipReason::WriteFailed);
        if (!result.error.isEmpty())
            line += QStringLiteral(" (") + result.error + QLatin1Char(')');
        UploadSkippedFiles << line;
    }
    // Checked after the counts are updated, so a write that finished during a new command is still
    // counted, but the state that command set stays.
    if (generation != m_generation)
        return;  // the window was closed or a new command came meanwhile
    enterOrStop(StateNextFile);
}

QString UploadStateMachine::EndOfRunMessage() const
{
    // Without a file count for this fetch (connection lost before it came),
    // the count of an earlier fetch is not this run's.
    const qint16 fileCount = m_countReceived ? UploadFileCount : 0;
    // For two of three files written, this reads EndMessage1, 2, EndMessage2, 3.
    QString text = T(QStringLiteral("frmUploadDevice.msgBox.EndMessage1")) + QLatin1Char(' ')
        + QString::number(UploadSuccessCount) + QLatin1Char(' ') + T(QStringLiteral("frmUploadDevice.msgBox.EndMessage2"))
        + QLatin1Char(' ') + QString::number(fileCount);
    if (UploadSuccessCount != fileCount || !UploadSkippedFiles.isEmpty() || !UploadEndReason.isEmpty()) {
        text += kCrLf + T(QStringLiteral("frmUploadDevice.msgBox.ErrorCorruption")) + kCrLf
            + T(QStringLiteral("frmUploadDevice.msgBox."));
        for (const QString &line : UploadSkippedFiles)
            text += kCrLf + line;
        if (!UploadEndReason.isEmpty()) {
            text += kCrLf + UploadEndReason;
            // Files from UploadFileIndex on were never asked for. Of 5 files, with the line lost
            // while fetching the 3rd (index 2), 3 are reported.
            const qint16 notFetched = fileCount - UploadFileIndex;
            if (notFetched > 0)
                text += kCrLf
                    + TextOr(QStringLiteral("frmUploadDevice.msgBox.NotFetched"), QStringLiteral("Files not uploaded:"))
                    + QLatin1Char(' ') + QString::number(notFetched);
        }
    }
    return text;
}

void UploadStateMachine::stateEndOfRun()
{
    // The text is rewritten on each of the 22 ticks. Going idle, the summary prompt and closing
    // the port then happen once.
    const bool clean = UploadSuccessCount == UploadFileCount && UploadSkippedFiles.isEmpty() && UploadEndReason.isEmpty();
    UploadMessageText = TypeText() + QLatin1Char(' ')
        + (clean ? T(QStringLiteral("frmUploadDevice.lbPrintMessage.FilesUploadSucces"))
                 : TextOr(QStringLiteral("frmUploadDevice.lbPrintMessage.FilesUploadIncomplete"),
                          QStringLiteral("upload ended, some files were not written")));
    if (!IsTickTimeout(20))
        return;
    enter(StateIdle);
    m_view.DisplayTransfert(false);
    UploadMessageText = TypeText() + QLatin1Char(' ') + T(QStringLiteral("frmUploadDevice.lbPrintMessage.Ready"));
    UploadStatusText = T(QStringLiteral("frmUploadDevice.lbDeviceStatus.Ready"));
    m_view.UpdateDisplay();
    // Shown after the display update, so the window shows Ready behind the modal summary.
    platform::prompts().message(m_view.MessageParent(), EndOfRunMessage(), QString());
    UploadStopRequested = false;  // the run is over: a late Stop has nothing to stop
    m_view.SetGetFilesVisible(true);
    m_view.SetStopVisible(false);
    m_link.DisconnectDevice();
    m_view.SetTimerEnabled(false);
    m_view.EndProcess();
}

void UploadStateMachine::stateStopped()
{
    UploadMessageText = TypeText() + QLatin1Char(' ') + T(QStringLiteral("frmUploadDevice.lbPrintMessage.StopByUser"));
    // Waits 22 ticks with the stop message shown. Unlike the end of a run, the port stays open and
    // no summary is shown.
    if (!IsTickTimeout(20))
        return;
    enter(StateIdle);
    m_view.DisplayTransfert(false);
    UploadMessageText = TypeText() + QLatin1Char(' ') + T(QStringLiteral("frmUploadDevice.lbPrintMessage.Ready"));
    UploadStatusText = T(QStringLiteral("frmUploadDevice.lbDeviceStatus.Ready"));
    UploadStopRequested = false;
    m_view.SetGetFilesVisible(true);
    m_view.SetStopVisible(false);
}

void UploadStateMachine::stateSkip()
{
    // Fires on the 6th tick in StateSkip.
    if (!IsTickTimeout(4))
        return;
    ++UploadSkippedCount;
    // The index has not moved on yet, so adding 1 gives the same 1-based number the writer uses.
    UploadSkippedFiles << TextOr(QStringLiteral("frmUploadDevice.msgBox.File"), QStringLiteral("File")) + QLatin1Char(' ')
            + QString::number(UploadFileIndex + 1) + QStringLiteral(": ") + reasonText(m_pendingSkip);
    ++UploadFileIndex;
    UploadFileAttempts = 0;
    enterOrStop(StateNextFile);
    // Flushed after the state change, so the next file starts from an empty ring.
    cleanUp();
}

// ---------------------------------------------------------------- program-wide

UploadStateMachine *CurrentUploadMachine()
{
    // The machine the free functions forward to. It is null until SetCurrentUploadMachine stores
    // one, and it is never deleted here.
    return g_current;
}

void SetCurrentUploadMachine(UploadStateMachine *machine)
{
    g_current = machine;
}

void StartUpload()
{
    if (g_current)
        g_current->StartUpload();
}

void StopUpload()
{
    if (g_current)
        g_current->StopUpload();
}

void UploadStateMachineStep()
{
    if (g_current)
        g_current->step();
}

bool IsTickTimeout(qint16 limit)
{
    if (g_current)
        return g_current->IsTickTimeout(limit);
    // Without a machine, the same counting runs on the shared TickCounter.
    if (TickCounter <= limit) {
        ++TickCounter;
        return false;
    }
    TickCounter = 0;
    return true;
}

} // namespace mdStateMachine
