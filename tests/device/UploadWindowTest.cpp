// The upload window offscreen: its timer drives the run against a fake
// instrument; the test acts from inside the window's modal display.

#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "UploadFakes.h"

#include "device/ui/frmUploadDevice.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace uploadfakes;
using namespace upload;

namespace {

class UploadWindowTest : public ::testing::Test {
protected:
    FakeInstrument dev;
    FakeWriter writer;
    platform::ScriptedPrompts prompts;
    QTemporaryDir data;
    QTimer driver;
    QTimer watchdog;
    int watchdogTurns = 0;

    void SetUp() override
    {
        writer.dataFolder = data.path();
        dev.deliverOnRead = true;
        dev.replyDelayTicks = 0;
        SetUploadBackends(&dev, &writer);
        frmUploadDevice::TickIntervalMs = 1;
        // A run that never ends is closed after this many turns of the
        // message loop: counted like the window's ticks, so a loaded machine,
        // slower at every turn, gets as many.
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            if (++watchdogTurns < 20000)
                return;
            watchdog.stop();
            if (frmUploadDevice *w = platform::SingleWindow<frmUploadDevice>::ifLoaded())
                w->close();
        });
        watchdog.start(1);
    }
    void TearDown() override
    {
        driver.stop();
        UnloadFrmUploadDevice();
        SetUploadBackends(nullptr, nullptr);
        frmUploadDevice::TickIntervalMs = 100;
    }
    // Runs step() of the script every millisecond while the window is shown.
    void drive(std::function<void(frmUploadDevice &)> script)
    {
        QObject::connect(&driver, &QTimer::timeout, [script] {
            if (frmUploadDevice *w = platform::SingleWindow<frmUploadDevice>::ifLoaded(); w && w->isVisible())
                script(*w);
        });
        driver.start(1);
    }
};

} // namespace

TEST_F(UploadWindowTest, GetFilesRunsToOneHundredPercentAndHidesTheWindow)
{
    QStringList percentAtWrite;
    writer.succeed = [&percentAtWrite](const WrittenJob &) {
        percentAtWrite << platform::SingleWindow<frmUploadDevice>::ifLoaded()->lbTransfertPurcent->text();
        return true;
    };
    bool clickedGetFiles = false, sawStopAfterClick = false, getFilesHiddenAfterClick = false;
    drive([&](frmUploadDevice &w) {
        if (!clickedGetFiles && w.cmdGetFiles->isVisible()) {
            EXPECT_FALSE(w.cmdStop->isVisible());
            EXPECT_TRUE(w.frDevice->isVisible());
            EXPECT_EQ(w.lbDeviceSerial->text(), "KOB12345");
            w.cmdGetFiles->click();
            clickedGetFiles = true;
            sawStopAfterClick = w.cmdStop->isVisible();
            getFilesHiddenAfterClick = !w.cmdGetFiles->isVisible();
        }
    });
    ShowUploadDeviceWindow(nullptr);
    frmUploadDevice *w = platform::SingleWindow<frmUploadDevice>::ifLoaded();
    ASSERT_NE(w, nullptr);  // the end of a run hides the window, it stays loaded
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(clickedGetFiles);
    EXPECT_TRUE(sawStopAfterClick);
    EXPECT_TRUE(getFilesHiddenAfterClick);
    EXPECT_EQ(percentAtWrite, (QStringList{"33%", "67%", "100%"}));
    EXPECT_EQ(w->lbTransfertPurcent->text(), "100%");
    EXPECT_EQ(w->pbTransfertFiles->value(), 3);
    EXPECT_EQ(w->pbTransfertFiles->maximum(), 3);
    EXPECT_FALSE(w->timerEnabled());
    EXPECT_TRUE(w->cmdGetFiles->isVisible() || !w->isVisible());
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(writer.jobs.size(), 3u);
    EXPECT_FALSE(dev.open);
}

TEST_F(UploadWindowTest, StopSwapsTheButtonsAndClosingStopsTheRun)
{
    dev.fileCount = 50;
    bool clickedGetFiles = false, clickedStop = false, closed = false;
    size_t writtenAtClose = 0;
    drive([&](frmUploadDevice &w) {
        if (!clickedGetFiles && w.cmdGetFiles->isVisible()) {
            w.cmdGetFiles->click();
            clickedGetFiles = true;
        } else if (clickedGetFiles && !clickedStop && writer.jobs.size() >= 1) {
            w.cmdStop->click();
            clickedStop = true;
            EXPECT_TRUE(w.cmdGetFiles->isVisible());  // at once, before the run has stopped
            EXPECT_FALSE(w.cmdStop->isVisible());
        } else if (clickedStop && !closed && w.machine().run().UploadState == RunState::Idle) {
            // Stopped: Get Files again, then close the window mid-transfer.
            w.cmdGetFiles->click();
            EXPECT_TRUE(w.cmdStop->isVisible());
        } else if (clickedStop && !closed && w.machine().run().UploadState == RunState::CheckHeader
                   && writer.jobs.size() >= 3) {
            writtenAtClose = writer.jobs.size();
            w.close();
            closed = true;
            EXPECT_EQ(w.machine().run().UploadState, RunState::Connect);
        }
    });
    ShowUploadDeviceWindow(nullptr);
    EXPECT_TRUE(closed);
    EXPECT_EQ(platform::SingleWindow<frmUploadDevice>::ifLoaded(), nullptr);  // closing unloads it
    EXPECT_FALSE(dev.open);
    EXPECT_EQ(writer.jobs.size(), writtenAtClose);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// Escape closes the window as its close box does: the link is closed and
// the window goes.
TEST_F(UploadWindowTest, EscapeClosesTheWindowLikeItsCloseBox)
{
    bool pressed = false;
    drive([&](frmUploadDevice &w) {
        if (pressed || !w.cmdGetFiles->isVisible())
            return;
        pressed = true;
        QTest::keyClick(w.cmdGetFiles, Qt::Key_Escape);
    });
    ShowUploadDeviceWindow(nullptr);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(platform::SingleWindow<frmUploadDevice>::ifLoaded(), nullptr);
    EXPECT_FALSE(dev.open);
    EXPECT_TRUE(writer.jobs.empty());
}

// Get Files and Stop share one place and each replaces the other when
// clicked: the second press of a double-click lands on the button that has
// just appeared. A real double-click sequence reaches the window (press,
// release, the double-click press, release; event times from the test's own
// clock), then single clicks.
TEST_F(UploadWindowTest, TheSecondPressOfADoubleClickIsNotTakenByTheButtonThatAppeared)
{
    dev.fileCount = 60;
    enum Step { DoubleClickGetFiles, ClickStop, AwaitStopped, ClickGetFiles, DoubleClickStop, AwaitIdle, Done };
    Step step = DoubleClickGetFiles;
    size_t writtenAtStop = 0;
    drive([&](frmUploadDevice &w) {
        QWindow *window = w.windowHandle();
        const QPoint spot = w.cmdGetFiles->mapTo(&w, w.cmdGetFiles->rect().center());
        const UploadRun &run = w.machine().run();
        switch (step) {
        case DoubleClickGetFiles:
            if (!w.cmdGetFiles->isVisible())
                return;
            step = ClickStop;
            QTest::mouseDClick(window, Qt::LeftButton, {}, spot);
            // The fetch goes on: Stop shows, nothing asks it to stop.
            EXPECT_FALSE(run.UploadStopRequested);
            EXPECT_TRUE(w.cmdStop->isVisible());
            EXPECT_FALSE(w.cmdGetFiles->isVisible());
            return;
        case ClickStop:
            if (writer.jobs.size() < 2)
                return;
            step = AwaitStopped;
            writtenAtStop = writer.jobs.size();
            QTest::mouseClick(window, Qt::LeftButton, {}, spot);
            EXPECT_TRUE(run.UploadStopRequested);
            EXPECT_TRUE(w.cmdGetFiles->isVisible());
            return;
        case AwaitStopped:
            if (run.UploadState != RunState::Idle)
                return;
            step = ClickGetFiles;
            EXPECT_LE(writer.jobs.size(), writtenAtStop + 1);  // the file being fetched at most
            return;
        case ClickGetFiles:
            step = DoubleClickStop;
            QTest::mouseClick(window, Qt::LeftButton, {}, spot);
            EXPECT_TRUE(w.cmdStop->isVisible());
            return;
        case DoubleClickStop:
            if (run.UploadState != RunState::CheckHeader)
                return;
            step = AwaitIdle;
            QTest::mouseDClick(window, Qt::LeftButton, {}, spot);
            // Stopped, and not started again by the second press.
            EXPECT_TRUE(run.UploadStopRequested);
            EXPECT_TRUE(w.cmdGetFiles->isVisible());
            EXPECT_FALSE(w.cmdStop->isVisible());
            return;
        case AwaitIdle:
            if (run.UploadState != RunState::Idle)
                return;
            step = Done;
            w.close();
            return;
        case Done:
            return;
        }
    });
    ShowUploadDeviceWindow(nullptr);
    EXPECT_EQ(step, Done);
    EXPECT_LT(writer.jobs.size(), 60u);
    EXPECT_TRUE(prompts.messages().isEmpty());  // no run came to its end
}

TEST_F(UploadWindowTest, TranslatingNeverLoadsTheWindowNorStartsARun)
{
    UploadTexts texts("frmMain.mnUploadPcDevice.Caption,<frmMain.mnUploadPcDevice.Caption>\r\n"
                      "frmUploadDevice.cmdGetData.GetFiles,<frmUploadDevice.cmdGetData.GetFiles>\r\n"
                      "frmUploadDevice.mnScan.Caption,<frmUploadDevice.mnScan.Caption>\r\n"
                      "frmUploadDevice.frDevice.Caption,<frmUploadDevice.frDevice.Caption>\r\n"
                      "frmUploadDevice.lbPrintMessage.TryToConnect,<frmUploadDevice.lbPrintMessage.TryToConnect>\r\n"
                      "frmUploadDevice.lbDeviceStatus.Caption,<frmUploadDevice.lbDeviceStatus.Caption>\r\n");
    ASSERT_EQ(platform::SingleWindow<frmUploadDevice>::ifLoaded(), nullptr);
    TranslateFrmUploadDevice();
    EXPECT_EQ(platform::SingleWindow<frmUploadDevice>::ifLoaded(), nullptr);
    EXPECT_EQ(dev.connects, 0);

    // Loaded (hidden, after a run), it takes the texts; unloading closes the port.
    frmUploadDevice &w = platform::SingleWindow<frmUploadDevice>::get();
    w.SetTimerEnabled(false);
    TranslateFrmUploadDevice();
    EXPECT_EQ(w.windowTitle(), "<frmMain.mnUploadPcDevice.Caption>");
    EXPECT_EQ(w.cmdGetFiles->text(), "<frmUploadDevice.cmdGetData.GetFiles>");
    EXPECT_EQ(w.mnscan->text(), "<frmUploadDevice.mnScan.Caption>");
    EXPECT_EQ(w.frDevice->title(), "<frmUploadDevice.frDevice.Caption>");
    EXPECT_EQ(w.machine().run().UploadMessageText, "<frmUploadDevice.lbPrintMessage.TryToConnect>");
    EXPECT_EQ(w.machine().run().UploadStatusText, "<frmUploadDevice.lbDeviceStatus.Caption>");
    EXPECT_EQ(w.machine().run().UploadState, RunState::Connect);
    EXPECT_EQ(dev.connects, 0);
    UnloadFrmUploadDevice();
    EXPECT_EQ(platform::SingleWindow<frmUploadDevice>::ifLoaded(), nullptr);
    EXPECT_GE(dev.disconnects, 1);
}

TEST(UploadWindowPercent, RoundsHalvesAwayFromZero)
{
    EXPECT_EQ(frmUploadDevice::PercentText(1, 3), "33%");
    EXPECT_EQ(frmUploadDevice::PercentText(2, 3), "67%");
    EXPECT_EQ(frmUploadDevice::PercentText(1, 8), "13%");  // 12.5
    EXPECT_EQ(frmUploadDevice::PercentText(3, 3), "100%");
    EXPECT_EQ(frmUploadDevice::PercentText(0, 0), "");
}
