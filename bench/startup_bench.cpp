// startup_bench: how long the user waits for the program's main window, and
// how much memory it takes, against a bare Qt program (bare_qt_window: a
// QMainWindow with one label) started the same way in the same run.
//
//   startup_bench [--runs N] [--settle MS] [--lang ENGLISH|FRANCAIS|POLISH] [--program PATH]
//
// ParvaneSoftware (beside this benchmark) and the bare program are started
// alternately, N times each (default 20), after one unmeasured start of
// each; the order of the pair flips every run. For each start: exec to its
// main window mapped, and to that window's first paint reaching the X server
// (XWindowWatch); the CPU time of all its threads at that paint; its peak
// memory (VmHWM) MS milliseconds (default 300) after the paint. Then the
// program is ended. The program starts with a prepared settings and data
// folder, so no first-start question comes, and the user's own settings are
// not touched. Needs an X display (bench/run starts Xvfb).

#include "support/Figures.h"
#include "support/ProgramHome.h"
#include "support/ProgramStart.h"
#include "support/XWindowWatch.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Series {
    std::vector<double> mapped, painted, cpu, peakMb;
    int failed = 0;
    int partialFirstPaint = 0;
    std::string lastError;

    void add(const bench::StartRun &run)
    {
        if (!run.ok) {
            ++failed;
            lastError = run.error;
            return;
        }
        mapped.push_back(run.mappedMs);
        painted.push_back(run.paintedMs);
        cpu.push_back(run.cpuMs);
        peakMb.push_back(double(run.peakKb) / 1024.0);
        partialFirstPaint += run.wholeFirstPaint ? 0 : 1;
    }
};

void printRow(const char *what, const std::vector<double> &program, const std::vector<double> &bare,
              const char *unit)
{
    const bench::Spread p = bench::spreadOf(program), b = bench::spreadOf(bare);
    std::printf("%s\n  ParvaneSoftware %s\n  bare Qt program %s\n  ratio of the medians %.2fx\n", what,
                bench::describe(p, unit).c_str(), bench::describe(b, unit).c_str(), p.median / b.median);
}

std::string format(const char *f, double a, double b)
{
    char text[160];
    std::snprintf(text, sizeof text, f, a, b);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 20;
    int settleMs = 300;
    QString language = QStringLiteral("ENGLISH");
    std::string program = bench::programBeside("ParvaneSoftware");
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--runs") && hasValue)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--settle") && hasValue)
            settleMs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--lang") && hasValue)
            language = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--program") && hasValue)
            program = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: startup_bench [--runs N] [--settle MS] [--lang LANGUAGE] [--program PATH]\n"
                         "Needs an X display (bench/run starts Xvfb).\n");
            return 2;
        }
    }
    // The windows on the X display, as the user has them.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QCoreApplication app(argc, argv);
    bench::XWindowWatch watch;
    if (!watch.ok()) {
        std::fprintf(stderr, "startup_bench: %s\n", watch.error().c_str());
        return 2;
    }
    QTemporaryDir home;
    if (!home.isValid() || !bench::prepareProgramHome(home.path(), language))
        return 1;

    const bench::StartOptions real{{program}, settleMs};
    const bench::StartOptions bare{{bench::bareProgramPath()}, settleMs};
    // One start of each first, not counted: files in the page cache, fonts
    // cached, as on any start but the first after boot.
    for (const bench::StartOptions *o : {&real, &bare}) {
        const bench::StartRun warm = bench::startProgram(watch, *o);
        if (!warm.ok) {
            std::fprintf(stderr, "startup_bench: %s\n", warm.error.c_str());
            return 1;
        }
    }
    std::printf("startup_bench: %d starts of each on display %s, alternating, %s\n", runs,
                qgetenv("DISPLAY").constData(), qPrintable(language));
    std::fflush(stdout);
    Series program_, bare_;
    for (int run = 0; run < runs; ++run) {
        const bool realFirst = run % 2 == 0;
        for (int k = 0; k < 2; ++k) {
            if ((k == 0) == realFirst)
                program_.add(bench::startProgram(watch, real));
            else
                bare_.add(bench::startProgram(watch, bare));
        }
    }
    if (program_.painted.empty() || bare_.painted.empty()) {
        std::fprintf(stderr, "startup_bench: no start measured: %s%s\n", program_.lastError.c_str(),
                     bare_.lastError.c_str());
        return 1;
    }
    printRow("exec to the main window mapped:", program_.mapped, bare_.mapped, "ms");
    printRow("exec to the main window painted (on the X server):", program_.painted, bare_.painted, "ms");
    printRow("CPU time to the main window painted (all threads):", program_.cpu, bare_.cpu, "ms");
    printRow(("peak memory (VmHWM) " + std::to_string(settleMs) + " ms after the first paint:").c_str(),
             program_.peakMb, bare_.peakMb, "MB");
    if (program_.failed || bare_.failed)
        std::printf("failed starts: %d of the program, %d bare (%s%s)\n", program_.failed, bare_.failed,
                    program_.lastError.c_str(), bare_.lastError.c_str());
    if (program_.partialFirstPaint || bare_.partialFirstPaint)
        std::printf("first paints not covering the whole window: %d of the program, %d bare\n",
                    program_.partialFirstPaint, bare_.partialFirstPaint);

    const double p = bench::spreadOf(program_.painted).median, b = bench::spreadOf(bare_.painted).median;
    const double pc = bench::spreadOf(program_.cpu).median, bc = bench::spreadOf(bare_.cpu).median;
    const double pm = bench::spreadOf(program_.peakMb).median, bm = bench::spreadOf(bare_.peakMb).median;
    bench::printFigure("start to the main window painted", format("%.1f ms vs bare %.1f ms", p, b), p / b,
                       format("%.2fx", p / b, 0), 1.2, "<= 1.2x");
    bench::printFigure("CPU to the main window painted", format("%.1f ms vs bare %.1f ms", pc, bc), pc / bc,
                       format("%.2fx", pc / bc, 0), 1.2, "<= 1.2x");
    bench::printFigure("peak memory, main window alone", format("%.1f MB vs bare %.1f MB", pm, bm), pm / bm,
                       format("%.2fx", pm / bm, 0), 1.25, "<= 1.25x");
    return 0;
}
