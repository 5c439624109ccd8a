/*
 * Builds the loaded report from a read ZEV file: each raw tap line is split into columns, and the
 * tap count comes from scanning the lines with IsCountedZevLine and EndsZevLineCount.
 */
#include "zev/ZevReportData.h"

#include <QFileInfo>

#include <algorithm>

namespace {

bool isRule(const QString &line)
{
    if (line.size() < 2)
        return false;
    // A rule needs at least two dashes, so a lone '-' is not one.
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c == QLatin1Char('-'); });
}

} // namespace

int CheckNumberOfTAPInFiles(const QStringList &tapLines)
{
    int count = 0;
    // Only the first ZevMaxTapLines lines are scanned. The line that ends the count is itself
    // counted when IsCountedZevLine accepts it.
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
    // Three tap lines followed by a counted dash rule give 4. The rule is then the last counted
    // line and is taken off again, which leaves 3.
    if (count > 0 && (isRule(last) || EndsZevLineCount(last)))
        --count;
    return count;
}

ZevReportData MakeZevReport(const ZevTestFileContent &file, const QString &path)
{
    ZevReportData report;
    report.File = file;
    report.ReportFileName = QFileInfo(path).fileName();
    report.TapColumns.reserve(file.TapLines.size());
    // Columns are split for every raw line, the closing one too, while TapCount is capped: 130
    // taps show 122 and set MoreTapsThanRows.
    for (const QString &line : file.TapLines)
        report.TapColumns.push_back(SplitZEVTapLine(line));
    const int taps = ZevTapLineCount(file.TapLines);
    report.TapCount = std::min(taps, ZevReportRows);
    report.MoreTapsThanRows = taps > ZevReportRows;
    return report;
}
