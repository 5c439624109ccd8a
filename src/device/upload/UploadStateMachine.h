#pragma once
// The upload run: probes the serial ports until an instrument answers, reads
// its type and serial number, and on Get Files fetches every stored test as a
// header reply and a data reply and hands each valid pair to the writer of
// its family. Nothing blocks: every call of step() performs the short action
// of the current state and returns; the upload window calls it once per tick
// and every wait is a count of ticks.

#include "device/link/UploadLink.h"
#include "device/upload/UploadRun.h"
#include "device/upload/UploadInterfaces.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

namespace upload {

// Bounds of the waits and retries.
constexpr qint16 HeaderChecksBeforeSkip = 40;  // the 41st short check gives the file up
constexpr qint16 DataChecksBeforeSkip = 30;    // the 31st short check gives the file up
constexpr qint16 MaxFileAttempts = 3;          // tries of one file before it is skipped
constexpr qint16 MaxReplyAttempts = 3;         // tries of the serial number / file count
constexpr qint16 HeaderWaitLimit = 5;          // header wait grows by 1 per bad header, up to this
constexpr qint16 DataWaitLimit = 25;           // data wait grows by 1 per bad data frame, up to this
constexpr qint32 KobHeaderMinLength = 960;     // the KOB header decoder reads up to byte 958
constexpr qint32 ZevHeaderMinLength = 356;     // the ZEV header decoder reads up to byte 354
// Files in a row given up without a single byte of reply: the instrument is
// taken as gone and the run ends as after a lost connection.
constexpr qint16 SilentFilesBeforeLost = 3;
// Longest serial number kept: an instrument's text fields hold 26
// characters; what a reply carries beyond that is dropped.
constexpr int SerialNumberMaxLength = 26;

// Why a file was not written.
enum class SkipReason { NoHeader, BadHeader, NoData, IncompleteData, BadData, WriteFailed };

class UploadStateMachine {
public:
    UploadStateMachine(IUploadLink &link, IUploadWriter &writer, IUploadView &view);

    // The clock that names the run folders; replaceable by tests.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    // The state of the run, as the window shows it.
    const UploadRun &run() const { return m_run; }

    // One tick: the action of the current state, then the window refresh.
    void step();
    // False for limit + 1 calls after the counter was reset, then true once
    // (and the counter starts again): a state gated by IsTickTimeout(n) acts
    // every n + 2 ticks.
    bool IsTickTimeout(qint16 limit);

    // The window's commands.
    void StartUpload();   // the window opens: search for an instrument
    void StopUpload();    // the window closes: close the port
    void GetFiles();      // Get Files: a new fetch of every stored test
    void RequestStop();   // Stop
    void ScanDevice();    // Scan Device: search for an instrument again
    // The window's texts in the language now selected.
    void TranslateTexts();

    // The text of the end-of-run message box, from the current counts.
    QString EndOfRunMessage() const;

private:
    void enter(RunState state);
    void enterOrStop(RunState state);
    void cleanUp();
    QByteArray takeWaiting(qint32 &count);
    bool stopPending();
    bool portLost();
    void fileFailed(SkipReason reason);
    void skipFile(SkipReason reason, bool silent = false);
    void updateProgress();
    void replyFailed(bool serialNumber);
    void backToIdle();
    void showReady();
    QString typeText() const;
    QString skippedLine(int fileNumber, SkipReason reason) const;
    static QString fileLine(int fileNumber, const QString &reason);
    QString newFolderStamp(const QString &dataFolder) const;

    void stateConnect();
    void stateCheckIdentity();
    void stateCheckSerial();
    void stateAskFileCount();
    void stateCheckFileCount();
    void stateNextFile();
    void stateCheckLongReply(bool data);
    void stateWriteFile();
    void stateEndOfRun();
    void stateStopped();
    void stateSkip();

    IUploadLink &m_link;
    IUploadWriter &m_writer;
    IUploadView &m_view;
    std::function<QDateTime()> m_now;
    UploadRun m_run;
    QByteArray m_headerFrame, m_dataFrame;
    SkipReason m_pendingSkip = SkipReason::NoHeader;
    bool m_pendingSilent = false;  // the file to skip got no byte of reply
    QStringList m_notSavedLines;   // one line per file received but not written
    bool m_countReceived = false;  // this fetch has its file count
};

// Least number of ticks from Get Files to the end of the run that the tick
// allows for `files` files when every reply is complete at its first check
// (waits at their values after identification).
int MinimumRunTicks(DeviceFamily family, int files);

} // namespace upload
