#pragma once
// The upload run: probes the serial ports until an instrument answers, reads
// its type and serial number, and on Get Files fetches every stored test as a
// header reply and a data reply and hands each valid pair to the writer of
// its family. Nothing blocks: every call of step() performs the short action
// of the current state and returns; the upload window calls it once per tick
// and every wait is a count of ticks.

#include "device/UploadInterfaces.h"
#include "device/mdKobZevCom.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

namespace mdStateMachine {

// States (values of mdVarGlobalUpload::UploadState).
enum : qint16 {
    StateConnect = 2,
    StateWaitIdentity = 3,
    StateIdle = 4,
    StateAskSerial = 5,
    StateCheckSerial = 6,
    StateAskFileCount = 7,
    StateCheckFileCount = 8,
    StateNextFile = 9,
    StateAskHeader = 10,
    StateCheckHeader = 11,
    StateAskData = 12,
    StateCheckData = 13,
    StateWriteFile = 14,
    StateEndOfRun = 15,
    StateStopped = 98,
    StateSkip = 99,
    StateCheckIdentity = 100,
};

// Reply codes of the instrument, as the link module defines them.
constexpr quint8 CodeIdentityKob = ReplyIdentifyKob;
constexpr quint8 CodeIdentityZev = ReplyIdentifyZev;
constexpr quint8 CodeSerialNumber = ReplySerialNumber;
constexpr quint8 CodeFileCount = ReplyFileCount;
constexpr quint8 CodeHeader = ReplyFileHeader;
constexpr quint8 CodeData = ReplyFileData;

// Bounds of the waits and retries.
constexpr qint16 HeaderChecksBeforeSkip = 40;  // the 41st short check gives the file up
constexpr qint16 DataChecksBeforeSkip = 30;    // the 31st short check gives the file up
constexpr qint16 MaxFileAttempts = 3;          // tries of one file before it is skipped
constexpr qint16 MaxReplyAttempts = 3;         // tries of the serial number / file count
constexpr qint16 HeaderWaitLimit = 5;          // header wait grows by 1 per bad header, up to this
constexpr qint16 DataWaitLimit = 25;           // data wait grows by 1 per bad data frame, up to this
constexpr qint32 KobHeaderMinLength = 960;     // the KOB header decoder reads up to byte 958
constexpr qint32 ZevHeaderMinLength = 356;     // the ZEV header decoder reads up to byte 354

extern QString DeviceType;           // "KOB" or "ZEV"; empty until the first identification
extern qint32 ReceivedByteCount;     // bytes waiting at the last check
extern qint16 TickCounter;           // of IsTickTimeout
extern qint16 HeaderWaitCount;       // header checks that found too few bytes
extern qint16 DataWaitCount;         // data checks that found no complete reply

// Why a file was not written.
enum class SkipReason { NoHeader, BadHeader, NoData, IncompleteData, BadData, WriteFailed };

class UploadStateMachine {
public:
    UploadStateMachine(IUploadLink &link, IUploadWriter &writer, IUploadView &view);

    // Language lookup (GetLangText) and clock; both replaceable by tests.
    void setLangText(std::function<QString(const QString &)> lookup) { m_langText = std::move(lookup); }
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    void StartUpload();
    void StopUpload();
    // One tick: the action of the current state, then the window refresh.
    void step();
    bool IsTickTimeout(qint16 limit);

    // The window's commands.
    void GetFiles();      // Get Files: a new fetch of every stored test
    void RequestStop();   // Stop
    void ScanDevice();    // Scan Device: search for an instrument again

    // The replies last taken from the receive buffer.
    const QByteArray &ReplyBytes() const { return m_replyBytes; }
    const QByteArray &HeaderFrame() const { return m_headerFrame; }
    const QByteArray &DataFrame() const { return m_dataFrame; }

    // The text of the end-of-run message box, from the current counts.
    QString EndOfRunMessage() const;

    QString T(const QString &key) const;
    // A language text, or the English text when the language files lack it.
    QString TextOr(const QString &key, const QString &english) const;
    QString TypeText() const;

private:
    void enter(qint16 state);
    void enterOrStop(qint16 state);
    void cleanUp();
    QByteArray takeWaiting();
    bool stopPending();
    bool portLost();
    void fileFailed(SkipReason reason);
    void skipFile(SkipReason reason);
    void replyFailed(bool serialNumber);
    void backToIdle();
    QString reasonText(SkipReason reason) const;
    QString dataFolderOfType() const;
    QString newFolderStamp(const QString &dataFolder) const;

    void stateCheckIdentity();
    void stateCheckSerial();
    void stateAskFileCount();
    void stateCheckFileCount();
    void stateNextFile();
    void stateCheckHeader();
    void stateCheckData();
    void stateWriteFile();
    void stateEndOfRun();
    void stateStopped();
    void stateSkip();

    IUploadLink &m_link;
    IUploadWriter &m_writer;
    IUploadView &m_view;
    std::function<QString(const QString &)> m_langText;
    std::function<QDateTime()> m_now;
    QByteArray m_replyBytes, m_headerFrame, m_dataFrame;
    SkipReason m_pendingSkip = SkipReason::NoHeader;
    bool m_countReceived = false;  // this fetch has its file count
    // Advanced by StartUpload/StopUpload/ScanDevice/GetFiles: a step that
    // handed control to the message loop and finds it changed on return
    // leaves the state that the command set.
    quint32 m_generation = 0;
};

// Least number of ticks from Get Files to the end of the run that the tick
// design allows for `files` files when every reply is complete at its first
// check (waits at their values after identification).
int MinimumRunTicks(bool kob, int files);

// The machine the window drives; null while the window is not loaded.
UploadStateMachine *CurrentUploadMachine();
void SetCurrentUploadMachine(UploadStateMachine *machine);

// Program-wide entry points (act on the current machine; no effect without one).
void StartUpload();
void StopUpload();
void UploadStateMachineStep();
bool IsTickTimeout(qint16 limit);

} // namespace mdStateMachine
