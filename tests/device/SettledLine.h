#pragma once
// Uploads over a pseudo-terminal, given their ticks as the run needs them
// rather than by the clock.
//
// The upload counts every wait in ticks of its state machine. The simulated
// instrument answers on a thread of its own, and the program's side reads its
// replies in the message loop: on a loaded machine either may be held up for
// longer than a short tick allows, and the run then takes paths the test does
// not expect (a reply checked before it is whole, a retry, a file given up, a
// fetch that ends without its file count). So a test gives the machine a tick
// only once the line between the two has settled:
//  - the instrument has read and dealt with every byte the program sent it
//    (answered every whole frame, or left it unanswered as its faults say),
//  - the program has taken in every byte the instrument wrote,
//  - or the line has gone (cable pulled) and the program has seen it go.
// Every reply is then whole at its first check, whatever the load, and a wait
// of the machine runs out only for a reply that never comes. The protocol's
// own waits (counted in ticks) stay as they are.

#include "device/link/InstrumentLink.h"
#include "device/protocol/LinkFrames.h"
#include "sim/InstrumentSimulator.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

namespace settled {

// The program's serial link (KobZevLink) as the upload sees it, counting the
// bytes it sends to the instrument and those it receives.
class SettledLink : public IUploadLink {
public:
    SettledLink()
    {
        m_link.Driver().setReceiver([this](const QByteArray &data) {
            m_received += data.size();
            m_link.ReceiveChunk(data);
        });
    }

    // The instrument on the other end of the line.
    void watch(const sim::InstrumentSimulator *instrument) { m_instrument = instrument; }
    KobZevLink &link() { return m_link; }

    // True when nothing is on its way between the program and the instrument.
    bool settled() const
    {
        if (!m_instrument)
            return true;
        const CSerialCom &port = m_link.Driver();
        if (m_instrument->lineClosed())
            return !port.isOpen() || port.LineLost();
        if (m_instrument->bytesDealtWith() < m_sent)
            return false;
        return !port.isOpen() || m_received >= m_instrument->bytesWritten();
    }
    // Grows whenever a byte moves on the line.
    qint64 moved() const
    {
        return m_sent + m_received
            + (m_instrument ? m_instrument->bytesDealtWith() + m_instrument->bytesWritten() : 0);
    }

    PortProbe ConnectNextComPort() override
    {
        const PortProbe probe = m_link.ConnectNextComPort();
        if (probe.Opened)
            m_sent += HostFrame(CmdIdentify).size();
        return probe;
    }
    bool PortPermissionProblem() override { return m_link.PortPermissionProblem(); }
    void DisconnectDevice() override { m_link.DisconnectDevice(); }
    void SetDeviceConnected(bool connected) override { m_link.SetDeviceConnected(connected); }
    QStringList ScannedPorts() const override { return m_link.ScannedPorts(); }

    void RequestSerialNumber() override { send(HostFrame(CmdSerialNumber), [this] { m_link.RequestSerialNumber(); }); }
    void RequestFileCount() override { send(HostFrame(CmdFileCount), [this] { m_link.RequestFileCount(); }); }
    void RequestFileHeader(quint8 file) override
    {
        send(HostFrame(CmdFileHeader, file), [this, file] { m_link.RequestFileHeader(file); });
    }
    void RequestFileData(quint8 file) override
    {
        send(HostFrame(CmdFileData, file), [this, file] { m_link.RequestFileData(file); });
    }

    bool IsDeviceDataReceived() override { return m_link.IsDeviceDataReceived(); }
    void ClearDataReceivedFlag() override { m_link.ClearDataReceivedFlag(); }
    qint32 GetNumberOfNewBytes() override { return m_link.GetNumberOfNewBytes(); }
    QByteArray GetReceivedBytes(qint32 count) override { return m_link.GetReceivedBytes(count); }
    QByteArray PeekReceivedBytes(qint32 count) override { return m_link.PeekReceivedBytes(count); }
    void FlushReceiveBuffer() override { m_link.FlushReceiveBuffer(); }
    bool IsConnectionLost() override { return m_link.IsConnectionLost(); }

private:
    // A frame goes out only on an open port whose line is still there.
    void send(const QByteArray &frame, const std::function<void()> &request)
    {
        if (m_link.Driver().isOpen() && !m_link.Driver().LineLost())
            m_sent += frame.size();
        request();
    }

    mutable KobZevLink m_link;  // asking its driver changes nothing
    const sim::InstrumentSimulator *m_instrument = nullptr;
    qint64 m_sent = 0;
    qint64 m_received = 0;
};

// Gives an upload its ticks: on each turn of the message loop at which the
// line has settled, `tick` is called (it returns whether it gave the machine
// a tick). Gives up, calling `stalled` once, only when the run stops moving:
// no byte on the line and no tick for StallMs, or more than maxTicks ticks
// (a run that never ends, e.g. back to idle without its files).
class SettledTicks {
public:
    static constexpr int StallMs = sim::InstrumentSimulator::DefaultStallMs;

    SettledTicks(SettledLink &line, std::function<bool()> tick, std::function<void()> stalled,
                 int maxTicks = 20000)
        : m_line(line), m_tick(std::move(tick)), m_stalled(std::move(stalled)), m_maxTicks(maxTicks),
          m_lastMoved(line.moved()), m_stall(StallMs)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { turn(); });
        m_timer.start(1);
    }

    bool hasStalled() const { return m_hasStalled; }
    int ticks() const { return m_ticks; }

private:
    void turn()
    {
        if (m_inTick || m_hasStalled)
            return;  // a tick that runs the message loop itself (opening a port)
        bool moved = false;
        if (const qint64 now = m_line.moved(); now != m_lastMoved) {
            m_lastMoved = now;
            moved = true;
        }
        if (m_line.settled()) {
            m_inTick = true;
            const bool ticked = m_tick();
            m_inTick = false;
            if (ticked) {
                ++m_ticks;
                moved = true;
            }
        }
        if (moved)
            m_stall.setRemainingTime(StallMs);
        if (m_ticks > m_maxTicks || m_stall.hasExpired()) {
            m_hasStalled = true;
            m_timer.stop();
            m_stalled();
        }
    }

    SettledLink &m_line;
    std::function<bool()> m_tick;
    std::function<void()> m_stalled;
    int m_maxTicks;
    qint64 m_lastMoved;
    QDeadlineTimer m_stall;
    QTimer m_timer;
    int m_ticks = 0;
    bool m_inTick = false;
    bool m_hasStalled = false;
};

} // namespace settled
