#pragma once
// What the workbook module (parvane_workbook, a shared module beside the
// executable) offers the program: the archive and XML work of filling a
// workbook template, on bytes. The program reads the template file, hands its
// bytes to an Editor, and writes the bytes the Editor gives back; the module
// touches no file. Both sides use the same shared QtCore, so Qt values cross
// the boundary as they are.
//
// The module exports one C function, kFactoryName, of type Factory: a new
// Editor, or null when the module was built for another interfaceVersion.
// The caller owns the Editor and deletes it through its virtual destructor.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>

namespace platform::workbook {

class Editor {
public:
    virtual ~Editor() = default;

    // Every call that returns false leaves its reason in errorString().

    // The template's bytes (kept until the Editor goes); `path` names the
    // template in the messages. False when the bytes are not a workbook with
    // a first worksheet. Called once.
    virtual bool load(const QByteArray &bytes, const QString &path) = 0;

    // As XlsxTemplate's setText/setNumbers, on a loaded template.
    virtual bool setText(QStringView cell, const QString &text) = 0;
    virtual bool setNumbers(QStringView firstCell, const double *values, std::size_t count) = 0;

    // The filled workbook's bytes, on a loaded template. It can be filled
    // further and built again.
    virtual bool build(QByteArray *workbook) = 0;

    virtual QString errorString() const = 0;

    virtual QString firstSheetPart() const = 0;
    virtual QStringList partsChangedBySave() const = 0;
};

inline constexpr int kInterfaceVersion = 1;
inline constexpr char kFactoryName[] = "parvane_workbook_editor";
using Factory = Editor *(*)(int interfaceVersion);

} // namespace platform::workbook
