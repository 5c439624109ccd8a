#pragma once
// The report benchmarks run the program itself: its own main (app/main.cpp,
// compiled into the benchmark with main renamed), its own windows, modal
// loops and message boxes, on an X display. A driver, installed as the
// application is created, does what the user does and times what the user
// waits for from the X server's side (XWindowWatch):
//  - the open dialog's answer is the file (the moment of Enter in the dialog);
//  - KOB: the knee boxes painted on the main window, one clicked, the report
//    window painted; ZEV: the report window painted;
//  - a message box painted (a file that is no report), then closed.
// Every other question goes to the program's own prompts service.
//
// The benchmark executable, started by hand, times the first and the next
// opens against bare starts of bare_qt_window interleaved with them; then it
// starts itself again in fresh processes for the peak memory (main window
// alone, with one report open, with a large file chosen by mistake), each
// next to the bare program started the same way.

#include <QByteArray>
#include <QString>

namespace bench {

enum class ReportKind { Kob, Zev };

using ProgramMain = int (*)(int argc, char **argv);

struct ReportBench {
    ReportKind kind = ReportKind::Kob;
    const char *name = "";          // the executable, for its usage line
    const char *reportClass = "";   // class name of the report window
    const char *fileName = "";      // name of the generated report file
    const char *fileText = "";      // what the generated file holds, for the figures
    QByteArray (*makeFile)() = nullptr;
    ProgramMain programMain = nullptr;
};

// The benchmark's main: parses the options, prepares the settings and data
// folders and the files, and runs what was asked.
int runReportBench(const ReportBench &bench, int argc, char **argv);

} // namespace bench
