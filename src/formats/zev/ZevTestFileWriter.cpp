// The ZEV test file: header block, column heading and one tap line per
// record, read by the ZEV report and written again by its save command.

#include "formats/zev/ZevTestFileWriter.h"

#include "formats/zev/ZevTestFileLayout.h"
#include "text/CFile.h"

namespace {

QString dateTimeText(const ZevTestHeader &h)
{
    return TestDateText(h.Day, GetZEVMonthAbbrev(h.Month), h.Year2000) + QStringLiteral("   ")
           + TestTimeText(h.Hour, h.Minute, h.Second);
}

QString modeText(int mode)
{
    if (mode == 0)
        return QStringLiteral("Manual");
    if (mode == 1)
        return QStringLiteral("Timed");
    return QStringLiteral("Auto T/C");
}

} // namespace

QString ZevResistanceItem(const QString &instrumentText)
{
    const QString text = BlankControlCharacters(instrumentText).trimmed();
    if (text.isEmpty())
        return QStringLiteral("---");
    if (text == QLatin1String("OFF") || text == QLatin1String("OVER"))
        return text;
    return text + QStringLiteral("hm");  // the instrument's "mΩ", read as "mO", becomes "mOhm"
}

QString ZevTotalTimeText()
{
    // The four total-time bytes are decoded (ZevRecord::TotalTime) but their
    // weighting does not give a time that can be trusted, so the line keeps
    // the zero total that files of this format have always carried.
    return QStringLiteral("00:00:00");
}

QString ZevTapLine(const ZevRecord &r)
{
    const auto text = [](const QString &s) { return BlankControlCharacters(s); };
    return CFile::ZevDataLine(text(r.TapA), text(r.WindingA1) + QLatin1Char('-') + text(r.WindingA2),
                              ZevResistanceItem(r.ResistanceA), text(r.TapB),
                              text(r.WindingB1) + QLatin1Char('-') + text(r.WindingB2),
                              ZevResistanceItem(r.ResistanceB), QString::number(r.TestCurrent),
                              QString::number(r.IntervalSeconds) + QStringLiteral("sec"), ZevTotalTimeText());
}

QStringList ZevTestFileLines(const ZevTestHeader &h, const QByteArray &dataFrame, int *rowCount)
{
    QStringList lines;
    lines << RuleLine(h.Mode == 0 ? 76 : 88) << QStringLiteral("ZEV Report    ")
          << ZevLabelledLine("Date/Time:", dateTimeText(h)) << ZevLabelledLine("Mode:", modeText(h.Mode))
          << ZevLabelledLine("Serial:", h.Serial) << ZevLabelledLine("Company:", h.Company) << ZevLabelledLine("Station:", h.Station)
          << ZevLabelledLine("Designation:", h.Designation) << ZevLabelledLine("Manufacturer:", h.Manufacturer)
          << ZevLabelledLine("Operator:", h.Operator) << ZevLabelledLine("Temperature:", h.Temperature)
          << ZevLabelledLine("Notes:", h.Notes);
    lines << RuleLine(136) << ZevColumnHeading() << RuleLine(136);
    // RecordCount is bounded by the whole records that arrived.
    const int records = UsableZevRecordCount(h, dataFrame);
    for (int i = 0; i < records; ++i)
        lines << ZevTapLine(ReadZEVRecord(dataFrame, i));
    lines << RuleLine(136);
    if (rowCount)
        *rowCount = records;
    return lines;
}

UploadFileResult WriteZEVTestFile(const UploadFileJob &job, const ZevTestHeader &header,
                                  const QByteArray &dataFrame)
{
    int rows = 0;
    const QStringList lines = ZevTestFileLines(header, dataFrame, &rows);
    return WriteRunFile(job, QStringLiteral("ZEV"), ZevTestFileName(job.FileIndex, header.TestNumber), lines, rows);
}

QString GetZEVMonthAbbrev(int month)
{
    static const char *const names[12] = {"Jan.", "Feb.", "Mar.", "Apr.", "May",  "Jun.",
                                          "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};
    if (month < 1 || month > 12)
        return QString();
    return QString::fromLatin1(names[month - 1]);
}

QString ZevTestFileName(int fileIndex, int testNumber)
{
    // The test number is a decimal number: nothing in it needs cleaning.
    return QString::number(fileIndex) + QLatin1Char('-') + QString::number(testNumber) + QStringLiteral(".zev");
}
