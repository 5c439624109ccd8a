/*
 * Turns a saved report's compensation texts into a preset: the material's Tk after "TK=", plus the
 * compensated and measured temperatures read as leading numbers.
 */
#include "zev/ZevCompensationPreset.h"

#include "formats/zev/ZevTestFileReader.h"
#include "text/StringUtils.h"

std::optional<double> ZevMaterialTk(const QString &material)
{
    // Only the first case-sensitive "TK=" counts. 'TK=abc', or a number beyond a double, gives
    // nothing.
    const qsizetype at = material.indexOf(QLatin1String("TK="));
    if (at < 0)
        return std::nullopt;
    return ReadLeadingNumber(material.mid(at + 3).trimmed()).Value;
}

ZevCompensationPreset MakeZevCompensationPreset(const QString &factor, const QString &compensatedTemperature,
                                                const QString &temperature)
{
    ZevCompensationPreset p;
    if (compensatedTemperature == ZevKeyNotAvailable)
        return p;
    // The caption is set before the temperatures are read, so an unreadable temperature still
    // shows it but leaves Apply false.
    p.ShowCompensedTemp = true;
    p.CompensedTempCaption = compensatedTemperature;
    const auto ts = ReadLeadingNumber(compensatedTemperature.trimmed()).Value;
    const auto tm = ReadLeadingNumber(temperature.trimmed()).Value;
    if (!ts || !tm)
        return p;
    p.Apply = true;
    p.ComboText = factor;
    p.Tk = ZevMaterialTk(factor);
    p.Ts = *ts;
    p.Tm = *tm;
    return p;
}
