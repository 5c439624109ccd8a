#pragma once
// Fills a workbook template (.xlsx): reads the template, sets values in cells
// of its first worksheet and saves the result under another name.
//
// What a save rewrites, and nothing more:
// - the first worksheet's part (the cells set; rows and cells missing from
//   it are inserted in order; a cell keeps its style attribute `s`; the
//   worksheet's dimension and the touched rows' spans follow the new cells);
// - the workbook part, only to ask for a full recalculation on opening
//   (`calcPr fullCalcOnLoad="1"`), unless the template asks for it already;
// - when a cell that held a formula is overwritten: the calculation chain is
//   dropped (its part, its relationship in the workbook's relationships and
//   its content-type override), since it would name a cell without formula.
// Every other entry of the archive is copied as it stands. Texts are written
// as inline strings, so the shared-string table is never rewritten.
//
// The target is written through a temporary file in its folder, renamed over
// it only once every write, the flush and the rename succeeded
// (SafeFileWriter): a failed save leaves any old file of that name as it
// was, no new file, and errorString() names the target and the system's
// reason. The template file itself is only read.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <span>

namespace platform {

class XlsxTemplate {
public:
    XlsxTemplate();
    ~XlsxTemplate();
    XlsxTemplate(const XlsxTemplate &) = delete;
    XlsxTemplate &operator=(const XlsxTemplate &) = delete;

    // Reads the template into memory. False (see errorString) when the file
    // cannot be read or is not a workbook with a first worksheet.
    bool open(const QString &templatePath);
    bool isOpen() const;

    // Cells are named as in the workbook ("B3", "EE4"). False, with nothing
    // changed, for a bad name, a closed template, a value that cannot be
    // stored (a number that is not finite) or a cell that leads a formula
    // shared with other cells.
    // An empty text leaves the cell without value (its style stays). Line
    // breaks are stored as LF; characters XML cannot carry are escaped the
    // way spreadsheets read them back.
    bool setText(QStringView cell, const QString &text);
    bool setNumber(QStringView cell, double value);
    // Numbers into consecutive cells of one row, starting at firstCell.
    bool setNumbers(QStringView firstCell, std::span<const double> values);

    // Writes the filled workbook to targetPath (see above). The template can
    // be filled further and saved again.
    bool save(const QString &targetPath);

    QString errorString() const;

    // Archive entry names: the first worksheet's part and the parts a save
    // would rewrite or remove as things stand now.
    QString firstSheetPart() const;
    QStringList partsChangedBySave() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
