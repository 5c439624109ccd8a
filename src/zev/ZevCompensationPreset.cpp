#include "zev/ZevCompensationPreset.h"

#include "formats/zev/ZevTestFileReader.h"

std::optional<double> ZevMaterialTk(const QString &material)
{
    const qsizetype at = material.indexOf(QLatin1String("TK="));
    if (at < 0)
        return std::nullopt;
    return LeadingNumber(material.mid(at + 3).trimmed());
}

ZevCompensationPreset MakeZevCompensationPreset(const QString &factor, const QString &compensatedTemperature,
                                                const QString &temperature)
{
    ZevCompensationPreset p;
    if (compensatedTemperature == ZevKeyNotAvailable)
        return p;
    p.ShowCompensedTemp = true;
    p.CompensedTempCaption = compensatedTemperature;
    const auto ts = LeadingNumber(compensatedTemperature.trimmed());
    const auto tm = LeadingNumber(temperature.trimmed());
    if (!ts || !tm)
        return p;
    p.Apply = true;
    p.ComboText = factor;
    p.Tk = ZevMaterialTk(factor);
    p.Ts = *ts;
    p.Tm = *tm;
    return p;
}
