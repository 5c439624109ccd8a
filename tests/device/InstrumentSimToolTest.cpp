// parvane-instrument-sim: prints the port to use, answers the program on it,
// and ends cleanly when asked to stop.

#include "TestEnvironment.h"

#include "device/link/InstrumentLink.h"
#include "device/protocol/LinkFrames.h"
#include "sim/InstrumentSimulator.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(InstrumentSimTool, ServesAnInstrumentUntilStopped)
{
    const QString program = QDir(testenv::binFolder()).filePath(QStringLiteral("parvane-instrument-sim"));
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "parvane-instrument-sim not built";

    QProcess tool;
    tool.start(program, {QStringLiteral("--zev"), QStringLiteral("--byte-by-byte")});
    ASSERT_TRUE(tool.waitForStarted(-1));
    // The tool prints the port once it is ready; it would end on a failure.
    QString port;
    QByteArray output;
    while (port.isEmpty() && tool.state() == QProcess::Running) {
        tool.waitForReadyRead(-1);
        output += tool.readAllStandardOutput();
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("PARVANE_SERIAL_PORTS=(\\S+)")).match(QString::fromLocal8Bit(output));
        if (match.hasMatch())
            port = match.captured(1);
    }
    ASSERT_FALSE(port.isEmpty()) << output.constData();

    qputenv("PARVANE_SERIAL_PORTS", port.toLocal8Bit());
    KobZevLink link;
    const PortProbe probe = link.ConnectNextComPort();
    EXPECT_TRUE(probe.Opened) << qPrintable(probe.ErrorText);
    // The tool's instrument is out of sight (another process): its replies
    // are waited for up to the bound of a stalled instrument.
    const int bound = sim::InstrumentSimulator::DefaultStallMs;
    EXPECT_TRUE(sim::waitUntil([&] { return link.GetNumberOfNewBytes() >= 4; }, bound));
    EXPECT_EQ(DecodeIdentifyReply(link.GetReceivedBytes(link.GetNumberOfNewBytes())), DeviceFamily::Zev);
    link.SetDeviceConnected(true);
    link.RequestFileCount();
    EXPECT_TRUE(sim::waitUntil([&] { return link.GetNumberOfNewBytes() >= 5; }, bound));
    EXPECT_EQ(GetReplyValue(link.GetReceivedBytes(link.GetNumberOfNewBytes())), 2);

    link.DisconnectDevice();
    qunsetenv("PARVANE_SERIAL_PORTS");
    tool.terminate();
    ASSERT_TRUE(tool.waitForFinished(bound));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 0);
    EXPECT_TRUE(tool.readAllStandardOutput().contains("2 host frame(s) answered")) ;
}
