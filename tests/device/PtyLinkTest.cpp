// The link over a real pseudo-terminal, with the simulated instrument on the
// other side: frames on the wire, replies into the ring, round-robin probing
// past ports that cannot be opened, and a flaky line.

#include "ByteLists.h"
#include "ChildHalf.h"
#include "TestEnvironment.h"

#include "device/link/CSerialCom.h"
#include "device/link/InstrumentLink.h"
#include "device/protocol/LinkFrames.h"
#include "sim/InstrumentSimulator.h"
#include "text/CodePage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSerialPort>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using sim::InstrumentSimulator;

namespace {

sim::InstrumentData kobWithTwoFiles()
{
    sim::InstrumentData data;
    data.IdentifyCode = sim::KobCode;
    data.SerialData = "KOB1234";
    for (int f = 0; f < 2; ++f) {
        const QByteArray header = InstrumentSimulator::longReply(107, QByteArray(955, char('a' + f)));
        const QByteArray body = InstrumentSimulator::longReply(108, QByteArray(942 * 2, char(f + 1)));
        data.Files.append({header, body});
    }
    return data;
}

// Waits for `count` unread bytes in the ring and takes them; empty when the
// instrument stopped answering before they came.
QByteArray takeReply(const InstrumentSimulator &instrument, KobZevLink &link, int count)
{
    if (!instrument.waitUntil([&] { return link.GetNumberOfNewBytes() >= count; }))
        return {};
    return link.GetReceivedBytes(link.GetNumberOfNewBytes());
}

// Waits until the instrument has received `frames` frames of `command` and
// dealt with every byte it read: what it was going to answer has been
// written, and what it leaves unanswered will never come.
bool dealtWith(const InstrumentSimulator &instrument, quint8 command, int frames)
{
    return instrument.waitUntil([&] {
        return instrument.framesReceived(command) == frames
            && instrument.bytesDealtWith() == instrument.receivedBytes().size();
    });
}

// Collects the lines of the link's logging category while it lives, its
// debug lines switched on (or left off).
class LinkLog
{
public:
    explicit LinkLog(bool debug = true)
    {
        collected().clear();
        QLoggingCategory::setFilterRules(debug ? QStringLiteral("parvane.link.debug=true") : QString());
        mPrevious = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (type == QtDebugMsg && QLatin1String(context.category) == QLatin1String("parvane.link"))
                collected().append(message);
        });
    }
    ~LinkLog()
    {
        qInstallMessageHandler(mPrevious);
        QLoggingCategory::setFilterRules(QString());
    }
    QStringList lines() const { return collected(); }

private:
    static QStringList &collected()
    {
        static QStringList list;
        return list;
    }
    QtMessageHandler mPrevious = nullptr;
};

class PtyLink : public ::testing::Test
{
protected:
    void TearDown() override { qunsetenv("PARVANE_SERIAL_PORTS"); }

    KobZevLink link;

    static void usePorts(const QStringList &ports)
    {
        qputenv("PARVANE_SERIAL_PORTS", ports.join(QLatin1Char(':')).toLocal8Bit());
    }

    static std::unique_ptr<InstrumentSimulator> startInstrument(sim::InstrumentData data, sim::Faults faults = {})
    {
        auto instrument = std::make_unique<InstrumentSimulator>(std::move(data), std::move(faults));
        QString error;
        EXPECT_TRUE(instrument->start(&error)) << qPrintable(error);
        return instrument;
    }
};

} // namespace

TEST_F(PtyLink, IdentifyFrameIsByteExactAndTheReplyLandsInTheRing)
{
    auto instrument = startInstrument(kobWithTwoFiles());
    usePorts({instrument->portPath()});

    const PortProbe probe = link.ConnectNextComPort();
    ASSERT_TRUE(probe.Opened) << qPrintable(probe.ErrorText);
    EXPECT_EQ(probe.Port, instrument->portPath());
    EXPECT_EQ(probe.PortText, QStringLiteral("Port: ") + instrument->portPath());
    EXPECT_EQ(link.ComPortIndex(), 1);
    EXPECT_TRUE(link.GetPortProbing());

    ASSERT_TRUE(instrument->waitUntil([&] { return instrument->framesReceived(sim::Identify) == 1; }));
    EXPECT_EQ(instrument->receivedBytes().toHex(), QByteArray("4850c9c9"));

    const QByteArray reply = takeReply(*instrument, link, 4);
    EXPECT_TRUE(link.IsDeviceDataReceived());
    EXPECT_EQ(reply.toHex(), QByteArray("47506363"));
    EXPECT_EQ(DecodeIdentifyReply(reply), DeviceFamily::Kob);
}

TEST_F(PtyLink, UploadFramesGoOutExactlyAndRepliesCheckOut)
{
    auto instrument = startInstrument(kobWithTwoFiles());
    usePorts({instrument->portPath()});
    ASSERT_TRUE(link.ConnectNextComPort().Opened);
    ASSERT_EQ(takeReply(*instrument, link, 4).size(), 4);
    link.SetDeviceConnected(true);

    link.FlushReceiveBuffer();
    link.RequestSerialNumber();
    EXPECT_EQ(DecodeSerialNumber(takeReply(*instrument, link, 11), DeviceFamily::Kob), QStringLiteral("KOB1234"));

    link.FlushReceiveBuffer();
    link.RequestFileCount();
    EXPECT_EQ(GetReplyValue(takeReply(*instrument, link, 5)), 2);

    link.FlushReceiveBuffer();
    link.RequestFileHeader(1);
    const QByteArray header = takeReply(*instrument, link, 961);
    EXPECT_TRUE(ValidateDataFrame(header));
    EXPECT_EQ(header.at(5), 'b');

    link.FlushReceiveBuffer();
    link.RequestFileData(1);
    const QByteArray data = takeReply(*instrument, link, 942 * 2 + 6);
    EXPECT_TRUE(ValidateDataFrame(data));

    // A request for a test the instrument does not hold goes out byte-exact
    // and stays unanswered.
    link.FlushReceiveBuffer();
    link.RequestFileHeader(50);
    ASSERT_TRUE(dealtWith(*instrument, sim::FileHeader, 2));
    EXPECT_EQ(instrument->receivedFrames().last().toHex(), QByteArray("4850d33205"));
    const qint64 written = instrument->bytesWritten();
    link.RequestFileData(255);
    ASSERT_TRUE(dealtWith(*instrument, sim::FileData, 2));
    EXPECT_EQ(instrument->receivedFrames().last().toHex(), QByteArray("4850d4ffd3"));
    EXPECT_EQ(instrument->bytesWritten(), written);
    EXPECT_EQ(link.GetNumberOfNewBytes(), 0);
}

TEST_F(PtyLink, RoundRobinFindsTheInstrumentPastAMissingAndALockedPort)
{
    auto instrument = startInstrument(kobWithTwoFiles());
    auto other = startInstrument(kobWithTwoFiles());
    // Another program holds this port.
    QSerialPort holder;
    holder.setPortName(other->portPath());
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite)) << qPrintable(holder.errorString());

    const QString missing = testenv::missingSerialPortPath();
    usePorts({missing, other->portPath(), instrument->portPath()});

    // Probe as the upload does: one port per attempt, until a port answers
    // with an instrument's identity.
    QString foundOn;
    QList<PortProbe> attempts;
    for (int attempt = 0; attempt < 8 && foundOn.isEmpty(); ++attempt) {
        const PortProbe probe = link.ConnectNextComPort();
        attempts.append(probe);
        if (!probe.Opened)
            continue;
        // Only the instrument's port opens (the other is held by another
        // program): its answer is waited for.
        instrument->waitUntil([&] { return link.GetNumberOfNewBytes() >= 4; });
        if (DecodeIdentifyReply(link.GetReceivedBytes(link.GetNumberOfNewBytes())) != DeviceFamily::None)
            foundOn = probe.Port;
    }
    EXPECT_EQ(foundOn, instrument->portPath());
    ASSERT_EQ(attempts.size(), 3);
    EXPECT_EQ(attempts[0].Port, missing);
    EXPECT_FALSE(attempts[0].Opened);
    EXPECT_EQ(attempts[0].Failure, PortOpenFailure::NotFound);
    EXPECT_EQ(attempts[1].Port, other->portPath());
    EXPECT_FALSE(attempts[1].Opened);
    EXPECT_EQ(attempts[1].Failure, PortOpenFailure::Busy);
    EXPECT_FALSE(attempts[1].ErrorText.isEmpty());
    EXPECT_EQ(other->framesReceived(sim::Identify), 0);
    ASSERT_EQ(link.PortProblems().size(), 2);
    EXPECT_FALSE(link.PortPermissionProblem());

    // The next call starts the round over without opening anything, then the
    // first port comes again.
    const PortProbe over = link.ConnectNextComPort();
    EXPECT_TRUE(over.StartedOver);
    EXPECT_EQ(link.ComPortIndex(), 0);
    EXPECT_EQ(link.LastRoundPortProblems().size(), 2);
    EXPECT_TRUE(link.PortProblems().isEmpty());
    EXPECT_EQ(link.ConnectNextComPort().Port, missing);
}

TEST_F(PtyLink, PortListFromTheEnvironmentReplacesTheScan)
{
    qputenv("PARVANE_SERIAL_PORTS", "/dev/pts/7::/dev/ttyUSB0:");
    EXPECT_EQ(ListSerialPorts(), QStringList({QStringLiteral("/dev/pts/7"), QStringLiteral("/dev/ttyUSB0")}));
    EXPECT_EQ(link.ScanComPorts(), 2);
    EXPECT_EQ(link.ScannedPorts(), ListSerialPorts());
    qunsetenv("PARVANE_SERIAL_PORTS");
    const QStringList scanned = ListSerialPorts();   // whatever this machine has, in a stable order
    QStringList sorted = scanned;
    sorted.sort();
    EXPECT_EQ(scanned, sorted);
    for (const QString &port : scanned)
        EXPECT_TRUE(port.startsWith(QLatin1Char('/'))) << qPrintable(port);
}

TEST_F(PtyLink, WithNoPortEveryCallStartsOver)
{
    usePorts({});
    qputenv("PARVANE_SERIAL_PORTS", ":");   // set, but lists nothing
    for (int i = 0; i < 3; ++i) {
        const PortProbe probe = link.ConnectNextComPort();
        EXPECT_TRUE(probe.StartedOver);
        EXPECT_FALSE(probe.Opened);
        EXPECT_EQ(link.ComPortIndex(), 0);
    }
}

TEST_F(PtyLink, ReplyWrittenByteByByteAfterNoiseIsRecognised)
{
    sim::Faults faults;
    faults.ByteByByte = true;
    faults.ByteGapMs = 3;
    faults.NoiseBeforeFirstReply = QByteArray("\xff\x00G\x13", 4);
    auto instrument = startInstrument(kobWithTwoFiles(), faults);
    usePorts({instrument->portPath()});

    ASSERT_TRUE(link.ConnectNextComPort().Opened);
    const QByteArray identity = takeReply(*instrument, link, 4);
    EXPECT_EQ(identity.toHex(), QByteArray("47506363"));
    EXPECT_EQ(DecodeIdentifyReply(identity), DeviceFamily::Kob);

    link.SetDeviceConnected(true);
    link.FlushReceiveBuffer();
    link.RequestSerialNumber();
    EXPECT_EQ(DecodeSerialNumber(takeReply(*instrument, link, 11), DeviceFamily::Kob), QStringLiteral("KOB1234"));
}

TEST_F(PtyLink, BadChecksumOnSerialNumberIsNoReplyThenTheRepeatIsRead)
{
    sim::Faults faults;
    faults.BadChecksum = {{sim::SerialNumber, 1}, {sim::FileCount, 1}};
    sim::InstrumentData zev;
    zev.IdentifyCode = sim::ZevCode;
    zev.SerialData = hex("000001170400");
    zev.FileCount = 0;
    auto instrument = startInstrument(zev, faults);
    usePorts({instrument->portPath()});
    ASSERT_TRUE(link.ConnectNextComPort().Opened);
    EXPECT_EQ(DecodeIdentifyReply(takeReply(*instrument, link, 4)), DeviceFamily::Zev);
    link.SetDeviceConnected(true);

    link.FlushReceiveBuffer();
    link.RequestSerialNumber();
    EXPECT_EQ(DecodeSerialNumber(takeReply(*instrument, link, 10), DeviceFamily::Zev), std::nullopt);
    link.RequestSerialNumber();
    EXPECT_EQ(DecodeSerialNumber(takeReply(*instrument, link, 10), DeviceFamily::Zev), QStringLiteral("#00123 40").remove(' '));

    link.RequestFileCount();
    EXPECT_EQ(GetReplyValue(takeReply(*instrument, link, 5)), std::nullopt);   // not "no tests"
    link.RequestFileCount();
    EXPECT_EQ(GetReplyValue(takeReply(*instrument, link, 5)), 0);               // a real "no tests"
}

TEST_F(PtyLink, InstrumentThatAnswersOnlyTheSecondIdentifyIsFoundOnTheNextRound)
{
    sim::Faults faults;
    faults.AnswerIdentifyFrom = 2;
    faults.ReplyDelayMs = 50;
    auto instrument = startInstrument(kobWithTwoFiles(), faults);
    usePorts({instrument->portPath()});

    ASSERT_TRUE(link.ConnectNextComPort().Opened);
    ASSERT_TRUE(dealtWith(*instrument, sim::Identify, 1));
    EXPECT_EQ(instrument->bytesWritten(), 0);   // left unanswered
    EXPECT_EQ(link.GetNumberOfNewBytes(), 0);
    EXPECT_FALSE(link.IsDeviceDataReceived());
    EXPECT_TRUE(link.ConnectNextComPort().StartedOver);
    ASSERT_TRUE(link.ConnectNextComPort().Opened);
    EXPECT_EQ(DecodeIdentifyReply(takeReply(*instrument, link, 4)), DeviceFamily::Kob);
    EXPECT_EQ(instrument->framesReceived(sim::Identify), 2);
}

TEST_F(PtyLink, DroppedReplyLeavesTheRingEmpty)
{
    sim::Faults faults;
    faults.Drop = {{sim::FileCount, 1}};
    auto instrument = startInstrument(kobWithTwoFiles(), faults);
    usePorts({instrument->portPath()});
    ASSERT_TRUE(link.ConnectNextComPort().Opened);
    ASSERT_EQ(takeReply(*instrument, link, 4).size(), 4);
    link.SetDeviceConnected(true);
    ASSERT_TRUE(dealtWith(*instrument, sim::Identify, 1));   // its count of bytes written is whole
    const qint64 written = instrument->bytesWritten();
    link.RequestFileCount();
    ASSERT_TRUE(dealtWith(*instrument, sim::FileCount, 1));
    EXPECT_EQ(instrument->bytesWritten(), written);   // the reply was dropped
    EXPECT_EQ(link.GetNumberOfNewBytes(), 0);
    link.RequestFileCount();
    EXPECT_EQ(GetReplyValue(takeReply(*instrument, link, 5)), 2);
}

TEST_F(PtyLink, PulledCableClosesThePortAndLaterWritesFailQuietly)
{
    sim::Faults faults;
    faults.CloseAfterReplies = 1;
    auto instrument = startInstrument(kobWithTwoFiles(), faults);
    usePorts({instrument->portPath()});
    ASSERT_TRUE(link.ConnectNextComPort().Opened);
    EXPECT_EQ(takeReply(*instrument, link, 4).size(), 4);
    EXPECT_FALSE(link.IsConnectionLost());
    ASSERT_TRUE(instrument->waitUntil([&] { return instrument->lineClosed(); }));
    link.SetDeviceConnected(true);
    link.RequestSerialNumber();
    link.RequestFileHeader(0);
    EXPECT_TRUE(instrument->waitUntil([&] { return !link.Driver().isOpen(); }));
    EXPECT_TRUE(link.IsConnectionLost());
    EXPECT_FALSE(link.Driver().Send(HostFrame(CmdSerialNumber)));   // write failed
    EXPECT_EQ(link.GetNumberOfNewBytes(), 0);
}

TEST_F(PtyLink, PortThatKeepsTalkingDoesNotHoldTheProbe)
{
    sim::Faults faults;
    faults.Chatter = true;
    auto instrument = startInstrument(kobWithTwoFiles(), faults);
    usePorts({instrument->portPath()});
    link.SetDrainWaitLimits(200, 20);

    QElapsedTimer clock;
    clock.start();
    const PortProbe probe = link.ConnectNextComPort();
    EXPECT_LT(clock.elapsed(), 5000);   // bounded, not stuck until the noise stops
    ASSERT_TRUE(probe.Opened);
    ASSERT_TRUE(instrument->waitUntil([&] { return instrument->framesReceived(sim::Identify) == 1; }));
    // The noise is filtered out while probing: the ring starts at the reply.
    const QByteArray reply = takeReply(*instrument, link, 4);
    EXPECT_EQ(reply.left(4).toHex(), QByteArray("47506363"));
}

TEST_F(PtyLink, PortClosedWhileFallingSilentGetsNoIdentify)
{
    auto instrument = startInstrument(kobWithTwoFiles());
    usePorts({instrument->portPath()});
    // The upload window is closed while the fresh port is being drained.
    QTimer::singleShot(0, [&] { link.DisconnectDevice(); });
    const PortProbe probe = link.ConnectNextComPort();
    EXPECT_FALSE(probe.Opened);
    EXPECT_EQ(link.ComPortIndex(), 1);
    EXPECT_FALSE(link.Driver().isOpen());
    EXPECT_FALSE(sim::waitUntil([&] { return instrument->framesReceived(sim::Identify) > 0; }, 200));
}

TEST_F(PtyLink, OpenPortLogsItsStepsAndReopensAnOpenPort)
{
    auto instrument = startInstrument(kobWithTwoFiles());
    const LinkLog log;

    CSerialCom port;
    const QString path = instrument->portPath();
    ASSERT_TRUE(port.OpenPort(path));
    ASSERT_TRUE(port.OpenPort(path));   // open already: closed first
    EXPECT_FALSE(port.OpenPort(testenv::missingSerialPortPath()));
    EXPECT_EQ(port.LastOpenFailure(), PortOpenFailure::NotFound);
    port.Disconnect();
    EXPECT_FALSE(port.Send(HostFrame(CmdIdentify)));   // closed: the write fails

    const QStringList lines = log.lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("About to setup port  ") + path));
    EXPECT_TRUE(lines.contains(QStringLiteral("About to open port  ") + path));
    EXPECT_TRUE(lines.contains(QStringLiteral("Port status: closed")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Port  ") + path + QStringLiteral(" ouvert")));
    EXPECT_EQ(lines.count(QStringLiteral("Port  ") + path + QString::fromUtf8(" d\xC3\xA9j\xC3\xA0 ouvert")), 1);
    EXPECT_TRUE(lines.contains(QStringLiteral("Cannot open port  ") + testenv::missingSerialPortPath()));
}

// With the link's debug lines switched on, every frame sent and every chunk
// received is in the log in printable form; switched off, nothing is.
TEST_F(PtyLink, FramesSentAndReceivedAreTracedWhenSwitchedOn)
{
    const codepage::Override page(codepage::CodePage::Windows1252);  // the bytes as the traces show them
    auto instrument = startInstrument(kobWithTwoFiles());
    usePorts({instrument->portPath()});
    {
        const LinkLog log;
        ASSERT_TRUE(link.ConnectNextComPort().Opened);
        ASSERT_EQ(takeReply(*instrument, link, 4).toHex(), QByteArray("47506363"));
        link.SetDeviceConnected(true);
        link.FlushReceiveBuffer();
        link.RequestFileCount();
        ASSERT_EQ(takeReply(*instrument, link, 5).size(), 5);
        link.RequestFileHeader(0);
        ASSERT_TRUE(instrument->waitUntil([&] { return instrument->framesReceived(sim::FileHeader) == 1; }));
        ASSERT_TRUE(instrument->waitUntil([&] { return link.GetNumberOfNewBytes() >= 961; }));

        const QStringList lines = log.lines();
        // The identify and file-count frames (0xC9 and 0xD2 are printable
        // Windows-1252 letters), the file-header frame with its NUL file number.
        EXPECT_TRUE(lines.contains(QString::fromUtf8("sent: HP\xC3\x89\xC3\x89"))) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.contains(QString::fromUtf8("sent: HP\xC3\x92\xC3\x92")));
        EXPECT_TRUE(lines.contains(QString::fromUtf8("sent: HP\xC3\x93\\x00\xC3\x93")));
        // Replies come in chunks: joined, they are the replies in printable form.
        QString received;
        for (const QString &line : lines)
            if (line.startsWith(QStringLiteral("received: ")))
                received += line.mid(10);
        EXPECT_TRUE(received.startsWith(QStringLiteral("GPccGPj\\x02l"))) << received.toStdString();
        EXPECT_TRUE(received.contains(QStringLiteral("GPk\\x03") + QChar(0xBB) + QString(955, QLatin1Char('a'))))
            << received.left(40).toStdString();
    }
    const LinkLog off(false);
    link.RequestFileCount();
    ASSERT_TRUE(instrument->waitUntil([&] { return instrument->framesReceived(sim::FileCount) == 2; }));
    EXPECT_TRUE(off.lines().isEmpty());
}

// A port the user may not open (Linux: not in the dialout group) is skipped
// and named as a permission problem, not as a busy port. Root may open any
// device file, so as root the check runs in a child that gives up root first.
TEST_F(PtyLink, PortWithoutPermissionIsNamedAsSuch)
{
    auto instrument = startInstrument(kobWithTwoFiles());
    const QByteArray path = instrument->portPath().toLocal8Bit();
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(path.constData(), 0), 0);
        usePorts({instrument->portPath()});
        const PortProbe probe = link.ConnectNextComPort();
        EXPECT_FALSE(probe.Opened);
        EXPECT_EQ(probe.Failure, PortOpenFailure::PermissionDenied);
        EXPECT_TRUE(link.PortPermissionProblem());
        return;
    }
    ASSERT_EQ(::chmod(path.constData(), 0600), 0);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PARVANE_PERMISSION_PORT"), instrument->portPath());
    testenv::expectChildHalfPasses("PtyLinkOpenAsUnprivilegedUser", environment);
    EXPECT_EQ(instrument->framesReceived(sim::Identify), 0);
}

// The child half of the test above.
PARVANE_CHILD_HALF(PtyLinkOpenAsUnprivilegedUser)
{
    const QByteArray port = qgetenv("PARVANE_PERMISSION_PORT");
    ASSERT_FALSE(port.isEmpty());
    ASSERT_TRUE(testenv::dropRootPrivileges());
    qputenv("PARVANE_SERIAL_PORTS", port);
    KobZevLink link;
    const PortProbe probe = link.ConnectNextComPort();
    EXPECT_FALSE(probe.Opened);
    EXPECT_EQ(probe.Failure, PortOpenFailure::PermissionDenied) << qPrintable(probe.ErrorText);
    EXPECT_TRUE(link.PortPermissionProblem());
}
