#pragma once
// The winding-resistance temperature correction shared by the KOB and ZEV
// reports, without the settings dialog that feeds it:
//
//     Rs = R * (Tk + Ts) / (Tk + Tm)
//
// R measured at Tm (°C), Rs the value at the reference temperature Ts, Tk the
// material constant. The dialog reads Tk, Ts and Tm from its boxes (with
// TextToNumber) and passes them in.

#include <QLocale>
#include <QString>

#include <optional>

constexpr double TkCopper = 234.5;
constexpr double TkAluminium = 225.0;

struct CompensationSettings {
    double Tk = 0;  // material constant
    double Ts = 0;  // reference temperature, °C
    double Tm = 0;  // measurement temperature, °C
};

struct CompensatedResistance {
    // False when the value is no measurement (ReadMeasurement,
    // text/StringUtils.h: it begins with no digit or point, or its number
    // cannot be read, as "5e-999 mOhm" or "1,5 mOhm"): the
    // caller then leaves its boxes and the report's temperature texts alone.
    bool IsMeasurement = false;
    double R = 0;    // the resistance read from the value; "1e5 mOhm" is 100000
    QString Unit;    // its unit, read with it; empty when it is no measurement
    QString Text;    // the compensated value as shown; empty when there is none
};

// Compensates one measured value of the report named by `device` ("ZEV" is the
// ZEV report, anything else the KOB report). The text is R * ((Tk + Ts) /
// (Tk + Tm)) with exactly three decimals, rounded half away from zero, the
// decimal sign of `locale` and no digit grouping, then a blank and the unit.
// The KOB report shows nothing for a zero resistance; the ZEV report shows
// 0.000. No text either when Tk + Tm is 0 or the result is not finite.
CompensatedResistance CompensateResistance(const QString &value, const QString &device,
                                           const CompensationSettings &settings, const QLocale &locale = QLocale());

// The text of CompensateResistance: what the report puts in its compensated cell.
QString CalculatedCompensendResistanceRS(const QString &value, const QString &device,
                                         const CompensationSettings &settings, const QLocale &locale = QLocale());
