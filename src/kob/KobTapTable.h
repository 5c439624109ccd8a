#pragma once
// The tap table of the condensed report as texts: one row per measured tap,
// in tap order (not file order), numbered from 1 by its place in the table.
// The knee-voltage columns show the texts as read whatever standard is
// chosen; the knee currents are not shown. Only tap "X1-X2" (always row 1
// when measured) carries the insulation resistance.

#include "formats/kob/KobReportFile.h"

#include <QString>

#include <vector>

struct KobTapTableRow {
    int Tap = 0;               // index in the tap order
    QString TestNumber;        // "1" to "10"
    QString TapName;
    QString IEEE30;
    QString IEEE45;
    QString Ansi;
    QString NPRatio;
    QString MeasuredRatio;
    QString ErrorPercent;
    QString PhaseAngle;
    QString Polarity;
    QString WindingResistance;
    bool HasInsulation = false;  // the row of tap "X1-X2"
    QString InsulationResistance;
};

// The filled rows (at most ten): taps whose KobTapNames entry is their own name.
std::vector<KobTapTableRow> KobTapTableRows(const KobReportFile &report);

// Rows of the table in use: the test count bounded to 0 to 10.
int KobRowsInUse(const KobReportFile &report);

// The insulation column's heading for a report whose file has an "X1-X2" row:
// the caption, then the test voltage of that row ("  Insulation  1000 Vdc");
// without a voltage only the caption. Without an "X1-X2" row the heading is
// the caption alone.
QString KobInsulationHeading(const KobReportFile &report, const QString &caption);
