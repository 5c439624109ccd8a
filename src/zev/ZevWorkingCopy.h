#pragma once
// The working copy of the ZEV report: the texts the report window shows and
// the user edits (header fields and the 122-row tap table). The compensated
// column, the V-graph and the save all read it, edits included; the save
// takes the current, interval and total-time columns from the report as read.

#include "formats/zev/ZevTestFileSaver.h"
#include "shell/CompensedResistance.h"
#include "zev/ZevReportData.h"

#include <QLocale>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class ZevWorkingCopy {
public:
    static constexpr int RowCount = ZevReportRows;
    // Columns of the tap table, left to right.
    enum Column {
        TapA,
        WindingA,
        ResistanceA,
        CompensatedA,
        TapB,
        WindingB,
        ResistanceB,
        CompensatedB,
        TotalTime,
        ColumnCount
    };
    enum class Channel { A, B };

    struct Header {
        QString FileName;        // value of the file-name caption
        QString Date;            // value of the date caption
        QString InstrumentSN;    // value of the instrument serial caption
        QString CompensedTemp;   // Ts followed by "C", or the file's text
        QString Company;
        QString Designator;
        QString XFRSerialNumber;
        QString Temperature;     // the measured temperature Tm of the test
        QString Station;
        QString Manufacturer;
        QString Operator;
        QString Notes;
    };

    Header header;
    QString Compensation;   // the text of the compensation combo
    int TapCount = 0;       // rows in use; rows from TapCount on are hidden

    const QString &cell(int row, Column column) const { return m_cells[row][column]; }
    void setCell(int row, Column column, const QString &text) { m_cells[row][column] = text; }

    // Header fill and row fill of a newly read report; the compensated cells
    // become "---" and the compensated temperature empty.
    void Fill(const ZevReportData &report);
    // Every compensated cell "---".
    void FlushCombinedResistance();

    // Recomputes the compensated cell of every row, channel B then A, from the
    // resistance cells, each read with "_" as a blank (ZevResistanceAsMeasured:
    // the save's form of a resistance with blanks inside). For every row with a measurement the compensated
    // temperature becomes Ts and "C" and the temperature Tm and "C". True when
    // some row held a measurement.
    bool FillCompensated(const CompensationSettings &settings, const QLocale &locale = QLocale());

    // The resistance of a row's cell in ohm: its number, divided by a
    // million for the unit "µOhm" and by 1000 for "mOhm" (exact,
    // case-sensitive), as it stands for any other unit; number and unit from
    // one reading (ReadMeasuredValue, text/StringUtils.h) of the cell with
    // "_" as a blank (ZevResistanceAsMeasured). Nothing when the cell holds no
    // number ("OFF", "---", empty, "5e-999 mOhm", "1,5 mOhm", "5_5_mOhm").
    std::optional<double> ResistanceOhm(int row, Channel channel) const;
    // ResistanceOhm of rows 0 to TapCount - 1.
    std::vector<std::optional<double>> ChannelOhms(Channel channel) const;

    // The file the save writes: header fields and tap, winding and resistance
    // cells from here, current, interval and total time from the report.
    ZevSavedReport SavedReport(const ZevReportData &report) const;

private:
    std::array<std::array<QString, ColumnCount>, RowCount> m_cells{};
};

// The ohm value of a resistance text (see ZevWorkingCopy::ResistanceOhm).
std::optional<double> ZevResistanceOhm(const QString &text);
