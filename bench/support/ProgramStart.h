#pragma once
// Starts a program and follows it to its first window on the screen, as the
// user waits for it: from just before exec to the window mapped, and to the
// window's first paint reaching the X server; the CPU the program used until
// that paint (all its threads); its peak memory (VmHWM) once it has settled.
// Then the program is ended.

#include "XWindowWatch.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

struct StartRun {
    bool ok = false;
    std::string error;
    double mappedMs = 0;    // exec -> first top-level window mapped
    double paintedMs = 0;   // exec -> that window's first paint on the server
    double cpuMs = 0;       // CPU of the program's threads at that paint
    long peakKb = 0;        // VmHWM after the settle time
    bool wholeFirstPaint = false;  // the first paint covered the whole window
    std::string output;     // what the program printed (when captured)
};

struct StartOptions {
    std::vector<std::string> arguments;  // [0] is the program
    int settleMs = 300;                  // after the first paint, before VmHWM is read
    int timeoutMs = 30000;
    // Keeps the program running after the first paint until it ends by
    // itself (a driven program that prints its own figures): its standard
    // output is captured into StartRun::output.
    bool waitForExit = false;
};

StartRun startProgram(XWindowWatch &watch, const StartOptions &options);

// Readings of a running process from /proc.
long peakMemoryKb(pid_t pid);        // VmHWM, 0 when unknown
double cpuMilliseconds(pid_t pid);   // on-CPU time of all its live threads

// The bare Qt program built beside the benchmarks (bare_qt_window).
std::string bareProgramPath();
// A program built beside this one.
std::string programBeside(const char *name);

} // namespace bench
