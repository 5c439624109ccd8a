#include "formats/kob/KobReportFileReader.h"

#include "text/CodePage.h"
#include "text/StringUtils.h"

#include <QFileInfo>

#include <cmath>
#include <vector>

namespace {

const QString kRule4 = QStringLiteral("----");
const QString kSectionKey = QStringLiteral("Ref Test");

// 1-based start positions of the 14 columns of a test row.
constexpr std::array<int, 14> kColumnStarts = {2, 8, 18, 30, 38, 50, 61, 72, 82, 93, 104, 115, 128, 138};

bool isBlank(const QString &text)
{
    return TrimBlanks(text).isEmpty();
}

QStringList blankTokens(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Text from 1-based position `from` to the end, blanks trimmed; empty when
// the text is shorter.
QString valueFrom(const QString &line, int from)
{
    return TrimBlanks(line.mid(from - 1));
}

QString columnValue(const QString &token)
{
    if (token == QLatin1String("---") || token == QLatin1String("NA"))
        return QString();
    return token;
}

// The column whose cut holds the 1-based position.
int columnAt(qsizetype position)
{
    int column = -1;
    for (int i = 0; i < 14; ++i)
        if (position >= kColumnStarts[i])
            column = i;
    return column;
}

// Reads lines in order and says where it stands; reading past the end gives
// an empty text and sets ended.
class LineCursor {
public:
    explicit LineCursor(const QStringList &lines) : m_lines(lines) {}
    bool atEnd() const { return m_next >= m_lines.size(); }
    QString next()
    {
        if (atEnd()) {
            m_ended = true;
            return QString();
        }
        return m_lines[m_next++];
    }
    bool ended() const { return m_ended; }
    qsizetype position() const { return m_next; }

private:
    const QStringList &m_lines;
    qsizetype m_next = 0;
    bool m_ended = false;
};

// Section number text ("01", " 1", "10", ...) after "Ref Test #": 1 to 10,
// or 0 for anything else.
int sectionNumber(const QString &item)
{
    QString rest = TrimBlanks(item.mid(kSectionKey.size()));
    if (rest.startsWith(QLatin1Char('#')))
        rest = TrimBlanks(rest.mid(1));
    if (rest.isEmpty() || rest.size() > 3)
        return 0;
    for (QChar c : rest)
        if (!c.isDigit() || c.unicode() > '9')
            return 0;
    const int n = rest.toInt();
    return n >= 1 && n <= KobTapCount ? n : 0;
}

// Every entry that is not above 0 takes the entry before it; a first entry
// not above 0 becomes the filler.
void replaceNonPositiveValues(std::array<double, KobCurveEntries> &table)
{
    if (!(table[0] > 0))
        table[0] = KobCurveFiller;
    for (int i = 1; i < KobCurveEntries; ++i)
        if (!(table[i] > 0))
            table[i] = table[i - 1];
}

// The tap of a test row: the tap name in its tap column (characters 5 to 13),
// -1 when that is no tap name. Its results and its excitation section both
// go to that tap, under that name, whatever the row's other columns hold.
int rowTap(const QString &row)
{
    return KobTapIndex(TrimBlanks(row.mid(4, 9)));
}

void storeTestRow(KobReportFile &report, const QString &row)
{
    const int tap = rowTap(row);
    if (tap < 0)
        return;
    const std::array<QString, 14> c = SplitKOBTestLine(row);
    report.KobTapNames[tap] = KobTapOrder[tap];
    KobTapResult &r = report.KobTapResults[tap];
    r.NPRatio = c[2];
    r.MeasuredRatio = c[4];
    r.ErrorPercent = c[5];
    r.PhaseAngle = c[6];
    r.Polarity = c[7];
    r.IEEE45V = c[8];
    r.IEEE30V = c[9];
    r.AnsiV = c[10];
    r.WindingResistance = c[11];
    r.InsulationResistance = c[12].isEmpty() ? QString() : c[12] + QStringLiteral("ohm ");
    if (tap == 0) {
        report.HasX1X2Row = true;
        report.InsulationTestVoltage =
            (c[13] == QLatin1String("500") || c[13] == QLatin1String("1000")) ? c[13] : QString();
    }
}

void storePoint(KobReportFile &report, int section, const QStringList &tokens, QStringList &warnings)
{
    const int tap = rowTap(report.KobTestLines[section - 1]);
    if (tap < 0)
        return;
    const double number = std::nearbyint(TextToNumber(tokens.value(0)));
    if (!(number >= 1 && number <= KobCurveEntries)) {
        warnings << QStringLiteral("Ref Test #%1: point number \"%2\" outside 1 to %3 ignored")
                        .arg(section, 2, 10, QLatin1Char('0'))
                        .arg(tokens.value(0))
                        .arg(KobCurveEntries);
        return;
    }
    const int p = int(number) - 1;
    const QString current = tokens.value(2);
    double milliamperes = TextToNumber(current);
    if (!current.isEmpty() && !current.endsWith(QLatin1Char('m')))
        milliamperes *= 1000;
    KobTapCurve &curve = report.KOBRefTestCurves[tap];
    curve.TabV[p] = TextToNumber(tokens.value(1));
    curve.TabI[p] = milliamperes;
}

} // namespace

QString ShrinkDateTimeSpaces(const QString &text)
{
    QString out = text;
    return out.replace(QString(8, QLatin1Char(' ')), QString(3, QLatin1Char(' ')));
}

KobReportHeaderRecord ExtractKOBReportHeader(const KobHeaderLinesRecord &l, const QString &fileName)
{
    KobReportHeaderRecord h;
    h.FileName = fileName;
    h.DateTime = ShrinkDateTimeSpaces(TrimBlanks(l.Date.mid(9) + l.Time.mid(9)));
    h.Company = valueFrom(l.Company, 9);
    h.Designation = valueFrom(l.Designation, 15);
    h.CTSerialNumber = valueFrom(l.Serial, 15);
    h.Temperature = valueFrom(l.Temperature, 15);
    h.Ratio = valueFrom(l.Ratio, 10);
    h.Phase = valueFrom(l.Phase, 10);
    h.Class = valueFrom(l.Class, 10);
    h.Notes = valueFrom(l.Notes, 10);
    h.Station = valueFrom(l.Station, 9);
    h.Manufacturer = valueFrom(l.Manufacturer, 14);
    h.Operator = valueFrom(l.Operator, 10);
    h.InstrumentSerialNumber = valueFrom(l.InstrumentSN, 15);
    h.VoltageRating = valueFrom(l.VoltageRating, 18);
    h.Position = valueFrom(l.Position, 15);
    return h;
}

std::array<QString, 14> SplitKOBTestLine(const QString &row)
{
    std::array<QString, 14> columns;
    std::array<bool, 14> present{};
    int presentCount = 0;
    for (int i = 0; i < 14; ++i) {
        const int from = kColumnStarts[i];
        const qsizetype length = i < 13 ? kColumnStarts[i + 1] - from : row.size() - from;
        if (length <= 0)
            continue;
        present[i] = !TrimBlanks(row.mid(from - 1, length)).isEmpty();
        if (present[i])
            ++presentCount;
    }

    // Tokens with their 1-based start positions.
    struct Token {
        QString text;
        qsizetype position;
    };
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < row.size();) {
        if (row[i] == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < row.size() && row[i] != QLatin1Char(' '))
            ++i;
        tokens.push_back({row.mid(start, i - start), start + 1});
    }

    if (int(tokens.size()) == presentCount) {
        // The normal case: the k-th token belongs to the k-th column with a value.
        std::size_t t = 0;
        for (int i = 0; i < 14; ++i)
            if (present[i])
                columns[i] = columnValue(tokens[t++].text);
        return columns;
    }

    // A value ran into the next column, or a column holds two words: place
    // each token in the column where it starts. A value glued to a following
    // "---" ("4.37836E+08---") loses the dashes, which stand for an empty
    // column anyway.
    for (const Token &token : tokens) {
        const int column = columnAt(token.position);
        if (column < 0)
            continue;
        QString text = token.text;
        if (text.size() > 3 && text.endsWith(QLatin1String("---")) && !text.startsWith(QLatin1Char('-')))
            text.chop(3);
        const QString value = columnValue(text);
        if (value.isEmpty())
            continue;
        columns[column] = columns[column].isEmpty() ? value : columns[column] + QLatin1Char(' ') + value;
    }
    return columns;
}

KobReadResult ReadKobReportFile(const QByteArray &bytes, const QString &fileName)
{
    KobReadResult result;
    KobReportFile &report = result.Report;
    const QStringList lines = SplitLines(codepage::decode(bytes));

    bool anyText = false;
    for (const QString &line : lines)
        anyText = anyText || !isBlank(line);
    if (!anyText) {
        result.Error = KobReadError::EmptyFile;
        return result;
    }

    // Header: the first line holding "Serial" and the fifteen lines after it.
    LineCursor in(lines);
    QString current = in.next();
    while (!current.contains(QLatin1String("Serial")) && !in.atEnd())
        current = in.next();
    if (!current.contains(QLatin1String("Serial"))) {
        result.Error = KobReadError::NoSerialLine;
        return result;
    }
    KobHeaderLinesRecord &h = report.KobHeaderLines;
    h.Serial = current;
    QString *const following[] = {&h.Company,  &h.Station,       &h.Designation, &h.Manufacturer, &h.Operator,
                                  &h.Temperature, &h.Ratio,      &h.VoltageRating, &h.Class,      &h.Position,
                                  &h.Phase,    &h.InstrumentSN,  &h.Date,        &h.Time,         &h.Notes};
    for (QString *field : following) {
        if (in.atEnd()) {
            result.Error = KobReadError::EndsInHeader;
            return result;
        }
        *field = in.next();
    }
    current = h.Notes;
    // Notes continue up to an empty line or a rule.
    while (!current.endsWith(kRule4) && !current.isEmpty()) {
        if (in.atEnd()) {
            result.Error = KobReadError::EndsInHeader;
            return result;
        }
        current = in.next();
        if (!current.endsWith(kRule4) && !current.isEmpty())
            h.Notes += current;
    }
    report.KobReportHeader = ExtractKOBReportHeader(h, fileName);

    // Past the rule above the column headings, the headings and the rule below.
    bool tableFound = true;
    if (!current.endsWith(kRule4))
        current = in.next();
    while (current.right(2) != QLatin1String("--") && !in.ended())
        current = in.next();
    current = in.next();
    while (current.right(2) != QLatin1String("--") && !in.ended())
        current = in.next();
    if (in.ended())
        tableFound = false;

    // Test rows, up to the first empty line.
    int rows = 0;
    while (tableFound && !in.atEnd()) {
        current = in.next();
        if (isBlank(current))
            break;
        if (rows < KobTapCount) {
            report.KobTestLines[rows] = current;
        } else {
            result.Warnings << QStringLiteral("test row %1 ignored (the report holds %2 rows): %3")
                                   .arg(rows + 1)
                                   .arg(KobTapCount)
                                   .arg(TrimBlanks(current));
        }
        ++rows;
    }
    report.KobTestCount = std::min(rows, KobTapCount);
    for (const QString &row : report.KobTestLines)
        if (!row.isEmpty())
            storeTestRow(report, row);

    // Excitation sections: the rest of the file as items (a line, or the
    // parts of a line between commas), blanks trimmed.
    QStringList items;
    while (tableFound && !in.atEnd()) {
        const QStringList parts = in.next().split(QLatin1Char(','));
        for (const QString &part : parts)
            items << TrimBlanks(part);
    }
    qsizetype next = 0;
    auto readItem = [&](QString &item) {
        if (next >= items.size())
            return false;
        item = items[next++];
        return true;
    };
    QString item;
    while (readItem(item)) {
        if (!item.startsWith(kSectionKey))
            continue;
        const int section = sectionNumber(item);
        if (section == 0)
            result.Warnings << QStringLiteral("section \"%1\" ignored: no test row 1 to %2 of that number")
                                   .arg(item)
                                   .arg(KobTapCount);
        // A rule, the heading and a rule, then the points up to an empty item.
        QString last;
        bool cutShort = false;
        for (int i = 0; i < 3 && !cutShort; ++i) {
            cutShort = !readItem(last);
            if (!cutShort && last.startsWith(kSectionKey)) {
                --next;  // a section cut short: the next one starts here
                cutShort = true;
            }
        }
        if (cutShort)
            continue;
        while (!last.isEmpty() && readItem(last)) {
            if (last.startsWith(kSectionKey)) {
                --next;  // a section cut short: the next one starts here
                break;
            }
            const QStringList tokens = blankTokens(last);
            if (!tokens.isEmpty() && section != 0)
                storePoint(report, section, tokens, result.Warnings);
        }
    }

    for (KobTapCurve &curve : report.KOBRefTestCurves)
        replaceNonPositiveValues(curve.TabI);
    for (KobTapCurve &curve : report.KOBRefTestCurves)
        replaceNonPositiveValues(curve.TabV);
    return result;
}

KobFileRead ReadKobReportFileAt(const QString &path)
{
    KobFileRead result;
    const TestFileBytes file = ReadTestFileBytes(path);
    result.File = file.status;
    result.FileError = file.error;
    if (!file.ok())
        return result;
    result.Read = ReadKobReportFile(file.bytes, QFileInfo(path).fileName());
    result.Read.Report.Path = path;
    return result;
}
