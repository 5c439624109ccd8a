#include "formats/zev/ZevTestFileReader.h"

#include "formats/TestFileRead.h"
#include "formats/UploadFileJob.h"

#include "text/StringUtils.h"
#include "text/Windows1252.h"

namespace {

const QString kFactorKey = QStringLiteral("TEMP COMPENSATION FACTOR:");
const QString kCompensedKey = QStringLiteral("TEMP COMPENSED:");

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
    const QStringList lines = SplitLines(win1252::decode(bytes));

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
