#include "device/upload/UploadStateMachine.h"

#include "shell/LanguageFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUpload, "parvane.upload", QtInfoMsg)

namespace upload {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

int MinimumRunTicks(DeviceFamily family, int files)
{
    // A state gated by IsTickTimeout(n) acts on its (n + 2)th tick.
    const int headerWait = 2, dataWait = family == DeviceFamily::Kob ? 15 : 5;
    const int perFile = 1 /* next file */ + 1 /* ask header */ + (headerWait + 2) + 1 /* ask data */
        + (dataWait + 2) + 1 /* write */;
    const int run = 1 /* ask count */ + (1 + 2) /* check count */ + 1 /* no file left */ + (20 + 2) /* end */;
    return run + files * perFile;
}

UploadStateMachine::UploadStateMachine(IUploadLink &link, IUploadWriter &writer, IUploadView &view)
    : m_link(link), m_writer(writer), m_view(view), m_now([] { return QDateTime::currentDateTime(); })
{
}

QString UploadStateMachine::typeText() const
{
    return GetLangText(QStringLiteral("DeviceType.") + FamilyName(m_run.Family));
}

// ---------------------------------------------------------------- commands

void UploadStateMachine::StartUpload()
{
    m_run.UploadState = RunState::Connect;
    m_run.TickCounter = 0;
    m_run.UploadStopRequested = false;  // a stop from an earlier run has nothing left to stop
    m_run.UploadReplyAttempts = 0;
    m_run.UploadSerialText.clear();
    TranslateTexts();
    m_run.UploadFolderStamp = newFolderStamp(QString());
}

void UploadStateMachine::StopUpload()
{
    m_run.UploadState = RunState::Connect;
    m_run.TickCounter = 0;
    m_link.DisconnectDevice();
}

void UploadStateMachine::TranslateTexts()
{
    m_run.UploadMessageText = LangText("frmUploadDevice.lbPrintMessage.TryToConnect");
    m_run.UploadStatusText = LangText("frmUploadDevice.lbDeviceStatus.Caption");
}

void UploadStateMachine::GetFiles()
{
    m_view.SetGetFilesVisible(false);
    m_view.SetStopVisible(true);
    m_run.UploadMessageText = LangText("frmUploadDevice.lbPrintMessage.GetNumberOfFiles");
    m_run.UploadStopRequested = false;  // a Stop pressed before belongs to the earlier fetch
    m_run.UploadSuccessCount = 0;
    m_run.UploadRetryCount = 0;
    m_run.UploadSkippedCount = 0;
    m_run.UploadSkippedFiles.clear();
    m_run.UploadNotSavedCount = 0;
    m_run.UploadNotSavedFolder.clear();
    m_notSavedLines.clear();
    m_run.UploadSilentFiles = 0;
    m_run.UploadEndReason.clear();
    m_run.UploadFileAttempts = 0;
    m_run.UploadReplyAttempts = 0;
    m_countReceived = false;
    enter(RunState::AskFileCount);
    m_run.TickCounter = 0;
}

void UploadStateMachine::RequestStop()
{
    m_view.SetGetFilesVisible(true);
    m_view.SetStopVisible(false);
    m_run.UploadStopRequested = true;
}

void UploadStateMachine::ScanDevice()
{
    m_view.SetDeviceFrameVisible(false);
    StartUpload();
    m_view.DisplayTransfert(false);
    m_link.SetDeviceConnected(false);
    m_view.SetGetFilesVisible(false);
    m_view.SetStopVisible(false);
}

// ---------------------------------------------------------------- helpers

bool UploadStateMachine::IsTickTimeout(qint16 limit)
{
    if (m_run.TickCounter <= limit) {
        ++m_run.TickCounter;
        return false;
    }
    m_run.TickCounter = 0;
    return true;
}

void UploadStateMachine::enter(RunState state)
{
    if (state != m_run.UploadState)
        m_run.TickCounter = 0;  // every wait of a state counts from its entry
    m_run.UploadState = state;
}

void UploadStateMachine::enterOrStop(RunState state)
{
    enter(state);
    if (m_run.UploadStopRequested)
        enter(RunState::Stopped);
}

void UploadStateMachine::cleanUp()
{
    m_link.ClearDataReceivedFlag();
    m_link.FlushReceiveBuffer();
}

QByteArray UploadStateMachine::takeWaiting(qint32 &count)
{
    count = m_link.GetNumberOfNewBytes();
    if (count < 1)
        return QByteArray();
    return m_link.GetReceivedBytes(count);
}

bool UploadStateMachine::stopPending()
{
    if (!m_run.UploadStopRequested)
        return false;
    m_run.HeaderWaitCount = 0;
    m_run.DataWaitCount = 0;
    enter(RunState::Stopped);
    return true;
}

bool UploadStateMachine::portLost()
{
    if (!m_link.IsConnectionLost())
        return false;
    m_run.UploadEndReason = LangText("frmUploadDevice.msgBox.ConnectionLost");
    enter(RunState::EndOfRun);
    return true;
}

QString UploadStateMachine::skippedLine(int fileNumber, SkipReason reason) const
{
    // In the order of SkipReason.
    static const char *const reasonKeys[] = {
        "frmUploadDevice.msgBox.SkipNoHeader",       "frmUploadDevice.msgBox.SkipBadHeader",
        "frmUploadDevice.msgBox.SkipNoData",         "frmUploadDevice.msgBox.SkipIncompleteData",
        "frmUploadDevice.msgBox.SkipBadData",        "frmUploadDevice.msgBox.SkipWriteFailed",
    };
    return fileLine(fileNumber, LangText(reasonKeys[static_cast<int>(reason)]));
}

QString UploadStateMachine::fileLine(int fileNumber, const QString &reason)
{
    return LangText("frmUploadDevice.msgBox.File") + QLatin1Char(' ') + QString::number(fileNumber) + QStringLiteral(": ")
        + reason;
}

// What went wrong in writing a received file, in the user's language.
static QString writeFailureText(UploadWriteFailure failure)
{
    switch (failure) {
    case UploadWriteFailure::NoRunFolder: return LangText("frmUploadDevice.msgBox.WriteNoRunFolder");
    case UploadWriteFailure::BadFileName: return LangText("frmUploadDevice.msgBox.WriteBadFileName");
    case UploadWriteFailure::CreateFolder: return LangText("frmUploadDevice.msgBox.WriteCreateFolder");
    case UploadWriteFailure::OpenFile: return LangText("frmUploadDevice.msgBox.WriteOpenFile");
    case UploadWriteFailure::WriteLines: return LangText("frmUploadDevice.msgBox.WriteLines");
    case UploadWriteFailure::CompleteFile: return LangText("frmUploadDevice.msgBox.WriteCompleteFile");
    case UploadWriteFailure::None: break;
    }
    return LangText("frmUploadDevice.msgBox.SkipWriteFailed");
}

// Why a received file was not written, told the same on the message line and
// in the end message: a common cause in the user's language, any other by the
// system's own reason, and a failure that is no file error by its step.
static QString writeCauseText(const UploadFileResult &result)
{
    switch (WriteCauseOf(result.SystemError)) {
    case UploadWriteCause::ReadOnly: return LangText("frmUploadDevice.msgBox.WriteReadOnly");
    case UploadWriteCause::NoPermission: return LangText("frmUploadDevice.msgBox.WriteNoPermission");
    case UploadWriteCause::DiskFull: return LangText("frmUploadDevice.msgBox.WriteDiskFull");
    case UploadWriteCause::FolderMissing: return LangText("frmUploadDevice.msgBox.WriteFolderMissing");
    case UploadWriteCause::Other:
    case UploadWriteCause::None: break;
    }
    return !result.SystemReason.isEmpty() ? result.SystemReason : writeFailureText(result.Failure);
}

// The progress counter and the percentage both show the files dealt with
// (written, given up or not saved) of the files on the instrument.
void UploadStateMachine::updateProgress()
{
    if (!m_countReceived || m_run.UploadFileCount <= 0)
        return;
    const qint16 done = qBound<qint16>(0, m_run.UploadFileIndex, m_run.UploadFileCount);
    m_run.UploadProgressText = QString::number(done) + QLatin1Char('/') + QString::number(m_run.UploadFileCount);
}

// A failed try of the current file: fetch it again, header first, or give
// it up after MaxFileAttempts tries.
void UploadStateMachine::fileFailed(SkipReason reason)
{
    ++m_run.UploadFileAttempts;
    if (m_run.UploadFileAttempts >= MaxFileAttempts) {
        skipFile(reason);
        return;
    }
    enterOrStop(RunState::NextFile);
}

void UploadStateMachine::skipFile(SkipReason reason, bool silent)
{
    m_pendingSkip = reason;
    m_pendingSilent = silent;
    m_run.HeaderWaitCount = 0;
    m_run.DataWaitCount = 0;
    enter(RunState::Skip);
}

// No usable reply to the serial-number or file-count request. The counters
// stay as they are; the request is sent again a few times.
void UploadStateMachine::replyFailed(bool serialNumber)
{
    cleanUp();
    ++m_run.UploadReplyAttempts;
    if (m_run.UploadReplyAttempts < MaxReplyAttempts) {
        enter(serialNumber ? RunState::AskSerial : RunState::AskFileCount);
        return;
    }
    m_run.UploadReplyAttempts = 0;
    m_run.UploadMessageText = LangText("frmUploadDevice.lbPrintMessage.NoReply");
    if (serialNumber) {
        // Not an instrument we can talk to: go on searching.
        m_view.SetDeviceFrameVisible(false);
        m_link.SetDeviceConnected(false);
        enter(RunState::Connect);
    } else {
        backToIdle();
    }
}

// The run is over (ended or stopped): idle, ready for Get Files.
void UploadStateMachine::showReady()
{
    enter(RunState::Idle);
    m_view.DisplayTransfert(false);
    m_run.UploadMessageText = typeText() + QLatin1Char(' ') + LangText("frmUploadDevice.lbPrintMessage.Ready");
    m_run.UploadStatusText = LangText("frmUploadDevice.lbDeviceStatus.Ready");
}

void UploadStateMachine::backToIdle()
{
    enter(RunState::Idle);
    m_view.DisplayTransfert(false);
    m_view.SetGetFilesVisible(true);
    m_view.SetStopVisible(false);
}

// The run's folder name from the clock; with a data folder given, a name
// whose folder already exists gets "-2", "-3", ... so no run overwrites an
// earlier one.
QString UploadStateMachine::newFolderStamp(const QString &dataFolder) const
{
    const QString stamp = QLocale::c().toString(m_now(), QStringLiteral("yyyy-MM-dd HH'H'mm'M'ss"));
    if (dataFolder.isEmpty())
        return stamp;
    const QString family = m_run.Family == DeviceFamily::Kob ? QStringLiteral("KOB") : QStringLiteral("ZEV");
    const QDir files(QDir(dataFolder).filePath(family + QStringLiteral("/Files")));
    QString candidate = stamp;
    for (int n = 2; QFileInfo::exists(files.filePath(candidate)); ++n)
        candidate = stamp + QLatin1Char('-') + QString::number(n);
    return candidate;
}

// ---------------------------------------------------------------- the step

void UploadStateMachine::step()
{
    switch (m_run.UploadState) {
    case RunState::Connect:
        stateConnect();
        break;
    case RunState::WaitIdentity:
        if (IsTickTimeout(3))
            enter(RunState::CheckIdentity);
        break;
    case RunState::CheckIdentity:
        stateCheckIdentity();
        break;
    case RunState::AskSerial:
        m_link.RequestSerialNumber();
        m_run.UploadMessageText = LangText("frmUploadDevice.lbPrintMessage.DeviceSerialNumber");
        enter(RunState::CheckSerial);
        break;
    case RunState::CheckSerial:
        stateCheckSerial();
        break;
    case RunState::Idle:
        m_run.UploadStopRequested = false;  // nothing is being fetched
        break;
    case RunState::AskFileCount:
        stateAskFileCount();
        break;
    case RunState::CheckFileCount:
        stateCheckFileCount();
        break;
    case RunState::NextFile:
        stateNextFile();
        break;
    case RunState::AskHeader:
        if (portLost())
            break;
        m_link.RequestFileHeader(static_cast<quint8>(m_run.UploadFileIndex));
        // A file of this fetch that could not be saved stays told on the
        // message line; the bar and the status bar show the run goes on.
        if (m_run.UploadNotSavedCount == 0)
            m_run.UploadMessageText = typeText() + QLatin1Char(' ') + LangText("frmUploadDevice.lbPrintMessage.UploadInProgress");
        m_run.UploadStatusText = LangText("frmUploadDevice.lbPrintMessage.UploadInProgress");
        m_run.HeaderWaitCount = 0;
        enterOrStop(RunState::CheckHeader);
        break;
    case RunState::CheckHeader:
        stateCheckLongReply(false);
        break;
    case RunState::AskData:
        if (portLost())
            break;
        m_link.RequestFileData(static_cast<quint8>(m_run.UploadFileIndex));
        cleanUp();
        m_run.DataWaitCount = 0;
        enterOrStop(RunState::CheckData);
        break;
    case RunState::CheckData:
        stateCheckLongReply(true);
        break;
    case RunState::WriteFile:
        stateWriteFile();
        break;
    case RunState::EndOfRun:
        stateEndOfRun();
        break;
    case RunState::Stopped:
        stateStopped();
        break;
    case RunState::Skip:
        stateSkip();
        break;
    case RunState::None:
        break;
    }
    updateProgress();
    m_view.UpdateDisplay();
}

void UploadStateMachine::stateConnect()
{
    const PortProbe probe = m_link.ConnectNextComPort();  // may run the message loop
    if (m_run.UploadState != RunState::Connect)
        return;  // a command of the window changed the run meanwhile
    // The status bar names the port being probed; a port that could not be
    // opened leaves the text as it was.
    if (probe.Opened)
        m_run.UploadPortText = probe.PortText;
    // While no instrument answers, say so when a port could not be used
    // for want of permission: otherwise the search looks merely empty.
    if (m_link.PortPermissionProblem())
        m_run.UploadMessageText = LangText("frmUploadDevice.lbPrintMessage.NoPortPermission");
    enter(RunState::WaitIdentity);
}

void UploadStateMachine::stateCheckIdentity()
{
    if (!m_link.IsDeviceDataReceived()) {
        enter(RunState::Connect);
        m_link.DisconnectDevice();
        return;
    }
    qint32 count = 0;
    const QByteArray reply = takeWaiting(count);
    if (count <= 2) {
        m_link.ClearDataReceivedFlag();
        return;
    }
    if (reply.at(0) != 'G' || reply.at(1) != 'P') {
        m_link.FlushReceiveBuffer();
        m_link.ClearDataReceivedFlag();
        return;
    }
    // Only a KOB or a ZEV answers here: anything else is not an instrument of
    // ours, and the next port is tried.
    const DeviceFamily family = DecodeIdentifyReply(reply);
    if (family == DeviceFamily::None) {
        m_link.FlushReceiveBuffer();
        m_link.ClearDataReceivedFlag();
        enter(RunState::Connect);
        m_link.DisconnectDevice();
        return;
    }
    m_run.Family = family;
    enter(RunState::AskSerial);
    m_run.UploadReplyAttempts = 0;
    m_link.SetDeviceConnected(true);
    m_run.UploadStatusText = LangText("frmUploadDevice.lbDeviceStatus.Connect");
    m_run.UploadMessageText = LangText("frmUploadDevice.lbPrintMessage.DeviceFound");
    m_view.SetDeviceFrameVisible(true);
    m_link.ClearDataReceivedFlag();
}

void UploadStateMachine::stateCheckSerial()
{
    if (!IsTickTimeout(1))
        return;
    qint32 count = 0;
    const QByteArray reply = takeWaiting(count);
    const std::optional<QString> serial = count >= 10 && StartsReply(reply, ReplySerialNumber)
        ? DecodeSerialNumber(reply, m_run.Family)
        : std::nullopt;
    if (serial) {
        m_run.DeviceSerialNumber = serial->left(SerialNumberMaxLength);
        if (m_run.Family == DeviceFamily::Kob) {
            m_run.KobHeaderWait = 2;
            m_run.KobDataWait = 15;
        } else {
            m_run.ZevHeaderWait = 2;
            m_run.ZevDataWait = 5;
        }
        m_run.UploadSerialText = m_run.DeviceSerialNumber;
        m_run.UploadMessageText = typeText() + QLatin1Char(' ') + LangText("frmUploadDevice.lbPrintMessage.Connect");
        m_run.UploadReplyAttempts = 0;
        enter(RunState::Idle);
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
    const QString dataFolder = m_writer.DataFolder(m_run.Family);
    if (dataFolder.isEmpty()) {
        const QString text = LangText("frmUploadDevice.msgBox.NoDataFolder");
        m_run.UploadMessageText = text;
        backToIdle();
        m_view.UpdateDisplay();
        m_view.ShowMessage(text, true);
        return;
    }
    if (m_run.UploadReplyAttempts == 0)
        m_run.UploadFolderStamp = newFolderStamp(dataFolder);
    m_link.RequestFileCount();
    enter(RunState::CheckFileCount);
}

void UploadStateMachine::stateCheckFileCount()
{
    if (stopPending() || portLost())
        return;
    if (!IsTickTimeout(1))
        return;
    qint32 received = 0;
    const QByteArray reply = takeWaiting(received);
    const std::optional<qint16> count = received >= 4 && StartsReply(reply, ReplyFileCount)
        ? GetReplyValue(reply)
        : std::nullopt;
    if (count) {
        m_run.UploadFileCount = *count;
        m_countReceived = true;
        m_run.UploadMessageText = QString::number(m_run.UploadFileCount) + QLatin1Char(' ')
            + LangText("frmUploadDevice.lbPrintMessage.FileOnDevice");
        m_run.UploadFileIndex = 0;
        m_run.UploadFileAttempts = 0;
        m_run.UploadReplyAttempts = 0;
        enter(RunState::NextFile);
        return;
    }
    replyFailed(false);
}

void UploadStateMachine::stateNextFile()
{
    if (stopPending() || portLost())
        return;
    if (m_run.UploadFileIndex < m_run.UploadFileCount) {
        cleanUp();
        m_view.DisplayTransfert(true);
        enter(RunState::AskHeader);
        const bool kob = m_run.Family == DeviceFamily::Kob;
        m_run.UploadDataWait = kob ? m_run.KobDataWait : m_run.ZevDataWait;
        m_run.UploadHeaderWait = kob ? m_run.KobHeaderWait : m_run.ZevHeaderWait;
    } else {
        enter(RunState::EndOfRun);
    }
}

// The check of a header reply (data false) or a data reply (data true). The
// reply is taken by its own length field once its first five bytes are in,
// and only when it is complete. After a failed reply the next try waits one
// tick longer, up to the limit, so a retry never waits less than the first
// try did.
void UploadStateMachine::stateCheckLongReply(bool data)
{
    if (stopPending() || portLost())
        return;
    if (!IsTickTimeout(data ? m_run.UploadDataWait : m_run.UploadHeaderWait))
        return;
    const bool kob = m_run.Family == DeviceFamily::Kob;
    qint16 &waitCount = data ? m_run.DataWaitCount : m_run.HeaderWaitCount;
    const auto lengthenWait = [&] {
        qint16 &wait = data ? (kob ? m_run.KobDataWait : m_run.ZevDataWait)
                            : (kob ? m_run.KobHeaderWait : m_run.ZevHeaderWait);
        wait = qMin<qint16>(wait + 1, data ? DataWaitLimit : HeaderWaitLimit);
    };
    const SkipReason bad = data ? SkipReason::BadData : SkipReason::BadHeader;
    const qint32 received = m_link.GetNumberOfNewBytes();
    if (received > 0)
        m_run.UploadSilentFiles = 0;  // the instrument still answers
    if (received >= 5) {
        const QByteArray first = m_link.PeekReceivedBytes(5);
        if (!StartsReply(first, data ? ReplyFileData : ReplyFileHeader)) {
            // Whatever this is, the reply can no longer begin here.
            cleanUp();
            waitCount = 0;
            if (data)
                ++m_run.UploadRetryCount;
            else
                lengthenWait();
            fileFailed(bad);
            return;
        }
        const qint32 expected = LongReplyLength(first);
        if (received >= expected) {
            waitCount = 0;
            QByteArray &frame = data ? m_dataFrame : m_headerFrame;
            frame = m_link.GetReceivedBytes(expected);
            const qint32 needed = data ? 0 : kob ? KobHeaderMinLength : ZevHeaderMinLength;
            if (ValidateDataFrame(frame) && frame.size() >= needed) {
                if (data)
                    ++m_run.UploadFileIndex;
                enterOrStop(data ? RunState::WriteFile : RunState::AskData);
                return;
            }
            lengthenWait();
            if (data) {
                ++m_run.UploadRetryCount;
                cleanUp();
            }
            fileFailed(bad);
            return;
        }
    }
    if (waitCount < (data ? DataChecksBeforeSkip : HeaderChecksBeforeSkip)) {
        if (data)
            m_run.UploadDataWait = 1;  // the following checks come every 3rd tick
        ++waitCount;
        return;
    }
    // A file silent from its header on counts towards a lost instrument; one
    // whose header came did get an answer.
    skipFile(!data ? SkipReason::NoHeader : received > 0 ? SkipReason::IncompleteData : SkipReason::NoData,
             !data && received == 0);
}

void UploadStateMachine::stateWriteFile()
{
    UploadFileJob job;
    job.DataFolder = m_writer.DataFolder(m_run.Family);
    job.FolderStamp = m_run.UploadFolderStamp;
    job.FileIndex = m_run.UploadFileIndex;  // already advanced: files are numbered from 1
    job.DeviceSerialNumber = m_run.DeviceSerialNumber;
    const UploadFileResult result = m_writer.WriteTestFile(m_run.Family, job, m_headerFrame, m_dataFrame);
    m_run.UploadFileAttempts = 0;
    m_run.UploadSilentFiles = 0;
    if (result.Ok) {
        ++m_run.UploadSuccessCount;
    } else {
        // Received whole but not saved: told apart from files that never
        // came, with the folder and what failed.
        ++m_run.UploadSkippedCount;
        ++m_run.UploadNotSavedCount;
        if (!result.ErrorText.isEmpty())
            qCWarning(lcUpload).noquote() << "test file" << job.FileIndex << "not written:" << result.ErrorText;
        if (m_run.UploadNotSavedFolder.isEmpty())
            m_run.UploadNotSavedFolder = !result.FolderPath.isEmpty() ? result.FolderPath : job.DataFolder;
        // Told now, as a failure, and again in the end message: the file
        // and the one cause of its failure.
        const QString cause = writeCauseText(result);
        m_notSavedLines << fileLine(job.FileIndex, cause);
        m_run.UploadMessageText = typeText() + QLatin1Char(' ')
            + LangText("frmUploadDevice.lbPrintMessage.FileNotSaved").replace(QLatin1String("%1"), QString::number(job.FileIndex))
            + QLatin1Char(' ') + cause;
    }
    enterOrStop(RunState::NextFile);
}

QString UploadStateMachine::EndOfRunMessage() const
{
    // Without a file count for this fetch (connection lost before it came),
    // the count of an earlier fetch is not this run's.
    const qint16 fileCount = m_countReceived ? m_run.UploadFileCount : 0;
    const int notSaved = m_run.UploadNotSavedCount;
    const int received = m_run.UploadSuccessCount + notSaved;
    const QString of = QLatin1Char(' ') + LangText("frmUploadDevice.msgBox.EndMessage2") + QLatin1Char(' ');
    QString text = LangText("frmUploadDevice.msgBox.EndMessage1") + QLatin1Char(' ') + QString::number(received) + of
        + QString::number(fileCount);
    // Files that never came whole: the connection or the instrument.
    if (received != fileCount || m_run.UploadSkippedFiles.size() > 0 || !m_run.UploadEndReason.isEmpty()) {
        text += kCrLf + LangText("frmUploadDevice.msgBox.ErrorCorruption") + kCrLf + LangText("frmUploadDevice.msgBox.");
        for (const QString &line : m_run.UploadSkippedFiles)
            text += kCrLf + line;
        if (!m_run.UploadEndReason.isEmpty()) {
            text += kCrLf + m_run.UploadEndReason;
            const int notUploaded = fileCount - received;
            if (notUploaded > 0)
                text += kCrLf + LangText("frmUploadDevice.msgBox.NotFetched").replace(QLatin1String("%1"), QString::number(notUploaded));
        }
    }
    // Files that came whole but could not be saved: the folder, not the cable.
    if (notSaved > 0) {
        text += kCrLf + LangText("frmUploadDevice.msgBox.SavedCount") + QLatin1Char(' ')
            + QString::number(m_run.UploadSuccessCount) + of + QString::number(received);
        text += kCrLf + LangText("frmUploadDevice.msgBox.NotSavedIn") + QLatin1Char(' ')
            + QDir::toNativeSeparators(m_run.UploadNotSavedFolder);
        for (const QString &line : m_notSavedLines)
            text += kCrLf + line;
        text += kCrLf + LangText("frmUploadDevice.msgBox.NotSavedAdvice");
    }
    return text;
}

void UploadStateMachine::stateEndOfRun()
{
    const bool clean = m_run.UploadSuccessCount == m_run.UploadFileCount && m_run.UploadSkippedFiles.isEmpty()
        && m_run.UploadNotSavedCount == 0 && m_run.UploadEndReason.isEmpty();
    // Every file written, some, or none at all (a folder that cannot be
    // written to, a cable pulled before the first file).
    const char *const endKey = clean ? "frmUploadDevice.lbPrintMessage.FilesUploadSucces"
        : m_run.UploadSuccessCount == 0 ? "frmUploadDevice.lbPrintMessage.FilesUploadNoneWritten"
                                        : "frmUploadDevice.lbPrintMessage.FilesUploadIncomplete";
    m_run.UploadMessageText = typeText() + QLatin1Char(' ') + LangText(endKey);
    if (!IsTickTimeout(20))
        return;
    showReady();
    m_view.UpdateDisplay();
    m_view.ShowMessage(EndOfRunMessage(), false);
    m_run.UploadStopRequested = false;  // the run is over: a late Stop has nothing to stop
    m_view.SetGetFilesVisible(true);
    m_view.SetStopVisible(false);
    m_link.DisconnectDevice();
    m_view.SetTimerEnabled(false);
    m_view.EndProcess();
}

void UploadStateMachine::stateStopped()
{
    m_run.UploadMessageText = typeText() + QLatin1Char(' ') + LangText("frmUploadDevice.lbPrintMessage.StopByUser");
    if (!IsTickTimeout(20))
        return;
    showReady();
    m_run.UploadStopRequested = false;
    m_view.SetGetFilesVisible(true);
    m_view.SetStopVisible(false);
}

void UploadStateMachine::stateSkip()
{
    if (!IsTickTimeout(4))
        return;
    ++m_run.UploadSkippedCount;
    m_run.UploadSkippedFiles << skippedLine(m_run.UploadFileIndex + 1, m_pendingSkip);
    ++m_run.UploadFileIndex;
    m_run.UploadFileAttempts = 0;
    m_run.UploadSilentFiles = m_pendingSilent ? m_run.UploadSilentFiles + 1 : 0;
    if (m_run.UploadSilentFiles >= SilentFilesBeforeLost) {
        // Several files in a row without a byte of reply: the instrument is
        // gone (cable pulled, switched off). What was written stays.
        m_run.UploadEndReason = LangText("frmUploadDevice.msgBox.ConnectionLost");
        enter(RunState::EndOfRun);
        cleanUp();
        return;
    }
    enterOrStop(RunState::NextFile);
    cleanUp();
}

} // namespace upload
