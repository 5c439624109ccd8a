// The KOB report file: the one text format that the upload, the KOB
// instrument's USB-key export and the KOB condensed report share. The report
// reads it by line position and character column, so every line, label
// width, column and literal here is part of the format.

#include "formats/kob/KobReportFileWriter.h"

#include "text/ModText.h"
#include "text/MyStr.h"

#include <algorithm>
#include <charconv>

namespace {

const QString kHeading1 = QStringLiteral(
    " Ref.   Taps       N.P.     Calculated   Measured   Error     Phase     Polarity      Vs         Vs         Vs"
    "      Wdg. Res.   Insulation   Insulation");
const QString kHeading2 = QStringLiteral(
    " Test              Ratio     Ratio        Ratio       %       Angle      Status    IEEE 45   IEEE 30   IEC 10-50"
    "    (Ohms)       (Ohms)       (Volts) ");

// Header label padded to 17 characters, then the value.
QString labelled(const char *label, const QString &value)
{
    return LabelledLine(label, 17, value);
}

// The value rounded to 7 significant digits, as a plain integer (the value
// is at least 10^6). Locale-free: std::to_chars.
QString sevenDigitInteger(float value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6).ptr;
    const std::string text(buffer, end);  // d.dddddde+XX
    const std::size_t e = text.find('e');
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    const int exponent = std::stoi(text.substr(e + 1));  // digits only: no locale involved
    if (exponent + 1 > int(digits.size()))
        digits.append(std::size_t(exponent + 1) - digits.size(), '0');
    else
        digits.resize(std::size_t(exponent + 1));
    return QString::fromLatin1(digits.c_str());
}

} // namespace

QString KobInsulationText(float ohms, bool measured)
{
    if (ohms == 0.0f || !measured)
        return QStringLiteral("---");
    if (ohms < 0.0f)
        return QStringLiteral("Error");
    if (double(ohms) > 1000000000.0)
        return QStringLiteral(">1G");
    if (double(ohms) < 2000000.0)
        return QStringLiteral("<2M");
    // From 10^7 up the general conversion would give an exponent form of up to
    // 12 characters that runs into the test-voltage column; the plain integer
    // keeps 8 or 9 characters. 10^9 itself (10 digits) keeps the short
    // exponent form.
    const QString digits = sevenDigitInteger(ohms);
    if (digits.size() > 9)
        return QStringLiteral("1E+09");
    return digits;
}

QString KobTestRow(int index, const KobTapRecord &r)
{
    ModText line;
    int position = 0;
    const QString dashes = QStringLiteral("---");
    position = line.AddTextAtColumn(TwoDigits(index + 1), 1, position);
    position = line.AddTextAtColumn(BlankControlCharacters(r.TapName), 7, position);
    position = line.AddTextAtColumn(QString::number(r.RatioPrimary) + QLatin1Char(':')
                                        + QString::number(r.RatioSecondary),
                                    17, position);
    position = line.AddValueAtColumn(r.CalculatedRatio, 1, 0, 29, position);

    const bool ratioMeasured = r.MeasuredRatio > 0.9f && r.HasRatio;
    if (ratioMeasured)
        position = line.AddValueAtColumn(r.MeasuredRatio, 5, 3, 39, position);
    else
        position = line.AddTextAtColumn(dashes, 39, position);
    if (!ratioMeasured)
        position = line.AddTextAtColumn(dashes, 51, position);
    else if (r.RatioErrorPercent > 1000.0f)
        position = line.AddTextAtColumn(QStringLiteral(">1000"), 51, position);
    else
        position = line.AddValueAtColumn(r.RatioErrorPercent, 3, 1, 51, position);

    const bool phaseMeasured = r.PhaseAngle < 1000.0f && r.HasExcitation;
    if (!phaseMeasured)
        position = line.AddTextAtColumn(dashes, 61, position);
    else if (r.PhaseAngle == 90.0f)
        position = line.AddTextAtColumn(QStringLiteral("Error"), 61, position);
    else
        position = line.AddValueAtColumn(r.PhaseAngle, 3, 1, 61, position);
    if (!phaseMeasured)
        position = line.AddTextAtColumn(dashes, 72, position);
    else
        position = line.AddTextAtColumn(r.PolarityPositive ? QStringLiteral("POS") : QStringLiteral("NEG"), 72,
                                        position);

    const std::pair<float, int> knees[] = {{r.VsIeee45, 81}, {r.VsIeee30, 92}, {r.VsIec1050, 104}};
    for (const auto &[vs, column] : knees) {
        if (vs > 1.0f && r.HasExcitation)
            position = line.AddValueAtColumn(vs, 4, 2, column, position);
        else
            position = line.AddTextAtColumn(dashes, column, position);
    }

    const float w = r.WindingResistance;
    if (w == 0.0f || !r.HasWindingResistance)
        position = line.AddTextAtColumn(dashes, 115, position);
    else if (w < 0.0f)
        position = line.AddTextAtColumn(QStringLiteral("Error"), 115, position);
    else if (w >= 20.0f)
        position = line.AddTextAtColumn(QStringLiteral(">20"), 115, position);
    else
        position = line.AddValueAtColumn(w, 7, 5, 115, position);

    position = line.AddTextAtColumn(KobInsulationText(r.InsulationResistance, r.HasInsulation), 129, position);
    // The upload has no insulation test voltage.
    line.AddTextAtColumn(dashes, 139, position);
    return line.GetTextLine();
}

QStringList KobExcitationSection(int index, const KobTapRecord &r)
{
    QStringList lines;
    lines << QString() << QString() << QStringLiteral("Ref Test #") + TwoDigits(index + 1) << RuleLine(32);
    ModText line;
    line.AddCenteredText(QStringLiteral("No."), 6);
    line.AddCenteredText(QStringLiteral("  Vx (volts)"), 12);
    line.AddCenteredText(QStringLiteral("  Current (A)"), 13);
    lines << line.GetTextLine() << RuleLine(32);

    const int points = std::clamp<int>(r.PointCount, 0, KobMaxSectionPoints);
    for (int j = 0; j < points; ++j) {
        line.ClearTextLine();
        const int number = j + 1;
        line.AddCenteredText(QLatin1Char(' ') + (number < 100 ? TwoDigits(number) : QString::number(number)), 6);
        line.AddCenteredValue(r.VxCurve[j], 12);
        float milliamperes = r.CurrentCurve[j] * 1000.0f;
        line.AddCenteredScaledValue(milliamperes, 13);
        lines << line.GetTextLine();
    }
    return lines;
}

QStringList KobReportFileLines(const KobTestHeader &h, const QString &deviceSerialNumber,
                               const QByteArray &dataFrame, int *rowCount)
{
    QStringList lines;
    lines << QStringLiteral("[3,31,0,0]") << RuleLine(125) << QStringLiteral("KOB QX Transformer Test Results")
          << RuleLine(125);
    lines << labelled("MCU  version:", QStringLiteral(" ")) << labelled("Acq  version:", QStringLiteral(" "))
          << labelled("Kbd  version:", QStringLiteral(" ")) << labelled("Data version:", QStringLiteral(" "))
          << QStringLiteral(" ");
    lines << labelled("Serial:", h.Serial) << labelled("Company:", h.Company) << labelled("Station:", h.Station)
          << labelled("Designation:", h.Designation) << labelled("Manufacturer:", h.Manufacturer)
          << labelled("Operator:", h.Operator) << labelled("Temperature:", h.Temperature)
          << labelled("Ratio:", h.Ratio) << labelled("Voltage Rating:", h.VoltageRating)
          << labelled("Class:", h.Class) << labelled("Position:", h.Position) << labelled("Phase:", h.Phase)
          << labelled("KOB S/N:", deviceSerialNumber) << labelled("Date:", TestDateText(h.Day, GetKOBMonthAbbrev(h.Month), h.Year2000))
          << labelled("Time:", TestTimeText(h.Hour, h.Minute, h.Second)) << labelled("Notes:", h.Notes);

    // Pages are decoded fresh for this file; the tap count is bounded by 11
    // and by the pages that arrived, so no row comes from bytes of another file.
    const KobTapPages pages = CopyKOBDataToPages(dataFrame);
    const int taps = UsableKobTapCount(h, pages);
    KobTapRecords records;
    for (int i = 0; i < taps; ++i)
        records[i] = ReadKOBTapRecord(pages, i);

    lines << QString() << RuleLine(149) << kHeading1 << kHeading2 << RuleLine(148);
    for (int i = 0; i < taps; ++i)
        lines << KobTestRow(i, records[i]);
    for (int i = 0; i < taps; ++i) {
        if (records[i].HasExcitation)
            lines << KobExcitationSection(i, records[i]);
    }
    if (rowCount)
        *rowCount = taps;
    return lines;
}

UploadFileResult WriteKOBTestFile(const UploadFileJob &job, const KobTestHeader &header,
                                  const QByteArray &dataFrame)
{
    int rows = 0;
    const QStringList lines = KobReportFileLines(header, job.DeviceSerialNumber, dataFrame, &rows);
    return WriteRunFile(job, QStringLiteral("KOB"), KobReportFileName(job.FileIndex, header.Serial), lines, rows);
}

QString ReplaceInvalidFileNameChars(const QString &text)
{
    QString result = text;
    for (QChar ch : QStringLiteral("<>*?|/\\:$&%"))
        result.replace(ch, QLatin1Char('_'));
    return result;
}

QString GetKOBMonthAbbrev(int month)
{
    static const char *const names[12] = {"Jan. ", "Feb. ", "Mar. ", "Apr. ", "May. ", "Jun. ",
                                          "Jul.",  "Aug.",  "Sep.",  "Oct.",  "Nov.",  "Dec."};
    if (month < 1 || month > 12)
        return QString();
    return QString::fromLatin1(names[month - 1]);
}

// The serial text comes from the instrument and ends up in a file name, so it
// is reduced to a safe set: letters, digits, blank, "_", "." and "-" stay,
// anything else (separators "/" and "\", ":", quotes, control characters...)
// becomes "_". With no separator left and the "<n>-" prefix in front, the
// name can neither leave the run folder nor be "." or "..".
QString CleanKobFileNamePart(const QString &serial)
{
    QString result;
    result.reserve(serial.size());
    for (QChar ch : serial) {
        const bool keep = ch.isLetter() || ch.isDigit() || ch == QLatin1Char(' ') || ch == QLatin1Char('_')
                          || ch == QLatin1Char('.') || ch == QLatin1Char('-');
        result.append(keep ? ch : QLatin1Char('_'));
    }
    return result;
}

QString KobReportFileName(int fileIndex, const QString &serial)
{
    return QString::number(fileIndex) + QLatin1Char('-') + CleanKobFileNamePart(serial)
           + QStringLiteral(".txt");
}
