#pragma once
// Excitation curves and knee points of the loaded KOB report.
//
// The file gives a knee voltage per tap and standard (a number, optionally
// followed by "k" for kilovolts or "m" for millivolts). The knee point is that
// voltage snapped onto the tap's measured curve: the first table entry, in
// point order, whose voltage reaches it, with that entry's own voltage and
// current. The snap records the current (mA) in the tap's current text of the
// standard. A tap without a knee voltage, or whose knee voltage lies above
// every point, has no knee point: current 0, no cursor.

#include "formats/kob/KobReportFile.h"

#include <QPointF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The knee-point standard of the report, chosen with the main window's
// knee-method boxes or a Kneepoint menu entry.
enum class KneeStandard { Ieee30, Ieee45, AnsiIec1050 };

// Its text, as the report shows it and the workbook records it: "IEEE 30",
// "IEEE 45", "AINSI/IEC10/50".
QString KneeStandardText(KneeStandard standard);
// The standard of a knee-method box or menu entry of the main window, by its
// index: 0 IEEE 30, 1 IEEE 45, any other ANSI/IEC 10/50.
KneeStandard KneeStandardOfBox(int index);

// Points of a tap's curve: table entries 1 to 101 (the reader's filling makes
// the entries after the last measured point repeat it).
inline constexpr int KobCurvePointCount = 101;

// Unit factor of a knee-voltage text by its last character: 1000 for "k",
// 0.001 for "m", 1 for anything else; none for an empty text. Case-sensitive.
std::optional<double> GetUnitMultiplier(const QString &text);

// Volts of a knee-voltage text: the leading number ("." as decimal sign)
// multiplied by 1000 for "k" and divided by 1000 for "m", so that "570m" is
// exactly the same double as a table entry read from "0.57". 0 for an empty
// text.
double KneeVoltageOfText(const QString &text);

// The voltage and current texts of a standard.
const QString &KneeVoltageText(const KobTapResult &tap, KneeStandard standard);
QString &KneeCurrentText(KobTapResult &tap, KneeStandard standard);

// Index (0 to 119) of the first table entry whose voltage is at least
// `volts`, none when every entry is lower.
std::optional<int> SnapKneeVoltage(const KobTapCurve &curve, double volts);

// Knee points of all ten taps for the standard: sets KneePoint and writes the
// current text of every tap whose knee was snapped. Taps without a knee
// voltage text get V = I = 0.
void FindKneepoint(KobReportFile &report, KneeStandard standard);

// A knee cursor is shown for a tap whose knee current is not 0.
bool KneeCursorVisible(const KobKneePointRecord &knee);

// The curve of tap k as graph points: X the current (mA), Y the voltage (V),
// table entries 1 to KobCurvePointCount in order.
std::vector<QPointF> TapCurvePoints(const KobTapCurve &curve);

// Whether a tap's tables hold measured points (a tap without any holds the
// filler everywhere).
bool TapHasPoints(const KobTapCurve &curve);

// Taps that get a curve on the graph, in tap order: those with a row in the
// file (a non-empty KobTapNames entry) and measured points.
std::vector<int> PlottedTaps(const KobReportFile &report);

// The graph's full scale: the lowest and highest current (X, mA) and voltage
// (Y, V) of the plotted curves' points that are above 0, finite and no
// filler. An axis without such a point spans 1 to 2000.
struct KobFullScale {
    double minX = 1;
    double maxX = 2000;
    double minY = 1;
    double maxY = 2000;
};
KobFullScale FullScaleOf(const KobReportFile &report);
