/*
 * Runs the program's own main inside this process under a Driver that times opening a KOB or ZEV
 * report as the user sees it on the X server. runDriven sets g_driver before calling the program's
 * main, so the startup function installs the Driver as soon as the program's QApplication exists.
 * From there the Driver registers each window as it is shown and hears of its paints through the
 * XWindowWatch. It also answers the open dialog with a queued file and fires the file command
 * again and again. runReportBench does the timing in this process and gets each memory and
 * wrong-file figure from a fresh child of this same benchmark, which reports back in RESULT lines.
 */
#include "DrivenProgram.h"

#include "Figures.h"
#include "ProgramHome.h"
#include "ProgramStart.h"
#include "XWindowWatch.h"

#include "platform/ui/Prompts.h"
#include "shell/ui/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <unistd.h>
#include <utility>

namespace bench {

namespace {

// What one driven run measures. Timing runs in this process; the other three are asked of a child
// through "--child" and actionName.
enum class Action { Timing, MainWindowMemory, ReportMemory, WrongFile };

struct Config {
    ReportBench bench;
    Action action = Action::Timing;
    QString language = QStringLiteral("ENGLISH");
    int runs = 20;
    int memoryRuns = 3;
    int settleMs = 300;
    // Always an absolute path by the time it is used: either the --file argument resolved against
    // the working directory, or the generated file in the data folder.
    QString file;        // the report file opened
    QString screenshot;  // the report after its first open, saved as an image
    bool timing = true;
    // Peak memory is measured in child processes after the timing run, since VmHWM only ever rises
    // within a process.
    bool memory = true;  // the memory figures after the timing
    bool wrongFiles = true;
    double wrongMegabytes = 50;
};

// One open, as the user lives it. Times are from the X server's side.
struct OpenTimes {
    bool ok = false;
    QString problem;
    // All times start at -1, meaning "not seen", so the later checks "< 0" tell which steps of an
    // open have happened.
    double kneeMs = -1;     // Enter in the dialog -> knee boxes painted (KOB)
    double reportMs = -1;   // the click (KOB) or Enter (ZEV) -> report painted
    // Measured from the same start as reportMs, so reportLastMs - reportMs is how long the report
    // kept repainting after its first paint.
    double reportLastMs = -1;  // the same to its last paint before 150 ms without one
    double messageMs = -1;  // Enter -> message box painted
    // kneeMs + reportMs with a negative kneeMs counted as 0: for KOB, 40 + 60 = 100 ms; for ZEV,
    // kneeMs stays -1 and userMs equals reportMs.
    double userMs = -1;     // what the user waits for: knee + report, or report, or message
    QStringList messages;   // the message boxes' texts
    bool reportShown = false;
};

// The open dialog answers with the queued file, taking the time of the
// answer (Enter). Everything else is the program's own service: its message
// boxes are shown, and the driver closes them once painted.
class BenchPrompts : public platform::Prompts {
public:
    // The service in place before is kept as m_real, so every call this class does not intercept
    // is forwarded to it unchanged.
    BenchPrompts()
        : m_real(&platform::prompts())
    {
        platform::setPrompts(this);
    }
    ~BenchPrompts() override { platform::setPrompts(nullptr); }

    void queueFile(const QString &path) { m_next = path; }
    Clock::time_point enteredAt() const { return m_entered; }
    // Hands back the texts gathered during one open and empties the list for the next.
    QStringList takeMessages() { return std::exchange(m_messages, {}); }

    QMessageBox::StandardButton message(QWidget *parent, const QString &text, const QString &title,
                                        platform::PromptIcon icon, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override
    {
        // The text is recorded, then the real box is shown; the driver closes it once painted,
        // which lets this call return.
        m_messages << text;
        return m_real->message(parent, text, title, icon, buttons, defaultButton);
    }
    QString openFile(QWidget *parent, const platform::FileDialogRequest &request) override
    {
        // With no queued file the real dialog appears, so a second dialog within the same command
        // is not answered here.
        if (m_next.isEmpty())
            return m_real->openFile(parent, request);
        // This moment stands for the user pressing Enter, and every time of an open is measured
        // from it.
        m_entered = Clock::now();
        // Empties the queue, so only the first dialog of each open gets the file.
        return std::exchange(m_next, QString());
    }
    QString saveFile(QWidget *parent, const platform::FileDialogRequest &request) override
    {
        return m_real->saveFile(parent, request);
    }
    QString browseFolder(QWidget *parent, const QString &startFolder, const QString &title) override
    {
        return m_real->browseFolder(parent, startFolder, title);
    }
    platform::PrinterChoice choosePrinter(QWidget *parent, const QString &title) override
    {
        return m_real->choosePrinter(parent, title);
    }

private:
    platform::Prompts *m_real;
    QString m_next;
    Clock::time_point m_entered;
    QStringList m_messages;
};

class Driver : public QObject {
public:
    Driver(const Config &config, XWindowWatch &watch)
        : m_config(config)
        , m_watch(watch)
    {
    }

    // Results.
    std::vector<OpenTimes> opens;
    // One bare program start before each timing open, so both kinds of measurement see the same
    // load on the display.
    std::vector<StartRun> bareStarts;
    long peakBeforeKb = 0;  // after the main window settled
    long peakOpenKb = 0;    // with the report (or message) open, settled

    // Runs as the program's QApplication is created, before its main window.
    void install()
    {
        // Created before the main window exists, so the first dialog the program opens already
        // goes through it.
        m_prompts = std::make_unique<BenchPrompts>();
        // Installed on the application, so it sees the Show event of every widget of the program.
        qApp->installEventFilter(this);
        const pid_t self = getpid();
        m_watch.setListener([this, self](const WindowEvent &e) {
            // Only paints of this process are wanted. Each one is posted to the driver's thread as
            // a queued call, so onWindowEvent runs in the program's event loop in arrival order.
            if (e.pid == self && e.kind == WindowEvent::Painted)
                QMetaObject::invokeMethod(this, [this, e] { onWindowEvent(e); }, Qt::QueuedConnection);
        });
        // No run may hang the benchmark: a minute for each open at most.
        m_guard.setSingleShot(true);
        // If no open finishes within a minute, the benchmark gives up: _Exit ends the process at
        // once with status 3, running no destructors or atexit handlers. The guard is restarted at
        // each open and stopped in finish.
        connect(&m_guard, &QTimer::timeout, this, [this] {
            std::fprintf(stderr, "%s: nothing painted for a minute, giving up\n", m_config.bench.name);
            std::fflush(stdout);
            std::_Exit(3);
        });
        // This first minute covers the program's start up to its main window being painted.
        m_guard.start(60000);
        m_quiet.setSingleShot(true);
        // Started with 150 ms at the first report paint; later start() calls reuse that interval,
        // so it fires after 150 ms with no further paint.
        connect(&m_quiet, &QTimer::timeout, this, [this] { closeReport(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only Show events of widgets matter; the event is never consumed, so the program sees it
        // as usual.
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // Calling winId() makes the window native, so its X id exists and is registered before Qt
        // maps it; without this the first paint could be missed.
        if (widget->isWindow()) {
            // Watched before Qt maps it: its first paint is seen.
            const auto id = std::uint32_t(widget->winId());
            m_watch.watchWindow(id);
            // A QPointer, so a window destroyed since then reads as null in onWindowEvent.
            m_windows[id] = widget;
        } else if (m_main && widget == m_main->chkKneeType[0]) {
            m_kneeShownAt = Clock::now();
        }
        return false;
    }

private:
    void onWindowEvent(const WindowEvent &e)
    {
        if (e.kind != WindowEvent::Painted)
            return;
        // Unknown X ids and destroyed windows both give null here.
        QWidget *window = m_windows.value(e.window);
        if (!window)
            return;
        const QByteArray kind = window->metaObject()->className();
        if (!m_main) {
            // The first paint of the main window starts the settle wait. Peak memory is then taken
            // by mainWindowShown, which goes on to the opens.
            if (kind == "frmMain") {
                m_main = qobject_cast<frmMain *>(window);
                QTimer::singleShot(m_config.settleMs, this, [this] { mainWindowShown(); });
            }
            return;
        }
        // Paints arriving between two opens are ignored.
        if (!m_opening)
            return;
        const Clock::time_point entered = m_prompts->enteredAt();
        // Paints from before Enter belong to the previous state of the screen and would give
        // negative times.
        if (e.at < entered)
            return;
        // Taken once per open: a main-window paint no earlier than the boxes' Show, with kneeMs
        // still unset and the first box visible.
        if (window == m_main && m_kneeShownAt && e.at >= *m_kneeShownAt && m_current.kneeMs < 0 &&
            m_main->chkKneeType[0]->isVisible()) {
            // The boxes are on the screen: the user clicks one.
            m_current.kneeMs = msBetween(entered, e.at);
            m_clickedAt = Clock::now();
            // The box clicked rotates with the number of finished opens: open 0 takes box 0, open
            // 4 takes box 1, open 5 takes box 2.
            m_main->chkKneeType[std::size_t(opens.size() % 3)]->click();
        } else if (kind == "QMessageBox" && m_current.messageMs < 0) {
            m_current.messageMs = msBetween(entered, e.at);
            window->close();
        } else if (kind == m_config.bench.reportClass && m_current.reportShown && window == m_report) {
            // More paints of the report: what it shows may still be coming.
            m_current.reportLastMs = msBetween(m_reportFrom, e.at);
            if (m_quiet.isActive())
                m_quiet.start();
        } else if (kind == m_config.bench.reportClass && !m_current.reportShown) {
            // KOB times the report from the knee click and ZEV from Enter. For KOB, a report paint
            // before any knee click is ignored and reportShown stays false.
            m_reportFrom = m_config.bench.kind == ReportKind::Kob ? m_clickedAt : entered;
            if (m_config.bench.kind == ReportKind::Kob && m_current.kneeMs < 0)
                return;
            m_current.reportShown = true;
            m_current.reportMs = m_current.reportLastMs = msBetween(m_reportFrom, e.at);
            m_report = window;
            // Only the first open is saved, since opens is still empty while it runs; grab()
            // renders the window's widgets into a pixmap.
            if (opens.empty() && !m_config.screenshot.isEmpty()) {
                const bool saved = window->grab().save(m_config.screenshot);
                std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(m_config.screenshot));
            }
            if (m_config.action == Action::ReportMemory) {
                // Peak memory is sampled settleMs after the report's first paint, with the report
                // still open, and then it is closed.
                QTimer::singleShot(m_config.settleMs, this, [this] {
                    peakOpenKb = peakMemoryKb(getpid());
                    closeReport();
                });
            } else {
                m_quiet.start(150);  // restarted by each further paint
            }
        }
    }

    // Closed as the user closes it (the title bar's close button); what the
    // program keeps of the window for the next open is the program's own.
    void closeReport()
    {
        // Null if the report window was already deleted, in which case there is nothing to close.
        if (m_report)
            m_report->close();
    }

    void mainWindowShown()
    {
        // Peak memory with only the main window up, settleMs after its first paint; WrongFile uses
        // it as the baseline before the open.
        peakBeforeKb = peakMemoryKb(getpid());
        if (m_config.action == Action::MainWindowMemory) {
            peakOpenKb = peakBeforeKb;
            // The main-window memory figure needs no open, so the program quits here.
            finish();
            return;
        }
        next();
    }

    void next()
    {
        // Timing makes one first open plus runs more (20 gives 21); the other actions make a
        // single open.
        const int wanted = m_config.action == Action::Timing ? m_config.runs + 1 : 1;
        if (int(opens.size()) >= wanted) {
            finish();
            return;
        }
        if (m_config.action == Action::Timing) {
            // A bare start for every open, one after the other: both see
            // the same load.
            bareStarts.push_back(startProgram(m_watch, {{bareProgramPath()}, m_config.settleMs}));
        }
        // open() blocks in the command's modal loop until the report closes. The next open is
        // scheduled 100 ms later from the event loop rather than called directly, so each open
        // returns before the next one starts.
        open(m_config.file);
        QTimer::singleShot(100, this, [this] { next(); });
    }

    void open(const QString &path)
    {
        // Every per-open value is reset, so nothing from the previous open can satisfy this one's
        // checks in onWindowEvent.
        m_current = OpenTimes{};
        m_kneeShownAt.reset();
        m_clickedAt = {};
        m_report = nullptr;
        m_prompts->queueFile(path);
        m_opening = true;
        // Gives this open its own full minute before the guard ends the process.
        m_guard.start(60000);
        QAction *command = m_main->menuEntry(
            m_config.bench.kind == ReportKind::Kob ? QStringLiteral("mnKOBFiles") : QStringLiteral("mnZEVFiles"));
        command->trigger();  // returns when the report is closed
        // Paints told after the report closed are still queued: take them.
        QCoreApplication::processEvents();
        // Cleared only after the pending paints are handled, so those paints still count for this
        // open.
        m_opening = false;
        m_current.messages = m_prompts->takeMessages();
        // A wrong file succeeds with either a message or a report shown. The time taken is the
        // message's when there is one, else knee plus report. Memory is sampled after the command
        // has returned.
        if (m_config.action == Action::WrongFile) {
            m_current.userMs = m_current.messageMs >= 0 ? m_current.messageMs
                                                         : m_current.reportMs + std::max(0.0, m_current.kneeMs);
            m_current.ok = m_current.messageMs >= 0 || m_current.reportShown;
            peakOpenKb = peakMemoryKb(getpid());
        } else if (!m_current.reportShown) {
            m_current.problem = QStringLiteral("the report was not shown");
            if (!m_current.messages.isEmpty())
                m_current.problem += QStringLiteral(": ") + m_current.messages.join(QStringLiteral(" / "));
        } else {
            m_current.ok = true;
            m_current.userMs = m_current.reportMs + std::max(0.0, m_current.kneeMs);
        }
        // Failed opens are kept as well and count toward the wanted number, so a run with failures
        // still ends.
        opens.push_back(m_current);
    }

    void finish()
    {
        // Stopped so the guard cannot end the process while the program's main is returning.
        m_guard.stop();
        // Ends the program's event loop, so the program's main returns to runDriven.
        QCoreApplication::quit();
    }

    Config m_config;
    XWindowWatch &m_watch;
    std::unique_ptr<BenchPrompts> m_prompts;
    QHash<std::uint32_t, QPointer<QWidget>> m_windows;  // windows of this program, by X window
    frmMain *m_main = nullptr;
    bool m_opening = false;
    OpenTimes m_current;
    std::optional<Clock::time_point> m_kneeShownAt;
    Clock::time_point m_clickedAt;
    Clock::time_point m_reportFrom;  // Enter (ZEV) or the knee click (KOB)
    QPointer<QWidget> m_report;
    QTimer m_quiet;                  // closes the report once its paints stop
    QTimer m_guard;
};

// Read by installDriver, which the startup function runs; it is non-null only while runDriven
// calls the program's main.
Driver *g_driver = nullptr;

void installDriver()
{
    if (g_driver)
        g_driver->install();
}
// Qt calls installDriver as each QCoreApplication is constructed; with no driver set it does
// nothing.
Q_COREAPP_STARTUP_FUNCTION(installDriver)

// Runs the program's main under the driver.
int runDriven(const Config &config, XWindowWatch &watch, Driver &driver, char *program)
{
    // The program sees only its own name as argv[0], none of the benchmark's arguments.
    g_driver = &driver;
    char *argv[] = {program, nullptr};
    const int status = config.bench.programMain(1, argv);
    // Cleared before the driver goes away, so no later paint is posted to it.
    watch.setListener(nullptr);
    g_driver = nullptr;
    return status;
}

// The strings here are the values runReportBench parses back after "--child"; any other value
// there gives Timing.
const char *actionName(Action a)
{
    switch (a) {
    case Action::Timing:
        return "timing";
    case Action::MainWindowMemory:
        return "main-window";
    case Action::ReportMemory:
        return "report";
    case Action::WrongFile:
        return "wrong-file";
    }
    return "";
}

// A large file that is no report: bytes of a pseudo-random stream (a picture
// or an archive), or lines of a log.
QByteArray wrongFile(bool text, double megabytes)
{
    // Size in bytes: 50 MB gives 52,428,800.
    const qsizetype size = qsizetype(megabytes * 1024 * 1024);
    QByteArray bytes;
    // The extra 200 bytes leave room for the last log line, which may go past the size.
    bytes.reserve(size + 200);
    // A fixed non-zero seed keeps the xorshift state from ever becoming zero and gives the same
    // bytes on every run.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    // A 64-bit xorshift with shifts 13, 7 and 17.
    const auto nextRandom = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    if (!text) {
        bytes.resize(size);
        // Writes whole 8-byte words; for 50 MB the size is a multiple of 8, so every byte is
        // written.
        for (qsizetype i = 0; i + 8 <= size; i += 8) {
            const std::uint64_t r = nextRandom();
            std::memcpy(bytes.data() + i, &r, 8);
        }
        return bytes;
    }
    for (long line = 0; bytes.size() < size; ++line) {
        char row[160];
        const int n = std::snprintf(row, sizeof row,
                                    "2024-05-07 08:%02ld:%02ld.%03ld INFO  feeder bay 12 sample %ld value %.4f\r\n",
                                    (line / 60000) % 60, (line / 1000) % 60, line % 1000, line,
                                    double(nextRandom() % 100000) / 1000.0);
        bytes.append(row, n);
    }
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Fails if the file cannot be opened, if fewer bytes are written than given, or if the flush
    // fails.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// Lines "RESULT key value" of a child's output.
std::map<std::string, double> results(const std::string &output)
{
    std::map<std::string, double> out;
    std::size_t at = 0;
    while ((at = output.find("RESULT ", at)) != std::string::npos) {
        char key[64];
        double value = 0;
        if (std::sscanf(output.c_str() + at, "RESULT %63s %lf", key, &value) == 2)
            out[key] = value;
        // Moves past the matched text so the search goes on after it.
        at += 7;
    }
    return out;
}

std::string mb(double kb)
{
    char text[40];
    // Kilobytes to megabytes: 2048 gives "2.0 MB".
    std::snprintf(text, sizeof text, "%.1f MB", kb / 1024.0);
    return text;
}

std::string fmt(const char *format, double a, double b = 0, double c = 0)
{
    char text[200];
    // Extra arguments are ignored when the format uses fewer, so the same helper serves one, two
    // or three numbers.
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

int usage(const ReportBench &bench)
{
    std::fprintf(stderr,
                 "usage: %s [--runs N] [--memory-runs N] [--lang ENGLISH|FRANCAIS|POLISH] [--file REPORT]\n"
                 "          [--screenshot FILE.png] [--no-timing] [--no-memory] [--no-wrong-file]\n"
                 "          [--wrong-file-mb MB]\n"
                 "Needs an X display (bench/run starts Xvfb).\n",
                 bench.name);
    // Status 2 for bad arguments, as startup_bench uses.
    return 2;
}

// The figures of the timing run.
void printTiming(const Config &config, const Driver &driver)
{
    const ReportBench &bench = config.bench;
    std::vector<double> bare, bareCpu;
    int partial = 0;
    for (const StartRun &s : driver.bareStarts) {
        // Failed bare starts are printed and left out of the baseline.
        if (!s.ok) {
            std::printf("bare start failed: %s\n", s.error.c_str());
            continue;
        }
        bare.push_back(s.paintedMs);
        partial += s.wholeFirstPaint ? 0 : 1;
    }
    const Spread bareSpread = spreadOf(bare);
    std::printf("bare Qt program, exec to its window painted: %s\n", describe(bareSpread, "ms").c_str());
    if (partial)
        std::printf("  (%d bare starts had a first paint not covering the window)\n", partial);
    std::vector<double> next, nextKnee, nextReport, nextLater;
    for (std::size_t i = 0; i < driver.opens.size(); ++i) {
        const OpenTimes &o = driver.opens[i];
        if (!o.ok) {
            std::printf("open %zu: %s\n", i, qPrintable(o.problem));
            continue;
        }
        // Open 0 created the report window and is reported alone; only later opens go into the
        // "next" series.
        if (i > 0) {
            next.push_back(o.userMs);
            nextKnee.push_back(o.kneeMs);
            nextReport.push_back(o.reportMs);
            // How long the report kept repainting after its first paint on each later open.
            nextLater.push_back(o.reportLastMs - o.reportMs);
        }
    }
    // Without a successful first open or any bare start there is no baseline to compare with.
    if (driver.opens.empty() || !driver.opens[0].ok || bare.empty()) {
        std::printf("no figures\n");
        return;
    }
    const OpenTimes &first = driver.opens[0];
    const Spread nextSpread = spreadOf(next);
    // Every ratio is against the median bare start: a first open of 180 ms over a 300 ms median
    // gives 0.60x, against a limit of 0.5.
    const double base = bareSpread.median;
    const std::string what = bench.kind == ReportKind::Kob
                                 ? "KOB: Enter in the file dialog -> knee boxes painted -> click -> report painted"
                                 : "ZEV: Enter in the file dialog -> report painted";
    std::printf("%s (%s)\n", what.c_str(), bench.fileText);
    if (bench.kind == ReportKind::Kob) {
        std::printf("  first open (window created): %.1f + %.1f = %.1f ms, %.2fx a bare start\n", first.kneeMs,
                    first.reportMs, first.userMs, first.userMs / base);
        std::printf("  next opens: %s, %.2fx a bare start\n", describe(nextSpread, "ms").c_str(),
                    nextSpread.median / base);
        std::printf("    of which knee boxes %s\n", describe(spreadOf(nextKnee), "ms").c_str());
        std::printf("    and click to report %s\n", describe(spreadOf(nextReport), "ms").c_str());
    } else {
        std::printf("  first open (window created): %.1f ms, %.2fx a bare start\n", first.userMs, first.userMs / base);
        std::printf("  next opens: %s, %.2fx a bare start\n", describe(nextSpread, "ms").c_str(),
                    nextSpread.median / base);
    }
    std::printf("  paints of the report after its first (until 150 ms without one): first open +%.1f ms, "
                "next opens median +%.1f ms\n",
                first.reportLastMs - first.reportMs, spreadOf(nextLater).median);
    const std::string family = bench.kind == ReportKind::Kob ? "KOB" : "ZEV";
    printFigure(family + " report open, first (to the report painted)",
                fmt("%.1f ms vs bare start %.1f ms", first.userMs, base), first.userMs / base,
                fmt("%.2fx", first.userMs / base), 0.5, "<= 0.5x");
    printFigure(family + " report open, next (median)", fmt("%.1f ms vs bare start %.1f ms", nextSpread.median, base),
                nextSpread.median / base, fmt("%.2fx", nextSpread.median / base), 0.5, "<= 0.5x");
}

// Starts this benchmark again for one figure; the child prints RESULT lines.
std::map<std::string, double> runChild(XWindowWatch &watch, const Config &config, Action action,
                                       const QString &file, std::string *error, std::string *message = nullptr)
{
    // The child is this benchmark's own binary, given the same language, file and settle time.
    StartOptions options;
    options.arguments = {programBeside(config.bench.name), "--child", actionName(action), "--lang",
                         config.language.toStdString(), "--file", file.toStdString(), "--settle",
                         std::to_string(config.settleMs)};
    // Waits up to three minutes for the child to exit and collects its output.
    options.waitForExit = true;
    options.timeoutMs = 180000;
    const StartRun run = startProgram(watch, options);
    if (!run.ok) {
        *error = run.error;
        return {};
    }
    // Only the first MESSAGE line is taken: the text after the tag up to the end of that line.
    const std::size_t at = run.output.find("MESSAGE ");
    if (message && at != std::string::npos)
        *message = run.output.substr(at + 8, run.output.find('\n', at) - at - 8);
    return results(run.output);
}

void runMemory(XWindowWatch &watch, const Config &config)
{
    // Each pass gives three fresh processes: a bare start, a child with the main window alone, and
    // a child with the report open.
    std::vector<double> bare, mainAlone, report;
    std::string error;
    for (int i = 0; i < config.memoryRuns; ++i) {
        const StartRun b = startProgram(watch, {{bareProgramPath()}, config.settleMs});
        if (b.ok)
            bare.push_back(double(b.peakKb));
        // A failed child leaves its series short. The error is overwritten, so the last one is
        // what gets printed.
        const auto m = runChild(watch, config, Action::MainWindowMemory, config.file, &error);
        if (m.count("peak_open_kb"))
            mainAlone.push_back(m.at("peak_open_kb"));
        const auto r = runChild(watch, config, Action::ReportMemory, config.file, &error);
        if (r.count("peak_open_kb"))
            report.push_back(r.at("peak_open_kb"));
    }
    if (bare.empty() || report.empty()) {
        std::printf("no memory figures: %s\n", error.c_str());
        return;
    }
    const double b = spreadOf(bare).median, m = spreadOf(mainAlone).median, r = spreadOf(report).median;
    const std::string family = config.bench.kind == ReportKind::Kob ? "KOB" : "ZEV";
    std::printf("peak memory (VmHWM, %d ms after the first paint, median of %d fresh processes):\n", config.settleMs,
                config.memoryRuns);
    std::printf("  bare Qt program              %s\n", mb(b).c_str());
    std::printf("  this program, main window    %s  %.2fx\n", mb(m).c_str(), m / b);
    std::printf("  with the %s report open     %s  %.2fx  (%s)\n", family.c_str(), mb(r).c_str(), r / b,
                config.bench.fileText);
    printFigure("peak memory, " + family + " report open (" + config.bench.fileText + ")",
                mb(r) + " vs bare " + mb(b), r / b, fmt("%.2fx", r / b), 1.4, "<= 1.4x");
}

void runWrongFiles(XWindowWatch &watch, const Config &config, const QString &folder)
{
    const std::string family = config.bench.kind == ReportKind::Kob ? "KOB" : "ZEV";
    const char *suffix = config.bench.kind == ReportKind::Kob ? ".txt" : ".zev";
    // The binary file first, then the text log, each written, opened by a child, then removed.
    for (bool text : {false, true}) {
        // The suffix matches the report family, so the file looks like a report of that kind.
        const QString path = QDir(folder).filePath(QStringLiteral("chosen-by-mistake-") +
                                                   (text ? QStringLiteral("log") : QStringLiteral("binary")) +
                                                   QString::fromLatin1(suffix));
        const QByteArray bytes = wrongFile(text, config.wrongMegabytes);
        if (!writeFile(path, bytes)) {
            std::printf("cannot write %s\n", qPrintable(path));
            return;
        }
        const double sizeMb = double(bytes.size()) / (1024.0 * 1024.0);
        std::string error, messageText;
        const auto r = runChild(watch, config, Action::WrongFile, path, &error, &messageText);
        QFile::remove(path);
        const char *kind = text ? "text log" : "binary";
        if (!r.count("user_ms")) {
            std::printf("%.0f MB %s file as a %s report: no figures %s\n", sizeMb, kind, family.c_str(),
                        error.c_str());
            continue;
        }
        // The child prints both peak values on every run, so wherever user_ms exists they exist
        // too.
        const double ms = r.at("user_ms"), peak = r.at("peak_open_kb") / 1024.0,
                     before = r.at("peak_before_kb") / 1024.0;
        const bool message = r.count("message") && r.at("message") > 0;
        std::printf("%.0f MB %s file chosen as a %s report: %s after %.1f ms; peak memory %.1f MB "
                    "(%.1f MB before the open: +%.1f MB, %.2fx the file)\n",
                    sizeMb, kind, family.c_str(), message ? "message painted" : "NO message, report shown", ms,
                    peak, before, peak - before, (peak - before) / sizeMb);
        if (!messageText.empty())
            std::printf("  the message: \"%s\"\n", messageText.c_str());
        const std::string name = fmt("%.0f MB ", sizeMb) + kind + " file as a " + family + " report";
        // With no message shown, 1e9 is reported as the value, far above the 100 ms limit.
        printFigure(name + ": time to the message", fmt("%.1f ms", ms) + (message ? "" : " (no message)"),
                    message ? ms : 1e9, fmt("%.0f ms", ms), 100, "message <= 100 ms");
        // Growth per megabyte of the file: a 50 MB file adding 30 MB gives 0.60x.
        printFigure(name + ": memory", fmt("peak %.1f MB, +%.1f MB over the main window", peak, peak - before),
                    (peak - before) / sizeMb, fmt("%.2fx the file", (peak - before) / sizeMb), 2.0, "<= 2x the file");
    }
}

} // namespace

int runReportBench(const ReportBench &bench, int argc, char **argv)
{
    Config config;
    config.bench = bench;
    bool child = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--runs" && hasValue)
            config.runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--memory-runs" && hasValue)
            config.memoryRuns = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--lang" && hasValue)
            config.language = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--file" && hasValue)
            config.file = QDir().absoluteFilePath(QString::fromLocal8Bit(argv[++i]));
        else if (arg == "--screenshot" && hasValue)
            config.screenshot = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--settle" && hasValue)
            config.settleMs = std::atoi(argv[++i]);
        else if (arg == "--wrong-file-mb" && hasValue)
            config.wrongMegabytes = std::atof(argv[++i]);
        else if (arg == "--no-timing")
            config.timing = false;
        else if (arg == "--no-memory")
            config.memory = false;
        else if (arg == "--no-wrong-file")
            config.wrongFiles = false;
        else if (arg == "--child" && hasValue) {
            child = true;
            const QByteArray action = argv[++i];
            // Maps the value written by actionName back to its Action.
            config.action = action == "main-window" ? Action::MainWindowMemory
                            : action == "report"    ? Action::ReportMemory
                            : action == "wrong-file" ? Action::WrongFile
                                                     : Action::Timing;
        } else
            return usage(bench);
    }

    // The program's windows on the X display, as the user has them (a
    // QT_QPA_PLATFORM=offscreen left by the tests would hide them).
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Needed both by the driven program and by the bare starts; without a display connection the
    // benchmark stops with status 2.
    XWindowWatch watch;
    if (!watch.ok()) {
        std::fprintf(stderr, "%s: %s\n", bench.name, watch.error().c_str());
        return usage(bench);
    }

    if (child) {
        // Started by the benchmark: settings, data folder and files are ready.
        Driver driver(config, watch);
        const int status = runDriven(config, watch, driver, argv[0]);
        // A child makes a single open, so only the first is reported.
        const OpenTimes *o = driver.opens.empty() ? nullptr : &driver.opens.front();
        // Both peaks are always printed, even after a failed open; user_ms and message are printed
        // only for a successful one.
        std::printf("RESULT peak_before_kb %ld\nRESULT peak_open_kb %ld\n", driver.peakBeforeKb, driver.peakOpenKb);
        if (o && o->ok)
            std::printf("RESULT user_ms %.3f\nRESULT message %d\n", o->userMs, o->messageMs >= 0 ? 1 : 0);
        if (o && !o->ok)
            std::printf("PROBLEM %s\n", qPrintable(o->problem));
        if (o && !o->messages.isEmpty())
            std::printf("MESSAGE %s\n", qPrintable(o->messages.front().simplified()));
        return status;
    }

    // The temporary folder, settings and data are removed when root goes out of scope at return.
    QTemporaryDir root;
    if (!root.isValid() || !prepareProgramHome(root.path(), config.language))
        return 1;
    // The report family's data folder; the generated report and the wrong files are both written
    // into it.
    const QString folder = QDir(root.path()).filePath(bench.kind == ReportKind::Kob ? QStringLiteral("data/KOB/Files")
                                                                                      : QStringLiteral("data/ZEV/Files"));
    if (config.file.isEmpty()) {
        config.file = QDir(folder).filePath(QString::fromLatin1(bench.fileName));
        // Without --file, the benchmark's own generated report is written under its fixed name.
        if (!writeFile(config.file, bench.makeFile())) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(config.file));
            return 1;
        }
    }

    if (config.timing) {
        std::printf("%s: the program's own main on display %s, %s, %d opens after the first, each after a bare "
                    "start\n",
                    bench.name, qgetenv("DISPLAY").constData(), qPrintable(config.language), config.runs);
        std::fflush(stdout);
        Driver driver(config, watch);
        // The timing run executes the program's own main here, in this process.
        const int status = runDriven(config, watch, driver, argv[0]);
        if (status != 0) {
            std::fprintf(stderr, "the program ended with status %d\n", status);
            return 1;
        }
        printTiming(config, driver);
        std::fflush(stdout);
    }
    // Memory and wrong-file figures come from child processes, after the timing run has ended.
    if (config.memory)
        runMemory(watch, config);
    std::fflush(stdout);
    if (config.wrongFiles)
        runWrongFiles(watch, config, folder);
    return 0;
}

} // namespace bench
