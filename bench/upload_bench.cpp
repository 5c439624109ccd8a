// upload_bench [files] [kob|zev]
// Uploads `files` stored tests (default 10, KOB) from the instrument
// simulator on a pseudo-terminal through the upload window at its real
// 100 ms tick, and prints the time from Get Files to the end of the run
// against the least time the tick allows for those frames.

#include "device/ui/frmUploadDevice.h"
#include "platform/SettingsStore.h"
#include "platform/ui/Prompts.h"
#include "sim/InstrumentSimulator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

// Answers every message box at once and keeps the last text.
class AnsweringPrompts : public platform::Prompts {
public:
    // Holds the text of the latest message box, for the summary printed after the run. It stays
    // empty when no box was shown.
    QString lastMessage;
    QMessageBox::StandardButton message(QWidget *, const QString &text, const QString &, platform::PromptIcon,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        // Returning Ok without showing a box lets the end-of-run message finish with no user
        // present.
        lastMessage = text;
        return QMessageBox::Ok;
    }
    // Every file and folder dialog gets an empty path, so no part of the run depends on a chosen
    // file.
    QString openFile(QWidget *, const platform::FileDialogRequest &) override { return QString(); }
    QString saveFile(QWidget *, const platform::FileDialogRequest &) override { return QString(); }
    QString browseFolder(QWidget *, const QString &, const QString &) override { return QString(); }
    platform::PrinterChoice choosePrinter(QWidget *, const QString &) override { return {}; }
};

} // namespace

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless the caller chose one, so the benchmark needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A non-numeric count converts to 0, which the range check below rejects.
    const int files = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    // Any second argument other than "zev", in any letter case, keeps KOB.
    const bool kob = !(argc > 2 && QString::fromLocal8Bit(argv[2]).compare(QLatin1String("zev"), Qt::CaseInsensitive) == 0);
    if (files < 1 || files > 255) {
        std::fprintf(stderr, "usage: upload_bench [files 1-255] [kob|zev]\n");
        return 2;
    }

    // The canned instrument's tests, repeated up to the count asked for.
    sim::InstrumentData data = kob ? sim::CannedKob() : sim::CannedZev();
    const QList<sim::SimFile> canned = data.Files;
    data.Files.clear();
    // Repeats the canned tests in turn. With 3 canned tests and 10 files, the indices run
    // 0,1,2,0,1,2,0,1,2,0.
    for (int i = 0; i < files; ++i)
        data.Files << canned.at(i % canned.size());
    data.FileCount = files;
    sim::InstrumentSimulator instrument(data);
    QString error;
    if (!instrument.start(&error)) {
        std::fprintf(stderr, "no pseudo-terminal: %s\n", qPrintable(error));
        return 1;
    }
    // Puts the simulator's pseudo-terminal path in PARVANE_SERIAL_PORTS before the upload window
    // is created.
    qputenv("PARVANE_SERIAL_PORTS", instrument.portPath().toLocal8Bit());

    // Settings and uploaded files go to temporary folders, which are removed when main returns.
    QTemporaryDir settings, dataFolder;
    platform::setSettingsFolder(settings.path());
    platform::SaveSetting(QStringLiteral("Parvane"), QStringLiteral("UserFileTransfert"),
                          kob ? QStringLiteral("KOB") : QStringLiteral("ZEV"), dataFolder.path());
    AnsweringPrompts prompts;  // answers the end-of-run message
    platform::setPrompts(&prompts);

    frmUploadDevice::TickIntervalMs = 100;
    QElapsedTimer clock;
    bool clicked = false;
    QTimer driver;
    // Polls every 5 ms and clicks Get Files once, as soon as the window and its button are
    // visible. The clock starts at the click, so the window's own start is not timed.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        frmUploadDevice *w = platform::SingleWindow<frmUploadDevice>::ifLoaded();
        if (!clicked && w && w->isVisible() && w->cmdGetFiles->isVisible()) {
            clicked = true;
            clock.start();
            w->cmdGetFiles->click();
        }
    });
    driver.start(5);
    // Closes the window after files × 10 s + 60 s (10 files: 160 s), so a stalled upload still
    // ends the benchmark.
    QTimer::singleShot(files * 10000 + 60000, [] {
        if (frmUploadDevice *w = platform::SingleWindow<frmUploadDevice>::ifLoaded())
            w->close();
    });
    ShowUploadDeviceWindow(nullptr);
    // The time is read as soon as the window call returns. It is -1 when Get Files was never
    // clicked, which prints as -0.001 s with a ratio of 0.
    const qint64 elapsed = clicked ? clock.elapsed() : -1;
    driver.stop();

    frmUploadDevice *window = platform::SingleWindow<frmUploadDevice>::ifLoaded();
    const int written = window ? window->machine().run().UploadSuccessCount : 0;
    const int ticks = upload::MinimumRunTicks(kob ? DeviceFamily::Kob : DeviceFamily::Zev, files);
    // Converts ticks to seconds at the 100 ms tick. For example, 50 ticks × 100 / 1000 = 5.000 s.
    const double least = ticks * frmUploadDevice::TickIntervalMs / 1000.0;
    std::printf("%s upload of %d files: %d written, %.3f s measured; least the %d ms tick allows: %d ticks = %.3f s "
                "(measured/least %.3f)\n",
                kob ? "KOB" : "ZEV", files, written, elapsed / 1000.0, frmUploadDevice::TickIntervalMs, ticks, least,
                elapsed > 0 ? elapsed / 1000.0 / least : 0.0);
    // CR-LF pairs become " | " so the end message prints on one line.
    if (!prompts.lastMessage.isEmpty())
        std::printf("end message: %s\n", qPrintable(prompts.lastMessage.replace(QLatin1String("\r\n"), QLatin1String(" | "))));
    UnloadFrmUploadDevice();
    // Clears the global prompts pointer before the local answerer is destroyed at the end of main.
    platform::setPrompts(nullptr);
    // Exits with 0 only when every requested file was written.
    return written == files ? 0 : 1;
}
