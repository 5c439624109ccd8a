#include "formats/zev/ZevTestFileReader.h"

#include "formats/TestFileRead.h"
#include "formats/UploadFileJob.h"

#include "text/StringUtils.h"
#include "text/CodePage.h"

namespace {

const QString kFactorKey = QStringLiteral("TEMP COMPENSATION FACTOR:");
const QString kCompensedKey = QStringLiteral("TEMP COMPENSED:");

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isLetter(QChar c)
{
    return isAsciiLetter(c) || c == QChar(0x00B5);
}

// "ohm" in any letter case, one prefix letter before it and an "s" after it
// allowed.
bool isOhmUnit(const QString &text)
{
    QStringView t(text);
    if (t.size() > 3 && (t.back() == QLatin1Char('s') || t.back() == QLatin1Char('S')))
        t.chop(1);
    if (t.size() == 4) {
        if (!isLetter(t.front()))
            return false;
        t = t.mid(1);
    }
    return t.size() == 3 && t.compare(QLatin1String("ohm"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool IsCountedZevLine(const QString &line)
{
    return !line.isEmpty() && line != QLatin1String("-") && line != ZevEndOfFileMarker;
}

bool EndsZevLineCount(const QString &line)
{
    return line.startsWith(QLatin1String("TEMP COMPENSATION"));
}

QString ZevHeaderValue(const QString &line)
{
    // Control characters read as the blanks a save writes for them, so a
    // value reads the same before and after a save.
    return BlankControlCharacters(line.mid(14)).trimmed();
}

std::optional<QString> FindKeyValue(const QStringList &lines, const QString &key)
{
    const QString k = key.trimmed();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (!line.startsWith(k))
            continue;
        QString value = line.mid(k.size());
        if (value.startsWith(QLatin1Char(',')))
            value.remove(0, 1);
        return value.trimmed();
    }
    return std::nullopt;
}

ZevTestFileContent ReadZEVTestFile(const QByteArray &bytes)
{
    ZevTestFileContent content;
    const QStringList lines = SplitLines(codepage::decode(bytes));

    qsizetype dateLine = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QLatin1String("Date"))) {
            dateLine = i;
            break;
        }
    }
    if (dateLine < 0) {
        content.status = ZevTestFileContent::NoDateLine;
        return content;
    }
    // Ten header lines, then the rule, the column heading and the rule.
    const qsizetype firstTapLine = dateLine + 13;
    if (firstTapLine > lines.size()) {
        content.status = ZevTestFileContent::EndsEarly;
        return content;
    }
    for (int k = 0; k < 10; ++k)
        content.HeaderLines[k] = lines[dateLine + k];
    ZevReportHeader &h = content.Header;
    QString *values[10] = {&h.DateTime, &h.Mode,         &h.Serial,   &h.Company,     &h.Station,
                           &h.Designation, &h.Manufacturer, &h.Operator, &h.Temperature, &h.Notes};
    for (int k = 0; k < 10; ++k)
        *values[k] = ZevHeaderValue(content.HeaderLines[k]);

    // Raw tap lines: at most ZevMaxTapLines, the end marker stored when the
    // file ends first (a line reading like the marker ends them too).
    qsizetype i = firstTapLine;
    while (content.TapLines.size() < ZevMaxTapLines) {
        const QString line = i < lines.size() ? lines[i] : ZevEndOfFileMarker;
        ++i;
        content.TapLines << line;
        if (line == ZevEndOfFileMarker)
            break;
    }
    if (const auto factor = FindKeyValue(lines, kFactorKey))
        content.TempCompensationFactor = *factor;
    if (const auto compensed = FindKeyValue(lines, kCompensedKey))
        content.CompensatedTemperature = *compensed;
    return content;
}

bool ReadZEVTestFileAt(const QString &path, ZevTestFileContent &content, QString *errorText)
{
    const TestFileBytes file = ReadTestFileBytes(path);
    if (!file.ok()) {
        if (errorText)
            *errorText = file.status == TestFileBytes::TooLarge ? QStringLiteral("> %1").arg(TestFileMaxBytes)
                                                                : file.error;
        return false;
    }
    content = ReadZEVTestFile(file.bytes);
    return true;
}

QString ReadZevResistance(const QStringList &t, qsizetype &p)
{
    if (p >= t.size())
        return QString();
    const QString &token = t[p++];
    if (token == QLatin1String("OFF") || token == QLatin1String("OVER"))
        return token;
    if (token == QLatin1String("---")) {
        if (p < t.size() && isOhmUnit(t[p]))
            return token + QLatin1Char(' ') + t[p++];
        return token;
    }
    if (token.endsWith(QLatin1Char('_')))
        return token;
    const LeadingNumberText number = ReadLeadingNumber(token);
    // A text that begins with no number (",5", "inf", "Error") is kept as it
    // stands, and so is a number that runs on into what no unit begins with
    // ("1,5", "0----.9").
    QString value = token;
    if (number.Length > 0) {
        const QString rest = token.mid(number.Length);
        if (rest.startsWith(QLatin1Char('_')))
            return token;
        // The number as the program writes it; one a double cannot hold
        // ("5e-999") as it stands.
        const QString written = number.Value ? NumberToText(*number.Value) : token.left(number.Length);
        if (IsUnitText(rest))
            return written + QLatin1Char(' ') + rest;  // unit written against the number
        if (rest.isEmpty())
            value = written;
    }
    // The unit is the next token. A number written alone (as the save writes
    // a resistance without unit) is followed by the next field, which no unit
    // begins like. A text without a number takes only an ohm unit: the field
    // after such a text alone, a tap, may begin with a letter.
    if (p < t.size() && (number.Length > 0 ? IsUnitText(t[p]) : isOhmUnit(t[p])))
        return value + QLatin1Char(' ') + t[p++];
    return value;
}

QString ZevResistanceAsMeasured(const QString &cell)
{
    QString text = cell;
    return text.replace(QLatin1Char('_'), QLatin1Char(' '));
}

ZevTapRow SplitZEVTapLine(const QString &line)
{
    const QStringList t = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto at = [&](qsizetype k) { return k < t.size() ? t[k] : QString(); };
    ZevTapRow row;
    row.TapA = at(1);
    row.WindingA = at(2);
    qsizetype p = 3;
    row.ResistanceA = ReadZevResistance(t, p);
    row.TapB = at(p);
    row.WindingB = at(p + 1);
    qsizetype q = p + 2;
    row.ResistanceB = ReadZevResistance(t, q);

    qsizetype r = q + 1;
    const QString c = at(q);
    if (c.isEmpty() || c == QLatin1String("---")) {
        row.Current = QString();
    } else if (c == QLatin1String("0")) {
        row.Current = c;
        if (q + 1 < t.size() && isLetter(t[q + 1][0])) {
            row.Current = c + QLatin1Char(' ') + t[q + 1];  // a zero the save wrote with its unit
            r = q + 2;
        }
    } else {
        const ValueUnit vu = ParseValueUnit(c);
        if (!vu.Unit.isEmpty()) {
            row.Current = vu.Text + QLatin1Char(' ') + vu.Unit;
        } else if (vu.Text.isEmpty()) {
            row.Current = c;
        } else if (q + 1 < t.size() && isLetter(t[q + 1][0])) {
            row.Current = vu.Text + QLatin1Char(' ') + t[q + 1];  // the save's "10 A"
            r = q + 2;
        } else {
            row.Current = vu.Text + QStringLiteral(" mA");  // a bare number of milliamperes
        }
    }
    if (const auto interval = ReadLeadingNumber(at(r)).Value)
        row.Interval = *interval;
    row.Total = at(r + 1);
    return row;
}
