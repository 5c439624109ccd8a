// zev_open_bench: what the user waits for when opening a ZEV test file of
// 122 taps: from Enter in the file dialog to the report window painted;
// first open (window created) and next opens, each as a ratio to a bare Qt
// program's start measured between them. Then the peak memory with the
// report open, and a 50 MB file that is no ZEV file chosen by mistake (time
// to the message, memory), in fresh processes, against the bare program
// started the same way.
//
//   zev_open_bench [--runs N] [--memory-runs N] [--lang ENGLISH|FRANCAIS|POLISH] [--file TEST.zev]
//                  [--screenshot FILE.png] [--no-timing] [--no-memory] [--no-wrong-file] [--wrong-file-mb MB]
//
// It runs the program itself (its main, its windows, its modal loops) on an
// X display (bench/run starts Xvfb); only the file dialog is answered by the
// benchmark.

#include "support/DrivenProgram.h"

#include "text/CFile.h"
#include "text/CodePage.h"

#include <QStringList>

// The program's own main (app/main.cpp), compiled into this benchmark.
int ParvaneProgramMain(int argc, char **argv);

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
        bytes += codepage::encode(line) + "\r\n";
    return bytes;
}

QByteArray file122()
{
    return zevFile(122);
}

} // namespace

int main(int argc, char **argv)
{
    bench::ReportBench b;
    b.kind = bench::ReportKind::Zev;
    b.name = "zev_open_bench";
    b.reportClass = "frmZEVBasicReport";
    b.fileName = "1-122.zev";
    b.fileText = "122 taps";
    b.makeFile = &file122;
    b.programMain = &ParvaneProgramMain;
    return bench::runReportBench(b, argc, argv);
}
