// zev_open_bench [runs]
// Opens a ZEV test file of 122 taps into the ZEV basic report window (read,
// split, fill, compensation, layout, translation, first paint) and prints the
// time of the first open, which also creates the window (after a first
// window has been shown, as the main window is in the program), and the
// median of `runs` further opens (default 20).

#include "ScriptedPrompts.h"
#include "platform/ui/ModalWindows.h"
#include "shell/fncLangageFiles.h"
#include "shell/mdShellGlobals.h"
#include "text/CFile.h"
#include "text/Windows1252.h"
#include "zev/ui/frmZEVBasicReport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray zevFile(int taps)
{
    QStringList lines = {QString(88, QLatin1Char('-')),
                         QStringLiteral("ZEV Report    "),
                         QStringLiteral("Date/Time:    12 May2023   09:05:42"),
                         QStringLiteral("Mode:         Timed"),
                         QStringLiteral("Serial:       TR-1001"),
                         QStringLiteral("Company:      Reseau Nord"),
                         QStringLiteral("Station:      Substation 7"),
                         QStringLiteral("Designation:  T1 40 MVA"),
                         QStringLiteral("Manufacturer: ACME"),
                         QStringLiteral("Operator:     A. N. Other"),
                         QStringLiteral("Temperature:  21C"),
                         QStringLiteral("Notes:        OLTC check"),
                         QString(136, QLatin1Char('-')),
                         QStringLiteral("             Tap         Winding          Resistance   Tap         Winding"
                                        "         Resistance   Current        Interval        Total    "),
                         QString(136, QLatin1Char('-'))};
    for (int k = 1; k <= taps; ++k)
        lines << CFile::ZevDataLine(QString::number(k), QStringLiteral("H1-H2"),
                                    QStringLiteral("%1.%2 mOhm").arg(100 + k).arg(k % 10), QString::number(k),
                                    QStringLiteral("X1-X0"), QStringLiteral("%1 \u00B5Ohm").arg(800 + k),
                                    QStringLiteral("1000"), QStringLiteral("5sec"), QStringLiteral("00:00:05"));
    lines << QString() << QStringLiteral("TEMP COMPENSATION FACTOR:   Copper (TK=234.5)")
          << QStringLiteral("TEMP COMPENSED:             75C");
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += win1252::encode(line) + "\r\n";
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = std::max(1, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1-122.zev"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(zevFile(122)) < 0)
        return 1;
    f.close();

    platform::ScriptedPrompts prompts;
    SetLanguage(QStringLiteral("ENGLISH"));
    // The window is shown and painted once, without a modal loop.
    SetModalRunner([](QWidget *window, QWidget *) {
        window->show();
        QCoreApplication::processEvents();
    });

    // The program's main window is on the screen before any report opens:
    // a window of text shown first takes the fonts' first loading out of
    // the figure.
    QLabel mainWindow(QStringLiteral("Parvane"));
    mainWindow.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    if (!OpenZEVReportFile(path, nullptr))
        return 1;
    const double first = timer.nsecsElapsed() / 1e6;
    const int shown = frmZEVBasicReport::instance().visibleRowCount();

    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        frmZEVBasicReport::instance().hide();
        timer.restart();
        OpenZEVReportFile(path, nullptr);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("ZEV report, 122-tap file (%d rows shown): first open %.1f ms (window created), "
                "median of %d further opens %.1f ms\n",
                shown, first, runs, times[times.size() / 2]);
    return 0;
}
