#pragma once
// A workbook input as the condensed report shows a report, shared by the
// tests of the workbook's cells and of the export.

#include "kob/KobExcelCells.h"

#include <QString>

#include <algorithm>

namespace kob::sample {

inline KobExcelTapRow tapRow(bool visible, const QString &tap, const QString &insulation)
{
    KobExcelTapRow r;
    r.visible = visible;
    r.Tap = tap;
    r.KneeIeee30 = "110.00";
    r.KneeIeee45 = "123.50";
    r.KneeAnsiIec1050 = "95.50";
    r.NameplateRatio = "1200:5";
    r.MeasuredRatio = "239.500";
    r.ErrorPercent = "-.2";
    r.PhaseAngle = "2.5";
    r.WindingResistance = "1.25000";
    r.CompensatedResistance = "1.262 ohm";
    r.InsulationResistance = insulation;
    return r;
}

// A report as the condensed report shows it: rows 1, 2, 3 and 5 visible (row
// 4 hidden), the X1-X2 curve of three points, X2-X5 of 120, the others empty.
inline KobExcelExportInput sampleInput()
{
    KobExcelExportInput in;
    KobExcelHeader &h = in.Header;
    h.FileName = "1-SN1234_A.txt";
    h.Company = QString::fromUtf8("Réseau Nord");
    h.Designation = "CT bay 4";
    h.CTSerialNumber = "00123";
    h.Temperature = QString::fromUtf8("23.5 °C");
    h.Ratio = "1200:5";
    h.Phase = "A";
    h.Class = "C400";
    h.Notes = "Line one\nLine two end";
    h.DateTime = "5 Jan. 2023   14:32:10";
    h.Station = "North 2";
    h.Manufacturer = "Sample Works";
    h.Operator = "J. Doe";
    h.InstrumentSerialNumber = "KOB1234";
    h.VoltageRating = "15 kV";
    h.Position = "";
    h.KneeType = "IEEE 30";
    in.Compensation = "Copper (TK=234.5)";
    in.TapRows[0] = tapRow(true, "X1-X2", "5000000 ohm ");
    in.TapRows[1] = tapRow(true, "X1-X3", "");
    in.TapRows[2] = tapRow(true, "X1-X4", "");
    in.TapRows[3] = tapRow(false, "X2-X3", "hidden");
    in.TapRows[4] = tapRow(true, "X2-X5", "");
    in.InsulationHeading = "Insulation 1000 V";
    for (auto &curve : in.Curves) {
        curve.CurrentMilliamps.fill(0.0001);
        curve.Volts.fill(0.0001);
    }
    const double v[] = {123.5, 456.0, 10.25}, i[] = {15.625, 1500.0, 999.9};
    for (int p = 0; p < KobCurvePoints; ++p) {
        in.Curves[0].Volts[size_t(p)] = v[std::min(p, 2)];
        in.Curves[0].CurrentMilliamps[size_t(p)] = i[std::min(p, 2)];
        in.Curves[6].Volts[size_t(p)] = 8.0 * (p + 1);
        in.Curves[6].CurrentMilliamps[size_t(p)] = 2.5 * (p + 1) * (p + 1) / 1.0;
    }
    in.SaveFolder = "/reports";
    return in;
}

} // namespace kob::sample
