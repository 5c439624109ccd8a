#include "formats/zev/ZevTestFileSaver.h"

#include "formats/zev/ZevTestFileLayout.h"
#include "platform/SafeFileWriter.h"
#include "text/CFile.h"
#include "text/StringUtils.h"
#include "text/Windows1252.h"

#include <QFileInfo>

namespace {

QString orDashes(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QStringLiteral("---") : t;
}

QString oneToken(const QString &text)
{
    QString t = orDashes(text);
    t.replace(QLatin1Char(' '), QLatin1Char('_'));
    return t;
}

QString keyLine(const QString &key, const QString &value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return key;
    return CFile::PlaceInPrintZones({key, v});
}

// "12" -> "13", "99" -> "100": a decimal digit run increased by one.
QString increment(QString digits)
{
    qsizetype i = digits.size() - 1;
    for (; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

// Splits "<stem>(<digits>).zev" into stem and digits; false for other names.
bool copyNumberOf(const QString &path, QString &stem, QString &digits)
{
    static const QString ext = QStringLiteral(".zev");
    if (!path.endsWith(ext))
        return false;
    const QString base = path.left(path.size() - ext.size());
    if (!base.endsWith(QLatin1Char(')')))
        return false;
    const qsizetype open = base.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return false;
    const QString inside = base.mid(open + 1, base.size() - open - 2);
    if (inside.isEmpty())
        return false;
    for (QChar c : inside)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    stem = base.left(open);
    digits = inside;
    return true;
}

} // namespace

QString FormatLeadingZeroValue(const QString &text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QString number = blank < 0 ? text : text.left(blank);
    const LeadingNumberText read = ReadLeadingNumber(number);
    if (!read.Value || read.Length != number.size())
        return text;
    const QString normal = NumberToText(*read.Value);
    return blank < 0 ? normal : normal + text.mid(blank);
}

QString ZevSavedTapLine(const ZevTapRow &row)
{
    return CFile::PlaceInPrintZones({QStringLiteral("-"), oneToken(row.TapA), oneToken(row.WindingA),
                                     orDashes(FormatLeadingZeroValue(row.ResistanceA.trimmed())),
                                     oneToken(row.TapB), oneToken(row.WindingB),
                                     orDashes(FormatLeadingZeroValue(row.ResistanceB.trimmed())),
                                     orDashes(row.Current),
                                     row.Interval ? NumberToText(*row.Interval) : QStringLiteral("---"),
                                     oneToken(row.Total)});
}

QStringList ZevSavedFileLines(const ZevSavedReport &r)
{
    const ZevReportHeader &h = r.Header;
    QStringList lines;
    lines << QString(88, QLatin1Char('-')) << QStringLiteral("ZEV Report") << ZevLabelledLine("Date/Time:", h.DateTime)
          << ZevLabelledLine("Mode:", h.Mode) << ZevLabelledLine("Serial:", h.Serial) << ZevLabelledLine("Company:", h.Company)
          << ZevLabelledLine("Station:", h.Station) << ZevLabelledLine("Designation:", h.Designation)
          << ZevLabelledLine("Manufacturer:", h.Manufacturer) << ZevLabelledLine("Operator:", h.Operator)
          << ZevLabelledLine("Temperature:", h.Temperature) << ZevLabelledLine("Notes:", h.Notes);
    lines << QString(136, QLatin1Char('-')) << ZevColumnHeading() << QString(136, QLatin1Char('-'));
    for (const ZevTapRow &row : r.Rows)
        lines << ZevSavedTapLine(row);
    lines << QString() << keyLine(QStringLiteral("TEMP COMPENSATION FACTOR:"), r.CompensationMaterial)
          << keyLine(QStringLiteral("TEMP COMPENSED:"), r.CompensatedTemperature);
    return lines;
}

bool FileExistsByDir(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

QString MakeUniqueZEVFileName(const QString &currentPath, const QString & /*chosenPath*/,
                              const std::function<bool(const QString &)> &exists)
{
    QString stem;
    QString digits;
    if (!copyNumberOf(currentPath, stem, digits)) {
        stem = currentPath.endsWith(QLatin1String(".zev")) ? currentPath.chopped(4) : currentPath;
        digits = QStringLiteral("1");
    }
    QString name = stem + QLatin1Char('(') + digits + QStringLiteral(").zev");
    // Each name tried is new (the number only grows), and a folder holds
    // finitely many files: the search ends.
    while (exists(name)) {
        digits = increment(digits);
        name = stem + QLatin1Char('(') + digits + QStringLiteral(").zev");
    }
    return name;
}

bool WriteZEVTestFileLines(const QString &path, const QStringList &lines, QString *errorText)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += win1252::encode(line);
        bytes += "\r\n";
    }
    return platform::WriteWholeFile(path, bytes, errorText);
}
