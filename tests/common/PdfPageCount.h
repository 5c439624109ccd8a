#pragma once
// Page count of a PDF file written by a test: pdfinfo (poppler-utils) when it
// is installed, otherwise the page objects of the file (the PDF writer of Qt
// keeps its object dictionaries uncompressed). -1 when the file is missing.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

inline int PdfPageCount(const QString &path)
{
    if (!QFile::exists(path))
        return -1;
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (!pdfinfo.isEmpty()) {
        QProcess process;
        process.start(pdfinfo, {path});
        if (process.waitForFinished(-1) && process.exitCode() == 0) {
            const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(out);
            if (m.hasMatch())
                return m.captured(1).toInt();
        }
        return -1;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString bytes = QString::fromLatin1(file.readAll());
    return static_cast<int>(bytes.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))));
}
