#include "zev/ZevReportData.h"

#include "text/StringUtils.h"

#include <QFileInfo>

#include <algorithm>

namespace {

bool isRule(const QString &line)
{
    if (line.size() < 2)
        return false;
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c == QLatin1Char('-'); });
}

bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || c == QChar(0x00B5);
}

// The units the instrument writes a resistance in.
bool isResistanceUnit(const QString &text)
{
    return text == QLatin1String("mOhm") || text == QStringLiteral("\u00B5Ohm") || text == QLatin1String("Ohm")
        || text == QLatin1String("ohm");
}

// A resistance from token p on; p moves past what it takes.
QString resistanceAt(const QStringList &t, qsizetype &p)
{
    if (p >= t.size())
        return QString();
    const QString &token = t[p++];
    if (token == QLatin1String("OFF") || token == QLatin1String("OVER") || token == QLatin1String("---"))
        return token;
    const LeadingNumberText number = ReadLeadingNumber(token);
    // A text that begins with no number (",5", "inf", "Error") is kept as it
    // stands, and so is a number that runs on into what no unit begins with
    // ("1,5", "0----.9").
    QString value = token;
    if (number.Length > 0) {
        // The number as the program writes it; one a double cannot hold
        // ("5e-999") as it stands.
        const QString written = number.Value ? NumberToText(*number.Value) : token.left(number.Length);
        const QString rest = token.mid(number.Length);
        if (IsUnitText(rest))
            return written + QLatin1Char(' ') + rest;  // unit written against the number
        if (rest.isEmpty())
            value = written;
    }
    // The unit is the next token. A number written alone (as the save writes
    // a resistance without unit) is followed by the next field, which no unit
    // begins like. A text without a number takes only a resistance unit: the
    // field after such a text alone, a tap, may begin with a letter.
    if (p < t.size() && (number.Length > 0 ? IsUnitText(t[p]) : isResistanceUnit(t[p])))
        return value + QLatin1Char(' ') + t[p++];
    return value;
}

} // namespace

int CheckNumberOfTAPInFiles(const QStringList &tapLines)
{
    int count = 0;
    const qsizetype n = std::min<qsizetype>(tapLines.size(), ZevMaxTapLines);
    for (qsizetype i = 0; i < n; ++i) {
        const QString &line = tapLines[i];
        if (IsCountedZevLine(line))
            ++count;
        if (EndsZevLineCount(line))
            break;
    }
    return count;
}

int ZevTapLineCount(const QStringList &tapLines)
{
    int count = 0;
    QString last;
    const qsizetype n = std::min<qsizetype>(tapLines.size(), ZevMaxTapLines);
    for (qsizetype i = 0; i < n; ++i) {
        const QString &line = tapLines[i];
        if (IsCountedZevLine(line)) {
            ++count;
            last = line;
        }
        if (EndsZevLineCount(line))
            break;
    }
    if (count > 0 && (isRule(last) || EndsZevLineCount(last)))
        --count;
    return count;
}

ZevTapRow SplitZEVTapLine(const QString &line)
{
    const QStringList t = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto at = [&](qsizetype k) { return k < t.size() ? t[k] : QString(); };
    ZevTapRow row;
    row.TapA = at(1);
    row.WindingA = at(2);
    qsizetype p = 3;
    row.ResistanceA = resistanceAt(t, p);
    row.TapB = at(p);
    row.WindingB = at(p + 1);
    qsizetype q = p + 2;
    row.ResistanceB = resistanceAt(t, q);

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

ZevReportData MakeZevReport(const ZevTestFileContent &file, const QString &path)
{
    ZevReportData report;
    report.File = file;
    report.ReportFileName = QFileInfo(path).fileName();
    report.TapColumns.reserve(file.TapLines.size());
    for (const QString &line : file.TapLines)
        report.TapColumns.push_back(SplitZEVTapLine(line));
    const int taps = ZevTapLineCount(file.TapLines);
    report.TapCount = std::min(taps, ZevReportRows);
    report.MoreTapsThanRows = taps > ZevReportRows;
    return report;
}
