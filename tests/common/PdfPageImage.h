#pragma once
// One page of a PDF file written by a test, as a picture: pdftoppm of
// poppler-utils. Null when that is not installed or the page is not there.

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

inline QImage PdfPageImage(const QString &path, int page, int dpi)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return QImage();
    const QString prefix = path + QStringLiteral("-page%1").arg(page);
    QProcess process;
    process.start(tool, {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                         QString::number(page), QStringLiteral("-l"), QString::number(page),
                         QStringLiteral("-singlefile"), path, prefix});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return QImage();
    const QImage image(prefix + QStringLiteral(".png"));
    QFile::remove(prefix + QStringLiteral(".png"));
    return image;
}
