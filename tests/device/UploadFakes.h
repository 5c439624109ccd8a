#pragma once
// Fakes for driving the upload state machine tick by tick: an instrument
// behind a fake link (replies arrive a set number of ticks after their
// request), a writer that records what it is given, and a view that records
// what the machine shows.

#include "QStringPrint.h"
#include "UploadFrameFixtures.h"

#include "device/link/UploadLink.h"
#include "device/upload/UploadStateMachine.h"
#include "device/upload/UploadInterfaces.h"
#include "platform/ProgramFolder.h"
#include "shell/LanguageFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

#include <ostream>

// Readable QString values in test failures.

// Names of the run's states in test failures and test names.
inline const char *StateName(RunState state)
{
    switch (state) {
    case RunState::None: return "None";
    case RunState::Connect: return "Connect";
    case RunState::WaitIdentity: return "WaitIdentity";
    case RunState::Idle: return "Idle";
    case RunState::AskSerial: return "AskSerial";
    case RunState::CheckSerial: return "CheckSerial";
    case RunState::AskFileCount: return "AskFileCount";
    case RunState::CheckFileCount: return "CheckFileCount";
    case RunState::NextFile: return "NextFile";
    case RunState::AskHeader: return "AskHeader";
    case RunState::CheckHeader: return "CheckHeader";
    case RunState::AskData: return "AskData";
    case RunState::CheckData: return "CheckData";
    case RunState::WriteFile: return "WriteFile";
    case RunState::EndOfRun: return "EndOfRun";
    case RunState::Stopped: return "Stopped";
    case RunState::Skip: return "Skip";
    case RunState::CheckIdentity: return "CheckIdentity";
    }
    return "?";
}

inline void PrintTo(RunState state, std::ostream *os)
{
    *os << StateName(state);
}

namespace uploadfakes {

using fixtures::MakeLongReply;
using fixtures::MakeShortReply;

// A header reply long enough for its family's decoder, marked with the file number.
inline QByteArray headerReply(bool kob, int file)
{
    QByteArray payload(kob ? 955 : 351, '\0');
    payload[0] = static_cast<char>(file);
    return MakeLongReply(ReplyFileHeader, payload);
}

inline QByteArray dataReply(int file, int size = 240)
{
    QByteArray payload(size, '\0');
    for (int i = 0; i < size; ++i)
        payload[i] = static_cast<char>((i + file) % 251);
    return MakeLongReply(ReplyFileData, payload);
}

inline QByteArray withBadChecksum(QByteArray reply)
{
    reply[reply.size() - 1] = static_cast<char>(static_cast<quint8>(reply.back()) + 1);
    return reply;
}

struct SentCommand {
    QString name;  // identify, serial, count, header, data
    int file = -1;
};

class FakeInstrument : public IUploadLink {
public:
    bool kob = true;
    int ports = 1;                 // listed ports; 0: nothing is opened
    bool answersIdentity = true;
    int identityCode = -1;         // code of the identify reply; -1: the KOB or ZEV code
    int replyDelayTicks = 1;       // a reply is in the buffer this many ticks after its request
    int fileCount = 3;
    // Per request, what the instrument answers; empty means silence. Called
    // with the file number and how many times that request was made before.
    std::function<QByteArray(int file, int attempt)> serialReply, countReply, headerFor, dataFor;
    std::function<void(const QByteArray &reply, std::vector<QByteArray> &chunks)> splitReply;  // optional

    QByteArray rx;
    bool dataReceived = false;
    bool deviceConnected = false;
    bool lost = false;
    bool open = false;
    int connects = 0, disconnects = 0;
    std::vector<SentCommand> sent;
    std::map<QString, int> attempts;

    FakeInstrument()
    {
        serialReply = [](int, int) {
            return MakeShortReply(ReplySerialNumber, QByteArray("KOB12345"));
        };
        countReply = [this](int, int) {
            return MakeShortReply(ReplyFileCount, QByteArray(1, char(fileCount)));
        };
        headerFor = [this](int file, int) { return headerReply(kob, file); };
        dataFor = [](int file, int) { return dataReply(file); };
    }

    // Advances one tick: replies whose delay ran out land in the buffer.
    void tick()
    {
        for (auto &p : m_pending)
            --p.first;
        landDueReplies();
    }

    PortProbe ConnectNextComPort() override
    {
        ++connects;
        open = false;
        PortProbe probe;
        if (ports <= 0) {
            probe.StartedOver = true;
            return probe;
        }
        open = true;
        rx.clear();
        dataReceived = false;
        sent.push_back({QStringLiteral("identify")});
        probe.Port = QStringLiteral("1");
        probe.Opened = true;
        probe.PortText = QStringLiteral("Port: 1");
        if (answersIdentity)
            queue(QByteArray("GP")
                  + char(identityCode >= 0 ? identityCode
                                           : kob ? ReplyIdentifyKob : ReplyIdentifyZev)
                  + QByteArray("\x01\x02", 2));
        return probe;
    }
    bool permissionProblem = false;
    bool PortPermissionProblem() override { return permissionProblem; }
    void DisconnectDevice() override
    {
        ++disconnects;
        open = false;
        m_pending.clear();
    }
    void SetDeviceConnected(bool connected) override { deviceConnected = connected; }
    void RequestSerialNumber() override { request(QStringLiteral("serial"), -1, serialReply); }
    void RequestFileCount() override { request(QStringLiteral("count"), -1, countReply); }
    void RequestFileHeader(quint8 file) override { request(QStringLiteral("header"), file, headerFor); }
    void RequestFileData(quint8 file) override { request(QStringLiteral("data"), file, dataFor); }

    // When set, a reply with no delay lands the next time the machine looks
    // at the buffer (for tests whose ticks come from a real timer).
    bool deliverOnRead = false;
    void deliverDue()
    {
        if (deliverOnRead)
            landDueReplies();
    }

    bool IsDeviceDataReceived() override
    {
        deliverDue();
        return dataReceived;
    }
    void ClearDataReceivedFlag() override { dataReceived = false; }
    qint32 GetNumberOfNewBytes() override
    {
        deliverDue();
        return static_cast<qint32>(rx.size());
    }
    QByteArray GetReceivedBytes(qint32 count) override
    {
        if (count < 1)
            return QByteArray(1, '\0');
        QByteArray out = rx.left(count);
        out.append(QByteArray(count - out.size(), '\0'));
        rx.remove(0, qMin<qsizetype>(count, rx.size()));
        return out;
    }
    QByteArray PeekReceivedBytes(qint32 count) override
    {
        if (count < 1)
            return QByteArray(1, '\0');
        QByteArray out = rx.left(count);
        out.append(QByteArray(count - out.size(), '\0'));
        return out;
    }
    void FlushReceiveBuffer() override { rx.clear(); }

    bool IsConnectionLost() override { return lost; }

    int count(const QString &name) const
    {
        int n = 0;
        for (const auto &c : sent)
            n += c.name == name;
        return n;
    }

    // Puts bytes in the buffer after the given number of ticks.
    void queue(const QByteArray &bytes, int delay = -1)
    {
        m_pending.push_back({delay < 0 ? replyDelayTicks : delay, bytes});
    }

private:
    // Replies whose delay ran out go into the buffer (lost when the line is
    // closed or lost); the others wait.
    void landDueReplies()
    {
        std::vector<std::pair<int, QByteArray>> keep;
        for (auto &p : m_pending) {
            if (p.first <= 0) {
                if (open && !lost) {
                    rx.append(p.second);
                    dataReceived = true;
                }
            } else {
                keep.push_back(p);
            }
        }
        m_pending.swap(keep);
    }

    void request(const QString &name, int file, const std::function<QByteArray(int, int)> &answer)
    {
        sent.push_back({name, file});
        const QString key = name + QString::number(file);
        const int attempt = attempts[key]++;
        if (!open || lost || !answer)
            return;
        const QByteArray reply = answer(file, attempt);
        if (reply.isEmpty())
            return;
        if (splitReply) {
            std::vector<QByteArray> chunks;
            splitReply(reply, chunks);
            for (size_t i = 0; i < chunks.size(); ++i)
                queue(chunks[i], replyDelayTicks + static_cast<int>(i) * 5);
        } else {
            queue(reply);
        }
    }

    std::vector<std::pair<int, QByteArray>> m_pending;
};

// One file the machine handed to the writer.
struct WrittenJob {
    DeviceFamily family = DeviceFamily::None;
    UploadFileJob job;
    QByteArray headerFrame, dataFrame;
};

class FakeWriter : public IUploadWriter {
public:
    std::vector<WrittenJob> jobs;
    std::function<bool(const WrittenJob &)> succeed = [](const WrittenJob &) { return true; };
    bool makeFolder = false;  // create the run folder like a real writer would
    bool writeFiles = false;  // write a one-line file through the test-file writers' own path
    int failureError = 0;     // the system's error number of a failure (EROFS...), if any
    QString dataFolder;       // what DataFolder answers for both families

    QString DataFolder(DeviceFamily) override { return dataFolder; }
    UploadFileResult WriteTestFile(DeviceFamily family, const UploadFileJob &job, const QByteArray &headerFrame,
                                   const QByteArray &dataFrame) override
    {
        jobs.push_back({family, job, headerFrame, dataFrame});
        if (writeFiles)
            return WriteRunFile(job, FamilyName(family), QString::number(job.FileIndex) + QStringLiteral(".txt"),
                                {QStringLiteral("test file")}, 1);
        UploadFileResult result;
        result.Ok = succeed(jobs.back());
        if (!result.Ok) {
            result.Failure = UploadWriteFailure::WriteLines;
            result.ErrorText = QStringLiteral("cannot write");
            result.SystemError = failureError;
            if (failureError != 0)
                result.SystemReason = qt_error_string(failureError);
            result.FolderPath = QDir(job.DataFolder).filePath(FamilyName(family) + QStringLiteral("/Files/") + job.FolderStamp) + QLatin1Char('/');
        }
        if (makeFolder && result.Ok)
            QDir().mkpath(QDir(job.DataFolder).filePath(FamilyName(family) + QStringLiteral("/Files/") + job.FolderStamp));
        return result;
    }
};

class FakeView : public IUploadView {
public:
    const upload::UploadStateMachine *machine = nullptr;  // whose run the display shows
    bool transfertShown = false, deviceFrame = false, getFiles = false, stop = false, timer = true;
    int endProcess = 0, updates = 0;
    QStringList progressTexts;  // distinct successive progress texts
    QStringList messages;       // texts of the messages shown
    QList<bool> warnings;       // and whether each was a warning

    void DisplayTransfert(bool show) override { transfertShown = show; }
    void EndProcess() override { ++endProcess; }
    void UpdateDisplay() override
    {
        ++updates;
        if (!machine)
            return;
        const QString &p = machine->run().UploadProgressText;
        if (!p.isEmpty() && (progressTexts.isEmpty() || progressTexts.back() != p))
            progressTexts << p;
    }
    void SetDeviceFrameVisible(bool visible) override { deviceFrame = visible; }
    void SetGetFilesVisible(bool visible) override { getFiles = visible; }
    void SetStopVisible(bool visible) override { stop = visible; }
    void SetTimerEnabled(bool enabled) override { timer = enabled; }
    void ShowMessage(const QString &text, bool warning) override
    {
        messages << text;
        warnings << warning;
    }
};

// For its lifetime: a program folder whose English language file holds the
// English texts of the run's skip reasons and error lines (or the lines
// given), and no other key, so every other text shows as its key.
class UploadTexts {
public:
    explicit UploadTexts(const QByteArray &lines = kReasonLines)
    {
        QFile file(QDir(m_dir.path()).filePath(QStringLiteral("en.lng")));
        if (file.open(QIODevice::WriteOnly))
            file.write(lines);
        file.close();
        m_savedPath = LangFilePath;
        platform::setProgramFolder(m_dir.path());
        LangFilePath = QDir(m_dir.path()).filePath(QStringLiteral("en.lng"));
    }
    ~UploadTexts()
    {
        LangFilePath = m_savedPath;
        platform::setProgramFolder(QString());
    }
    UploadTexts(const UploadTexts &) = delete;
    UploadTexts &operator=(const UploadTexts &) = delete;

    static constexpr const char *kReasonLines =
        "frmUploadDevice.msgBox.ConnectionLost,The connection with the device was lost.\r\n"
        "frmUploadDevice.msgBox.SkipNoHeader,no header received\r\n"
        "frmUploadDevice.msgBox.SkipBadHeader,header invalid after 3 tries\r\n"
        "frmUploadDevice.msgBox.SkipNoData,no data received\r\n"
        "frmUploadDevice.msgBox.SkipIncompleteData,data received incomplete\r\n"
        "frmUploadDevice.msgBox.SkipBadData,data invalid after 3 tries\r\n"
        "frmUploadDevice.msgBox.SkipWriteFailed,the test file could not be written\r\n"
        "frmUploadDevice.msgBox.File,File\r\n"
        "frmUploadDevice.lbPrintMessage.NoReply,No reply from the device\r\n"
        "frmUploadDevice.msgBox.NoDataFolder,No data folder is set for the files of this device.\r\n"
        "frmUploadDevice.msgBox.NotFetched,%1 files not uploaded\r\n"
        "frmUploadDevice.msgBox.SavedCount,Files saved:\r\n"
        "frmUploadDevice.msgBox.NotSavedIn,Not saved in the folder\r\n"
        "frmUploadDevice.msgBox.WriteLines,disk full\r\n"
        "frmUploadDevice.msgBox.WriteReadOnly,the disk is read-only\r\n"
        "frmUploadDevice.msgBox.WriteNoPermission,no permission to write in the folder\r\n"
        "frmUploadDevice.msgBox.WriteDiskFull,the disk is full\r\n"
        "frmUploadDevice.msgBox.WriteFolderMissing,the folder does not exist\r\n"
        "frmUploadDevice.lbPrintMessage.FileNotSaved,File %1 not saved:\r\n"
        "frmUploadDevice.lbPrintMessage.FilesUploadIncomplete,upload ended, some files were not written\r\n"
        "frmUploadDevice.lbPrintMessage.FilesUploadNoneWritten,upload ended, no file was written\r\n";

private:
    QTemporaryDir m_dir;
    QString m_savedPath;
};

} // namespace uploadfakes
