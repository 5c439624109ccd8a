/*
 * Spawns a program and times its first window from the X server's side through an XWindowWatch.
 * The caller waits for a map by the child's pid and then a paint of that window, while a listener
 * chained in front of the watch's own reads the CPU time of the child's threads at that first
 * paint. Afterwards the child either runs on with its standard output captured until it exits, or
 * settles, has its peak memory read and is ended.
 */
#include "ProgramStart.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace bench {

// Parses a line like "VmHWM:   51200 kB": strtol skips the spaces and stops at the unit. Gives 0
// when the process or the line is gone.
long peakMemoryKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

double cpuMilliseconds(pid_t pid)
{
    // schedstat's first field: nanoseconds on the CPU, exact (stat's ticks
    // are 10 ms).
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double ns = 0;
    // Sums the time of each live thread, so threads that already ended are not counted; 2,500,000
    // ns gives 2.5 ms.
    if (DIR *dir = opendir(tasks.c_str())) {
        while (dirent *entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
            double run = 0;
            if (stat >> run)
                ns += run;
        }
        closedir(dir);
    }
    return ns / 1e6;
}

std::string programBeside(const char *name)
{
    char self[4096];
    // readlink does not end the string, hence the spare byte. For /opt/b/kob_bench the result is
    // /opt/b/ plus name; on failure it is the bare name, which posix_spawn takes relative to the
    // working folder.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return name;
    self[n] = 0;
    std::string path(self);
    return path.substr(0, path.rfind('/') + 1) + name;
}

std::string bareProgramPath()
{
    return programBeside("bare_qt_window");
}

namespace {

struct FirstPaint {
    std::mutex mutex;
    std::function<void(const WindowEvent &)> previous;  // the listener it stands in front of
    pid_t pid = 0;
    std::uint32_t window = 0;
    bool painted = false;
    double cpuMs = 0;
};

void endProcess(pid_t pid)
{
    kill(pid, SIGTERM);
    // SIGTERM first, then up to 300 checks 10 ms apart (3 s) before SIGKILL; either path reaps the
    // child.
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Reads what is left in fd until it closes or the deadline passes.
void readAll(int fd, std::string &out, Clock::time_point deadline)
{
    char buffer[4096];
    for (;;) {
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0)
            return;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, left) <= 0)
            return;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        out.append(buffer, std::size_t(n));
    }
}

} // namespace

StartRun startProgram(XWindowWatch &watch, const StartOptions &options)
{
    StartRun run;
    if (options.arguments.empty()) {
        run.error = "no program";
        return run;
    }
    // Shared with the watch's thread, which may still be calling the
    // listener when this returns.
    auto first = std::make_shared<FirstPaint>();
    // Held until the pid is stored, so an event the listener gets meanwhile waits on the lock and
    // is then judged with the pid set.
    std::unique_lock<std::mutex> installing(first->mutex);
    first->previous = watch.setListener([first](const WindowEvent &e) {
        std::lock_guard<std::mutex> lock(first->mutex);
        if (first->previous)
            first->previous(e);
        if (!first->pid || e.pid != first->pid)
            return;
        // Only the program's first mapped window counts. The CPU is read here, at the moment the
        // watch sees the paint, not when the caller wakes.
        if (e.kind == WindowEvent::Mapped && !first->window)
            first->window = e.window;
        else if (e.kind == WindowEvent::Painted && e.window == first->window && !first->painted) {
            first->painted = true;
            first->cpuMs = cpuMilliseconds(first->pid);
        }
    });

    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const bool verbose = std::getenv("PARVANE_BENCH_VERBOSE") != nullptr;
    // dup2 clears close-on-exec on the child's standard output, while both pipe ends themselves
    // close at exec; a failed pipe falls back to the other branch. The verbose variable leaves
    // both streams on the terminal.
    if (options.waitForExit && pipe2(pipeFds, O_CLOEXEC) == 0)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    else if (!verbose)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!verbose)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<char *> argv;
    for (const std::string &a : options.arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end, so reading sees end of file once the child exits.
    if (pipeFds[1] >= 0)
        close(pipeFds[1]);
    if (failed) {
        watch.setListener(first->previous);  // still locked: nothing else reads it
        run.error = options.arguments[0] + ": " + std::strerror(failed);
        if (pipeFds[0] >= 0)
            close(pipeFds[0]);
        return run;
    }
    first->pid = pid;
    installing.unlock();

    const Clock::time_point deadline = start + std::chrono::milliseconds(options.timeoutMs);
    // Waits in slices, to notice a program that ends before its window.
    const auto waitEvent = [&](const std::function<bool(const WindowEvent &)> &test, WindowEvent *found) {
        while (Clock::now() < deadline) {
            // Each slice lasts at most 100 ms; a reaped child sets pid to 0 so it is not waited on
            // or killed again.
            if (watch.waitFor(start, test, std::min(deadline, Clock::now() + std::chrono::milliseconds(100)), found))
                return true;
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                run.error = options.arguments[0] + " ended before its window was painted";
                pid = 0;
                return false;
            }
        }
        run.error = options.arguments[0] + ": no window painted in time";
        return false;
    };
    WindowEvent mapped, painted;
    // Passing start drops events timed before the spawn; the paint must be of the very window that
    // was mapped.
    bool shown = waitEvent([pid](const WindowEvent &e) { return e.kind == WindowEvent::Mapped && e.pid == pid; },
                           &mapped);
    if (shown)
        shown = waitEvent(
            [&mapped](const WindowEvent &e) { return e.kind == WindowEvent::Painted && e.window == mapped.window; },
            &painted);
    {
        std::lock_guard<std::mutex> lock(first->mutex);
        // A listener call the watch thread copied before this may still run afterwards, which is
        // why first is held by a shared_ptr.
        watch.setListener(first->previous);
    }
    if (shown) {
        run.ok = true;
        run.mappedMs = msBetween(start, mapped.at);
        run.paintedMs = msBetween(start, painted.at);
        run.wholeFirstPaint = painted.wholeWindow;
        std::lock_guard<std::mutex> lock(first->mutex);
        run.cpuMs = first->cpuMs;
    }
    if (pid) {
        // Reads output until the pipe closes or the deadline passes, then waits for the exit; a
        // non-zero status or a signal turns the run into a failure carrying that output.
        if (options.waitForExit && shown) {
            readAll(pipeFds[0], run.output, deadline);
            int status = 0;
            if (waitpid(pid, &status, 0) == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
                run.ok = false;
                run.error = options.arguments[0] + " failed:\n" + run.output;
            }
        } else {
            // Also reached after a time-out with the program still running, which ends it too.
            std::this_thread::sleep_for(std::chrono::milliseconds(options.settleMs));
            run.peakKb = peakMemoryKb(pid);
            endProcess(pid);
        }
    }
    if (pipeFds[0] >= 0)
        close(pipeFds[0]);
    return run;
}

} // namespace bench
