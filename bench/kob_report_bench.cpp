// kob_report_bench: times the main window's KOB command on a ten-tap report
// file of 100 points a tap, from the chosen file to the filled report window
// (file read, knee pick, table, curves, knee cursors, header). The open
// dialog and the knee pick are answered at once; the window is not shown.
//
//   kob_report_bench [--runs N] [--lang ENGLISH|FRANCAIS|POLISH] [--screenshot FILE.png] [--file REPORT.txt]
//
// With --screenshot the filled window is shown and saved as an image (run it
// under a display, e.g. xvfb-run); --file opens that report file instead of
// the generated one.

#include "ScriptedPrompts.h"
#include "formats/kob/KobReportFileWriter.h"
#include "kob/ui/KobReportCommands.h"
#include "kob/ui/frmKOBCondensedReport.h"
#include "platform/SettingsStore.h"
#include "platform/ui/ModalWindows.h"
#include "shell/fncLangageFiles.h"
#include "shell/mdShellGlobals.h"
#include "shell/ui/frmMain.h"
#include "text/Windows1252.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

QByteArray tenTapFile()
{
    KobTestHeader h;
    h.Serial = QStringLiteral("CT 4711/B");
    h.Company = QStringLiteral("Nordgrid Transmission");
    h.Station = QStringLiteral("West Substation 1");
    h.Designation = QStringLiteral("Feeder bay 12");
    h.Manufacturer = QStringLiteral("Maker Works");
    h.Operator = QStringLiteral("A. Tester");
    h.Temperature = QStringLiteral("25");
    h.Ratio = QStringLiteral("1200:5");
    h.VoltageRating = QStringLiteral("24 kV");
    h.Class = QStringLiteral("C400");
    h.Position = QStringLiteral("2");
    h.Phase = QStringLiteral("B");
    h.Notes = QStringLiteral("Multi-ratio CT, all taps");
    h.Day = 7;
    h.Month = 7;
    h.Year2000 = 24;
    h.Hour = 8;
    h.Minute = 15;
    QStringList lines = KobReportFileLines(h, QStringLiteral("KOB0042"), QByteArray());
    const char *taps[] = {"X1-X2", "X1-X3", "X1-X4", "X1-X5", "X2-X3", "X2-X4", "X2-X5", "X3-X4", "X3-X5", "X4-X5"};
    std::vector<KobTapRecord> records;
    for (int i = 0; i < 10; ++i) {
        KobTapRecord t;
        t.TapName = QString::fromLatin1(taps[i]);
        t.RatioPrimary = 120 * (i + 1);
        t.RatioSecondary = 5;
        t.CalculatedRatio = float(t.RatioPrimary) / 5.0f;
        t.MeasuredRatio = t.CalculatedRatio * 0.998f;
        t.RatioErrorPercent = -0.2f + 0.05f * float(i);
        t.PhaseAngle = 1.5f + float(i) * 0.25f;
        t.PolarityPositive = true;
        // Saturation voltage grows with the number of turns of the tap.
        const float vsat = 60.0f * float(i + 1);
        t.VsIeee45 = vsat * 0.9f;
        t.VsIeee30 = vsat * 0.8f;
        t.VsIec1050 = vsat;
        t.WindingResistance = 0.15f * float(i + 1);
        t.InsulationResistance = 5e6f;
        t.HasExcitation = t.HasRatio = t.HasInsulation = t.HasWindingResistance = true;
        t.PointCount = 100;
        for (int j = 0; j < 100; ++j) {
            const float fraction = float(j + 1) / 100.0f;
            t.VxCurve[j] = vsat * 1.3f * fraction;
            // Magnetising current: small below the knee, rising fast above it.
            t.CurrentCurve[j] = (0.002f * fraction + 0.004f * std::pow(fraction * 1.3f, 12.0f)) * (1.0f + 0.4f * float(i));
        }
        records.push_back(t);
    }
    for (int i = 0; i < 10; ++i)
        lines << KobTestRow(i, records[i]);
    for (int i = 0; i < 10; ++i)
        lines << KobExcitationSection(i, records[i]);
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += win1252::encode(line) + "\r\n";
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int runs = 20;
    QString language = QStringLiteral("ENGLISH");
    QString screenshot;
    QString file;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--lang"))
            language = args[++i];
        else if (args[i] == QLatin1String("--screenshot"))
            screenshot = args[++i];
        else if (args[i] == QLatin1String("--file"))
            file = args[++i];
    }

    QTemporaryDir dir;
    const QString path = file.isEmpty() ? dir.filePath(QStringLiteral("1-CT 4711_B.txt")) : file;
    if (file.isEmpty()) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(tenTapFile()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }

    platform::setSettingsFolder(dir.path());  // the user's own settings stay untouched
    SetLanguage(language);
    platform::ScriptedPrompts prompts;
    SetModalRunner([](QWidget *, QWidget *) {});
    frmMain main;
    ConnectKOBReportCommands();

    std::vector<double> times;
    for (int run = 0; run <= runs; ++run) {
        prompts.queueOpenFile(path);
        // The pick once the wait has begun (the menu is disabled while it
        // waits): loading the windows may yield to the event loop before.
        QTimer picker;
        picker.setInterval(0);
        QObject::connect(&picker, &QTimer::timeout, [&main, &picker, run] {
            if (main.menuBar()->isEnabled())
                return;
            picker.stop();
            main.chkKneeType[run % 3]->click();
        });
        picker.start();
        QElapsedTimer timer;
        timer.start();
        main.mnKOBFiles_Click();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (run == 0)
            std::printf("first open (window created): %.1f ms\n", ms);
        else
            times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("%s, %d runs: median %.1f ms, best %.1f ms, worst %.1f ms\n",
                file.isEmpty() ? "ten taps x 100 points" : qPrintable(file), runs,
                times[times.size() / 2], times.front(), times.back());

    if (!screenshot.isEmpty()) {
        SetModalRunner(nullptr);
        frmKOBCondensedReport &w = frmKOBCondensedReport::instance();
        w.cbCompensation->setCurrentIndex(1);
        w.show();
        w.raise();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        const bool saved = w.grab().save(screenshot);
        std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(screenshot));
        w.hide();
    }
    return 0;
}
