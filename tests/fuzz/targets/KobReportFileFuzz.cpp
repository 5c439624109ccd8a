// A KOB report file as it comes from a USB key or an editor: the whole input
// is the file. Nothing writes a report file back from the report data, so
// the round trip here is the reader's own: a file it accepts reads the same
// a second time, and everything it keeps stays within the report's bounds
// (at most ten test rows, point values only inside the 120-entry tables,
// every table entry above 0, no knee point before a standard is chosen).

#include "FuzzTargets.h"

#include "formats/kob/KobReportFileReader.h"

#include <cmath>

namespace fuzz {

namespace {

bool sameHeaderLines(const KobHeaderLinesRecord &a, const KobHeaderLinesRecord &b)
{
    return a.Company == b.Company && a.Designation == b.Designation && a.Serial == b.Serial
           && a.Temperature == b.Temperature && a.Ratio == b.Ratio && a.Phase == b.Phase && a.Class == b.Class
           && a.Notes == b.Notes && a.Date == b.Date && a.Time == b.Time && a.Station == b.Station
           && a.Manufacturer == b.Manufacturer && a.Operator == b.Operator && a.InstrumentSN == b.InstrumentSN
           && a.VoltageRating == b.VoltageRating && a.Position == b.Position;
}

bool sameHeader(const KobReportHeaderRecord &a, const KobReportHeaderRecord &b)
{
    return a.FileName == b.FileName && a.Company == b.Company && a.Designation == b.Designation
           && a.CTSerialNumber == b.CTSerialNumber && a.Temperature == b.Temperature && a.Ratio == b.Ratio
           && a.Phase == b.Phase && a.Class == b.Class && a.Notes == b.Notes && a.DateTime == b.DateTime
           && a.Station == b.Station && a.Manufacturer == b.Manufacturer && a.Operator == b.Operator
           && a.InstrumentSerialNumber == b.InstrumentSerialNumber && a.VoltageRating == b.VoltageRating
           && a.Position == b.Position && a.KneeType == b.KneeType;
}

bool sameResult(const KobTapResult &a, const KobTapResult &b)
{
    return a.NPRatio == b.NPRatio && a.MeasuredRatio == b.MeasuredRatio && a.ErrorPercent == b.ErrorPercent
           && a.PhaseAngle == b.PhaseAngle && a.Polarity == b.Polarity && a.IEEE45V == b.IEEE45V
           && a.IEEE45I == b.IEEE45I && a.IEEE30V == b.IEEE30V && a.IEEE30I == b.IEEE30I && a.AnsiV == b.AnsiV
           && a.AnsiI == b.AnsiI && a.WindingResistance == b.WindingResistance
           && a.InsulationResistance == b.InsulationResistance;
}

// Equal numbers bit for bit (a NaN would already have failed the bounds).
bool sameTable(const std::array<double, KobCurveEntries> &a, const std::array<double, KobCurveEntries> &b)
{
    for (int i = 0; i < KobCurveEntries; ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

void checkBounds(const KobReportFile &r)
{
    FUZZ_EXPECT(r.KobTestCount >= 0 && r.KobTestCount <= KobTapCount, "at most ten test rows in use");
    for (int i = r.KobTestCount; i < KobTapCount; ++i)
        FUZZ_EXPECT(r.KobTestLines[i].isEmpty(), "no test row kept past the rows in use");
    FUZZ_EXPECT(r.KobReportHeader.KneeType.isEmpty(), "no knee standard chosen by the reader");
    for (int t = 0; t < KobTapCount; ++t) {
        const KobTapResult &res = r.KobTapResults[t];
        FUZZ_EXPECT(res.IEEE45I.isEmpty() && res.IEEE30I.isEmpty() && res.AnsiI.isEmpty(),
                    "knee currents stay empty until a standard is chosen");
        FUZZ_EXPECT(r.KobTapNames[t].isEmpty() || r.KobTapNames[t] == KobTapOrder[t],
                    "a tap's row is stored under its own tap");
        FUZZ_EXPECT(r.KneePoint[t].V == 0 && r.KneePoint[t].I == 0, "no knee point after a read");
        for (int i = 0; i < KobCurveEntries; ++i) {
            FUZZ_EXPECT(r.KOBRefTestCurves[t].TabV[i] > 0, "every volts entry above 0");
            FUZZ_EXPECT(r.KOBRefTestCurves[t].TabI[i] > 0, "every current entry above 0");
        }
    }
    FUZZ_EXPECT(r.InsulationTestVoltage.isEmpty() || r.InsulationTestVoltage == QLatin1String("500")
                    || r.InsulationTestVoltage == QLatin1String("1000"),
                "insulation test voltage 500, 1000 or empty");
    FUZZ_EXPECT(r.HasX1X2Row || r.InsulationTestVoltage.isEmpty(), "insulation voltage only from the X1-X2 row");
}

} // namespace

int FuzzKobReportFile(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString name = QStringLiteral("1-SN1234_A.txt");
    const KobReadResult first = ReadKobReportFile(bytes, name);
    if (!first.ok())
        return 0;
    const KobReportFile &a = first.Report;
    checkBounds(a);
    FUZZ_EXPECT(a.KobReportHeader.FileName == name, "the header holds the file's name");

    // The same bytes read again give the same report.
    const KobReadResult second = ReadKobReportFile(bytes, name);
    FUZZ_EXPECT(second.ok(), "a file read once reads again");
    const KobReportFile &b = second.Report;
    FUZZ_EXPECT(sameHeaderLines(a.KobHeaderLines, b.KobHeaderLines), "header lines read the same");
    FUZZ_EXPECT(sameHeader(a.KobReportHeader, b.KobReportHeader), "header values read the same");
    FUZZ_EXPECT(a.KobTestCount == b.KobTestCount, "test row count reads the same");
    FUZZ_EXPECT(a.HasX1X2Row == b.HasX1X2Row && a.InsulationTestVoltage == b.InsulationTestVoltage,
                "insulation test voltage reads the same");
    FUZZ_EXPECT(first.Warnings == second.Warnings, "warnings read the same");
    for (int t = 0; t < KobTapCount; ++t) {
        FUZZ_EXPECT(a.KobTestLines[t] == b.KobTestLines[t], "test rows read the same");
        FUZZ_EXPECT(a.KobTapNames[t] == b.KobTapNames[t], "tap names read the same");
        FUZZ_EXPECT(sameResult(a.KobTapResults[t], b.KobTapResults[t]), "results read the same");
        FUZZ_EXPECT(sameTable(a.KOBRefTestCurves[t].TabV, b.KOBRefTestCurves[t].TabV)
                        && sameTable(a.KOBRefTestCurves[t].TabI, b.KOBRefTestCurves[t].TabI),
                    "excitation tables read the same");
    }

    // The pieces the report window calls on a row stay within their 14 columns.
    for (int t = 0; t < a.KobTestCount; ++t)
        (void)SplitKOBTestLine(a.KobTestLines[t]);
    return 0;
}

} // namespace fuzz
