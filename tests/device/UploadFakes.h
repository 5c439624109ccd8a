#pragma once
// Fakes for driving the upload state machine tick by tick: an instrument
// behind a fake link (replies arrive a set number of ticks after their
// request), a writer that records what it is given, and a view that records
// what the machine shows.

#include "UploadFrameFixtures.h"

#include "device/UploadInterfaces.h"
#include "device/mdStateMachine.h"
#include "device/mdVarGlobalUpload.h"

#include <QByteArray>
#include <QDir>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

#include <ostream>

// Readable QString values in test failures.
static inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace uploadfakes {

using fixtures::MakeLongReply;
using fixtures::MakeShortReply;

// A header reply long enough for its family's decoder, marked with the file number.
inline QByteArray headerReply(bool kob, int file)
{
    QByteArray payload(kob ? 955 : 351, '\0');
    payload[0] = static_cast<char>(file);
    return MakeLongReply(mdStateMachine::CodeHeader, payload);
}

inline QByteArray dataReply(int file, int size = 240)
{
    QByteArray payload(size, '\0');
    for (int i = 0; i < size; ++i)
        payload[i] = static_cast<char>((i + file) % 251);
    return MakeLongReply(mdStateMachine::CodeData, payload);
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
            return MakeShortReply(mdStateMachine::CodeSerialNumber, QByteArray("KOB12345"));
        };
        countReply = [this](int, int) {
            return MakeShortReply(mdStateMachine::CodeFileCount, QByteArray(1, char(fileCount)));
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

    void ConnectNextComPort() override
    {
        ++connects;
        open = false;
        if (ports <= 0)
            return;
        open = true;
        rx.clear();
        dataReceived = false;
        sent.push_back({QStringLiteral("identify")});
        mdVarGlobalUpload::UploadPortText = QStringLiteral("Port: 1");
        if (answersIdentity)
            queue(QByteArray("GP")
                  + char(identityCode >= 0 ? identityCode
                                           : kob ? mdStateMachine::CodeIdentityKob : mdStateMachine::CodeIdentityZev)
                  + QByteArray("\x01\x02", 2));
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

class FakeWriter : public IUploadWriter {
public:
    std::vector<UploadedFile> jobs;
    std::function<bool(const UploadedFile &)> succeed = [](const UploadedFile &) { return true; };
    bool makeFolder = false;  // create the run folder like a real writer would

    UploadWriteResult WriteTestFile(const UploadedFile &job) override
    {
        jobs.push_back(job);
        UploadWriteResult result;
        result.ok = succeed(job);
        if (!result.ok)
            result.error = QStringLiteral("disk full");
        if (makeFolder && result.ok) {
            const QString family = job.deviceType == QLatin1String("KOB") ? QStringLiteral("KOB") : QStringLiteral("ZEV");
            QDir().mkpath(QDir(job.dataFolder).filePath(family + QStringLiteral("/Files/") + job.folderStamp));
        }
        return result;
    }
};

class FakeView : public IUploadView {
public:
    bool transfertShown = false, deviceFrame = false, getFiles = false, stop = false, timer = true;
    int endProcess = 0, updates = 0;
    QStringList progressTexts;  // distinct successive progress texts

    void DisplayTransfert(bool show) override { transfertShown = show; }
    void EndProcess() override { ++endProcess; }
    void UpdateDisplay() override
    {
        ++updates;
        const QString &p = mdVarGlobalUpload::UploadProgressText;
        if (!p.isEmpty() && (progressTexts.isEmpty() || progressTexts.back() != p))
            progressTexts << p;
    }
    void SetDeviceFrameVisible(bool visible) override { deviceFrame = visible; }
    void SetGetFilesVisible(bool visible) override { getFiles = visible; }
    void SetStopVisible(bool visible) override { stop = visible; }
    void SetTimerEnabled(bool enabled) override { timer = enabled; }
};

// Program-start values of every upload variable and counter.
inline void resetUploadState()
{
    mdVarGlobalUpload::ResetUploadVariables();
    mdStateMachine::DeviceType.clear();
    mdStateMachine::ReceivedByteCount = 0;
    mdStateMachine::TickCounter = 0;
    mdStateMachine::HeaderWaitCount = 0;
    mdStateMachine::DataWaitCount = 0;
}

} // namespace uploadfakes
