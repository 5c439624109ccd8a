/*
 * Turns a measured resistance text into its temperature-compensated display text.
 * CompensateResistance reads the number and unit with ReadMeasurement, fills R and Unit, and
 * leaves Text empty unless the ratio and its product are finite; CalculatedCompensendResistanceRS
 * passes on only that text.
 */
#include "shell/CompensedResistance.h"

#include "text/ExactDecimal.h"
#include "text/StringUtils.h"

#include <cmath>

namespace {

// A display number with exactly three decimals, half away from zero, in the
// given locale's decimal sign, without grouping.
QString threeDecimals(double value, const QLocale &locale)
{
    ExactDecimal exact = ExactDecimal::fromDouble(value);
    exact.roundToDecimals(3, ExactDecimal::Rounding::HalfAwayFromZero);
    QString text = QString::fromStdString(exact.fixedText(3));
    // fixedText writes "." as its decimal sign, which is swapped for the locale's.
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    if (text.startsWith(QLatin1Char('-')))
        text.replace(0, 1, locale.negativeSign());
    return text;
}

} // namespace

CompensatedResistance CompensateResistance(const QString &value, const QString &device,
                                           const CompensationSettings &settings, const QLocale &locale)
{
    CompensatedResistance out;
    const MeasuredValue measured = ReadMeasurement(value);
    if (!measured.Number)
        return out;
    // Set before the zero and ratio checks, so a readable value counts as a measurement even when
    // Text stays empty.
    out.IsMeasurement = true;
    out.R = *measured.Number;
    out.Unit = measured.Unit;

    const bool zev = device == QLatin1String("ZEV");
    // Only the KOB report stops at zero; for ZEV, 0 times the ratio gives "0.000".
    if (!zev && out.R == 0)
        return out;
    const double a = settings.Tk + settings.Ts;
    const double b = settings.Tk + settings.Tm;
    if (b == 0)
        return out;  // the ratio has no value: show nothing rather than inf or nan
    // Example: R 10, Tk 234.5, Ts 75, Tm 20 gives 309.5 / 254.5, about 1.21611, so the text is
    // "12.161" and the unit.
    const double ratio = a / b;
    const double rs = out.R * ratio;
    // Catches a product that overflows, such as a very large R.
    if (!std::isfinite(rs))
        return out;
    out.Text = threeDecimals(rs, locale) + QLatin1Char(' ') + out.Unit;
    return out;
}

QString CalculatedCompensendResistanceRS(const QString &value, const QString &device,
                                         const CompensationSettings &settings, const QLocale &locale)
{
    return CompensateResistance(value, device, settings, locale).Text;
}
