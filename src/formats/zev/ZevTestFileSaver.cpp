#include "formats/zev/ZevTestFileSaver.h"

#include "formats/zev/ZevTestFileLayout.h"
#include "platform/SafeFileWriter.h"
#include "text/CFile.h"
#include "text/StringUtils.h"
#include "text/CodePage.h"

#include <QFileInfo>

namespace {

// A cell's line breaks would end the tap line: they are written as blanks.
QString oneLine(const QString &text)
{
    QString t = text;
    for (QChar &c : t) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return t;
}

// Without surrounding blanks: a tab or another white space around a token
// belongs to it, as the reader reads it.
QString orDashes(const QString &text)
{
    const QString t = TrimBlanks(oneLine(text));
    return t.isEmpty() ? QStringLiteral("---") : t;
}

QString oneToken(const QString &text)
{
    QString t = orDashes(text);
    t.replace(QLatin1Char(' '), QLatin1Char('_'));
    return t;
}

// A resistance as the save writes it first: without surrounding blanks, its
// number normalised, "---" when empty.
QString resistanceItem(const QString &cell)
{
    return orDashes(FormatLeadingZeroValue(TrimBlanks(oneLine(cell))));
}

// The forms a resistance cell may take in its line, in the order they are
// tried: as written first; as the reader reads that text, when it takes it
// whole as one field ("12.3mOhm" is read "12.3 mOhm"); its blanks written
// "_"; and that closed by a final "_", which the reader always takes as one
// field as it stands.
QStringList resistanceForms(const QString &cell)
{
    const QString item = resistanceItem(cell);
    QStringList forms{item};
    const QStringList tokens = item.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    qsizetype taken = 0;
    const QString read = ReadZevResistance(tokens, taken);
    if (taken == tokens.size() && read != item)
        forms << read;
    QString closed = item;
    if (closed.contains(QLatin1Char(' '))) {
        closed.replace(QLatin1Char(' '), QLatin1Char('_'));
        forms << closed;
    }
    forms << closed + QLatin1Char('_');
    return forms;
}

QString intervalItem(const std::optional<double> &interval)
{
    return interval ? NumberToText(*interval) : QStringLiteral("---");
}

QString keyLine(const QString &key, const QString &value)
{
    const QString v = oneLine(value).trimmed();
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
    const QString tapA = oneToken(row.TapA);
    const QString windingA = oneToken(row.WindingA);
    const QString tapB = oneToken(row.TapB);
    const QString windingB = oneToken(row.WindingB);
    const QString current = orDashes(row.Current);
    const QString interval = intervalItem(row.Interval);
    const QString total = oneToken(row.Total);
    const auto line = [&](const QString &resistanceA, const QString &resistanceB) {
        return CFile::PlaceInPrintZones({QStringLiteral("-"), tapA, windingA, resistanceA, tapB, windingB, resistanceB,
                                         current, interval, total});
    };
    // The first forms that the reader splits back into this very row, each
    // written as the save writes it first: the reopened report then saves to
    // the same line. A form closed by "_" always reads back as itself.
    const QStringList formsA = resistanceForms(row.ResistanceA);
    const QStringList formsB = resistanceForms(row.ResistanceB);
    for (const QString &a : formsA) {
        if (resistanceItem(a) != a)
            continue;
        for (const QString &b : formsB) {
            if (resistanceItem(b) != b)
                continue;
            const QString text = line(a, b);
            const ZevTapRow read = SplitZEVTapLine(text);
            if (read.TapA == tapA && read.WindingA == windingA && read.ResistanceA == a && read.TapB == tapB
                && read.WindingB == windingB && read.ResistanceB == b && orDashes(read.Current) == current
                && intervalItem(read.Interval) == interval && read.Total == total)
                return text;
        }
    }
    return line(formsA.back(), formsB.back());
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
        bytes += codepage::encode(line);
        bytes += "\r\n";
    }
    return platform::WriteWholeFile(path, bytes, errorText);
}
