// Pictures of the upload window and of Qt's own dialogs in each language.

#include "ScreenshotFolder.h"
#include "UploadFakes.h"

#include "device/ui/frmUploadDevice.h"
#include "platform/ui/QtPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <gtest/gtest.h>

#include <cerrno>

using namespace uploadfakes;

namespace {

// The instrument and the upload take turns, at most `steps` times, until
// `done`.
template <class Done>
void runUntil(FakeInstrument &instrument, frmUploadDevice &window, int steps, Done done)
{
    // Each turn lets the fake instrument act first and then takes one step of the window's state
    // machine. `done` is tested before every turn, so a condition that is already true runs no
    // turn at all. After `steps` turns the loop returns without reporting whether `done` was ever
    // reached.
    for (int i = 0; i < steps && !done(); ++i) {
        instrument.tick();
        window.machine().step();
    }
}

// The events processed after showing let the window lay out and paint before it is grabbed. The
// picture is written as `name` plus ".png` in `folder`. The window is hidden again afterwards so
// it is off the screen when the next window is pictured.
void save(QWidget &window, const QString &folder, const QString &name)
{
    window.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")))) << name.toStdString();
    window.hide();
}

// For each of the three languages this takes four pictures of the upload window in different
// states, then a message box carrying the state machine's last message, a yes/no question and a
// folder picker. Each file name ends in the language's suffix.
TEST(Screenshots, UploadWindowAndQtDialogsInEachLanguage)
{
    const QString folder = screenshots::folder();
    platform::setProgramFolder(QString());
    for (const char *language : {"ENGLISH", "FRANCAIS", "POLISH"}) {
        SetLanguage(QString::fromLatin1(language));
        // For example, "FRANCAIS" gives "-francais", so the first picture is
        // "upload-permission-francais.png".
        const QString suffix = QLatin1Char('-') + QString::fromLatin1(language).toLower();

        // A port that may not be opened, and no instrument.
        FakeInstrument dev;
        // The instrument gives no identity and reports a problem with permissions, so the window
        // reaches the state of a port that may not be opened.
        dev.answersIdentity = false;
        dev.permissionProblem = true;
        QTemporaryDir data;
        FakeWriter writer;
        writer.dataFolder = data.path();
        {
            frmUploadDevice window(dev, writer);
            window.SetTimerEnabled(false);
            window.StartProcess();
            // The timer is turned off again after StartProcess, so the state in the picture comes
            // only from the one explicit step below.
            window.SetTimerEnabled(false);
            window.machine().step();
            save(window, folder, QStringLiteral("upload-permission") + suffix);
        }
        {
            // Connected, then at the end of a run, the transfer still shown.
            FakeInstrument kob;
            FakeWriter sink;
            sink.dataFolder = data.path();
            frmUploadDevice window(kob, sink);
            window.StartProcess();
            window.SetTimerEnabled(false);
            // At most 200 turns are taken to bring the run to Idle, which is the connected window
            // waiting for a transfer.
            runUntil(kob, window, 200, [&] { return window.machine().run().UploadState == RunState::Idle; });
            save(window, folder, QStringLiteral("upload-connected") + suffix);
            window.cmdGetFiles_Click();
            // After the transfer is started, at most 2000 turns are taken to reach EndOfRun; one
            // further step follows before the picture is taken.
            runUntil(kob, window, 2000, [&] { return window.machine().run().UploadState == RunState::EndOfRun; });
            window.machine().step();
            save(window, folder, QStringLiteral("upload-end") + suffix);
        }

        {
            // A file that could not be saved on a read-only disk, told when
            // it failed.
            FakeInstrument kob;
            FakeWriter sink;
            sink.dataFolder = data.path();
            sink.failureError = EROFS;
            // Only the job with FileIndex 1 fails, with EROFS, so the run carries on after a
            // single failure.
            sink.succeed = [](const WrittenJob &w) { return w.job.FileIndex != 1; };
            frmUploadDevice window(kob, sink);
            window.StartProcess();
            window.SetTimerEnabled(false);
            runUntil(kob, window, 200, [&] { return window.machine().run().UploadState == RunState::Idle; });
            window.cmdGetFiles_Click();
            // The picture is taken as soon as the first unsaved file is counted, while the run is
            // still going, not at its end.
            runUntil(kob, window, 2000, [&] { return window.machine().run().UploadNotSavedCount != 0; });
            save(window, folder, QStringLiteral("upload-file-not-saved") + suffix);
        }

        {
            // The end of a run that wrote no file at all (a read-only disk).
            FakeInstrument kob;
            FakeWriter sink;
            sink.dataFolder = data.path();
            sink.failureError = EROFS;
            // Every write fails, so the run ends with no file written at all.
            sink.succeed = [](const WrittenJob &) { return false; };
            frmUploadDevice window(kob, sink);
            window.StartProcess();
            window.SetTimerEnabled(false);
            runUntil(kob, window, 200, [&] { return window.machine().run().UploadState == RunState::Idle; });
            window.cmdGetFiles_Click();
            runUntil(kob, window, 2000, [&] { return window.machine().run().UploadState == RunState::EndOfRun; });
            window.machine().step();
            save(window, folder, QStringLiteral("upload-none-written") + suffix);
        }

        // Two files received, neither saved (a read-only disk).
        FakeInstrument device;
        // This machine has no window: a FakeView records its messages. The `writer` from the first
        // block is reused, with its data folder unchanged, and is now set to fail every write.
        device.fileCount = 2;
        writer.succeed = [](const WrittenJob &) { return false; };
        writer.failureError = EROFS;
        FakeView view;
        upload::UploadStateMachine machine(device, writer, view);
        machine.StartUpload();
        for (int i = 0; i < 200 && machine.run().UploadState != RunState::Idle; ++i) {
            device.tick();
            machine.step();
        }
        machine.GetFiles();
        // The loop stops once the view has been told the process ended, or after 2000 turns.
        for (int i = 0; i < 2000 && view.endProcess == 0; ++i) {
            device.tick();
            machine.step();
        }
        ASSERT_FALSE(view.messages.isEmpty());
        // The last message the view received is the end-of-run text, and it is shown here in a
        // plain Ok box with no icon.
        auto end = platform::QtPrompts::makeMessageBox(nullptr, view.messages.back(), QString(),
                                                       platform::PromptIcon::None, QMessageBox::Ok,
                                                       QMessageBox::NoButton);
        save(*end, folder, QStringLiteral("end-write-failure") + suffix);

        auto question = platform::QtPrompts::makeMessageBox(
            nullptr, GetLangText(QStringLiteral("frmGeneralSetting.MessageBox_AreYouSureToChange.Caption")),
            QString(), platform::PromptIcon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        save(*question, folder, QStringLiteral("yes-no") + suffix);

        auto picker = platform::QtPrompts::makeFolderDialog(nullptr, QString(),
                                                            QStringLiteral("Please select a folder:"));
        // The Qt dialog is used instead of the platform's own, so the grab shows Qt's widgets in
        // the language that is set.
        picker->setOption(QFileDialog::DontUseNativeDialog);
        picker->resize(640, 420);
        save(*picker, folder, QStringLiteral("folder-picker") + suffix);
    }
    // English is set back so tests that run later start in English.
    SetLanguage(QStringLiteral("ENGLISH"));
}

} // namespace
