// kob_report_bench: what the user waits for when opening a KOB report: from
// Enter in the file dialog to the knee-method boxes painted on the main
// window, then from the click on one to the report window painted, on a
// ten-tap report file of 100 points a tap; first open (window created) and
// next opens, each as a ratio to a bare Qt program's start measured between
// them. Then the peak memory with the report open, and a 50 MB file that is
// no report chosen by mistake (time to the message, memory), in fresh
// processes, against the bare program started the same way.
//
//   kob_report_bench [--runs N] [--memory-runs N] [--lang ENGLISH|FRANCAIS|POLISH] [--file REPORT.txt]
//                    [--screenshot FILE.png] [--no-timing] [--no-memory] [--no-wrong-file] [--wrong-file-mb MB]
//
// It runs the program itself (its main, its windows, its modal loops) on an
// X display (bench/run starts Xvfb); only the file dialog is answered by the
// benchmark. --screenshot saves the report as first painted; --file opens
// that report file instead of the generated one.

#include "support/DrivenProgram.h"

#include "formats/kob/KobReportFileWriter.h"
#include "text/CodePage.h"

#include <cmath>
#include <vector>

// The program's own main (app/main.cpp), compiled into this benchmark.
int ParvaneProgramMain(int argc, char **argv);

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
        bytes += codepage::encode(line) + "\r\n";
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    bench::ReportBench b;
    b.kind = bench::ReportKind::Kob;
    b.name = "kob_report_bench";
    b.reportClass = "frmKOBCondensedReport";
    b.fileName = "1-CT 4711_B.txt";
    b.fileText = "10 taps x 100 points";
    b.makeFile = &tenTapFile;
    b.programMain = &ParvaneProgramMain;
    return bench::runReportBench(b, argc, argv);
}
