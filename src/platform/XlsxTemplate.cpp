/*
 * Wraps a workbook editor from the loaded module. open() reads the template into memory and hands
 * the bytes to the editor, the setters pass cells to it, and save() asks it to build the archive
 * and writes the whole result with WriteWholeFile. Each open() starts from a fresh Impl, so an
 * earlier template, its edits and its error are dropped even when the new open fails. Each failure
 * stores its text in Impl::error for errorString(), and a successful save clears it.
 */
#include "platform/XlsxTemplate.h"

#include "platform/SafeFileWriter.h"
#include "platform/WorkbookModule.h"
#include "platform/workbook/CellNames.h"

#include <QFile>

namespace platform {

namespace {

// 64 MiB. It is checked against the file's size before readAll, so an oversized file is refused
// without being read.
constexpr qint64 kMaxTemplateBytes = 64 * 1024 * 1024;

} // namespace

// The archive and XML work is the workbook module's (WorkbookModule.h),
// loaded on the first open(); files are read and written here.
struct XlsxTemplate::Impl {
    std::unique_ptr<workbook::Editor> editor;  // kept after a failed load: it knows the parts it found
    bool open = false;
    QString error;

    bool fail(const QString &text)
    {
        error = text;
        return false;
    }
    bool failFromEditor() { return fail(editor->errorString()); }
};

XlsxTemplate::XlsxTemplate() : d(std::make_unique<Impl>()) {}
XlsxTemplate::~XlsxTemplate() = default;

bool XlsxTemplate::open(const QString &templatePath)
{
    d = std::make_unique<Impl>();
    QString why;
    d->editor = makeWorkbookEditor(&why);
    if (!d->editor)
        return d->fail(why);

    QFile file(templatePath);
    if (!file.open(QIODevice::ReadOnly))
        return d->fail(QStringLiteral("%1: %2").arg(templatePath, file.errorString()));
    if (file.size() > kMaxTemplateBytes)
        return d->fail(QStringLiteral("%1: the file is too large for a template").arg(templatePath));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return d->fail(QStringLiteral("%1: %2").arg(templatePath, file.errorString()));

    if (!d->editor->load(bytes, templatePath))
        return d->failFromEditor();
    d->open = true;
    return true;
}

bool XlsxTemplate::isOpen() const
{
    return d->open;
}

QString XlsxTemplate::errorString() const
{
    return d->error;
}

QString XlsxTemplate::firstSheetPart() const
{
    // This answers from the editor even after a failed load, when open is false, as long as the
    // module supplied an editor.
    return d->editor ? d->editor->firstSheetPart() : QString();
}

QStringList XlsxTemplate::partsChangedBySave() const
{
    return d->open ? d->editor->partsChangedBySave() : QStringList();
}

bool XlsxTemplate::setText(QStringView cell, const QString &text)
{
    if (!d->open)
        return d->fail(QStringLiteral("no template is open"));
    // The || runs failFromEditor only when setText returns false; that call stores the editor's
    // text and itself returns false.
    return d->editor->setText(cell, text) || d->failFromEditor();
}

bool XlsxTemplate::setNumber(QStringView cell, double value)
{
    return setNumbers(cell, std::span<const double>(&value, 1));
}

bool XlsxTemplate::setNumbers(QStringView firstCell, std::span<const double> values)
{
    if (!d->open)
        return d->fail(QStringLiteral("no template is open"));
    return d->editor->setNumbers(firstCell, values.data(), values.size()) || d->failFromEditor();
}

bool XlsxTemplate::save(const QString &targetPath)
{
    if (!d->open)
        return d->fail(QStringLiteral("no template is open"));
    QByteArray workbook;
    if (!d->editor->build(&workbook))
        return d->failFromEditor();
    QString reason;
    if (!WriteWholeFile(targetPath, workbook, &reason))
        return d->fail(QStringLiteral("%1: %2").arg(targetPath, reason));
    d->error.clear();
    return true;
}

} // namespace platform
