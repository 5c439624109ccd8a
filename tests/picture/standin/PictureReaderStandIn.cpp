// picture-reader-stand-in --max-side N --max-side-ratio R -- <picture file>
//
// Started by the tests in place of the picture reader (ScopedPictureReader),
// with the arguments and the limits the program gives the reader. It decodes
// nothing: the name of the picture file says what it does, and what it found
// goes to a report beside the file (<picture file>.report, one "name value"
// a line). Each part stops by itself well past the limit it meets, so a test
// without that limit fails rather than waits.
//
//   allocate...  takes memory a mebibyte at a time, touching every page,
//                until the system refuses it (or 1 GiB): "allocated <bytes>"
//   spin...      uses the processor (up to 5 s of it), then "spun out"
//   sleep...     sleeps (up to 20 s), then "slept out"
//   limits...    the limits it was given: data, cpu and core (soft and hard),
//                the profiling timer (ms), the parent-death signal, and
//                whether SIGPROF and SIGXCPU end it (default, unblocked)
//
// Built without the sanitizers, as the reader is: their own memory would
// meet the data limit first.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

std::string g_report;

void report(const char *name, long long value)
{
    FILE *file = std::fopen(g_report.c_str(), "a");
    if (!file)
        std::exit(4);
    std::fprintf(file, "%s %lld\n", name, value);
    std::fclose(file);
}

long long processorMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

long long limit(rlim_t value)
{
    return value == RLIM_INFINITY ? -1 : (long long)value;
}

bool endsTheProcess(int signalNumber)
{
    struct sigaction action {};
    sigaction(signalNumber, nullptr, &action);
    sigset_t blocked;
    sigprocmask(SIG_BLOCK, nullptr, &blocked);
    return action.sa_handler == SIG_DFL && !sigismember(&blocked, signalNumber);
}

// The blocks taken, each holding the one before: kept where the compiler
// cannot drop them (an allocation never used may be left out).
void *volatile g_lastBlock = nullptr;

void allocate()
{
    constexpr long long chunk = 1 << 20;
    constexpr long long most = 1LL << 30;
    long long allocated = 0;
    while (allocated < most) {
        char *block = static_cast<char *>(std::malloc(chunk));
        if (!block)
            break;
        std::memset(block, 0x5a, chunk);
        void *previous = g_lastBlock;
        std::memcpy(block, &previous, sizeof previous);
        g_lastBlock = block;
        allocated += chunk;
    }
    report("allocated", allocated);
}

void spin()
{
    volatile unsigned long long turns = 0;
    while (processorMs() < 5000)
        turns = turns + 1;
    report("spun out", processorMs());
}

void sleepLong()
{
    timespec left{20, 0};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    report("slept out", 20);
}

void limits()
{
    rlimit r{};
    getrlimit(RLIMIT_DATA, &r);
    report("data", limit(r.rlim_cur));
    report("data-hard", limit(r.rlim_max));
    getrlimit(RLIMIT_CPU, &r);
    report("cpu", limit(r.rlim_cur));
    report("cpu-hard", limit(r.rlim_max));
    getrlimit(RLIMIT_CORE, &r);
    report("core", limit(r.rlim_cur));
    itimerval timer{};
    getitimer(ITIMER_PROF, &timer);
    // The time left, and what it was when set (the time taken so far added).
    report("timer-ms", (long long)timer.it_value.tv_sec * 1000 + timer.it_value.tv_usec / 1000 + processorMs());
    int deathSignal = 0;
    prctl(PR_GET_PDEATHSIG, &deathSignal);
    report("parent-death-signal", deathSignal);
    report("sigprof-ends", endsTheProcess(SIGPROF));
    report("sigxcpu-ends", endsTheProcess(SIGXCPU));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const std::string path = argv[argc - 1];
    g_report = path + ".report";
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.rfind("allocate", 0) == 0)
        allocate();
    else if (name.rfind("spin", 0) == 0)
        spin();
    else if (name.rfind("sleep", 0) == 0)
        sleepLong();
    else if (name.rfind("limits", 0) == 0)
        limits();
    else
        return 2;
    // Nothing on its output: whatever it did, no picture comes back.
    return 0;
}
