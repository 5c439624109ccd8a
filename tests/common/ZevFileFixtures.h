/*
 * Builds made-up ZEV uploads as lists of lines and turns them into file bytes. headerLines gives
 * the fixed header and column rulers, tapLine one data row through CFile::ZevDataLine, and
 * uploadedLines joins them and adds the closing rule. bytesOf encodes the lines with
 * codepage::encode and the chosen line end, and readBytes and writeBytes move those bytes to and
 * from files.
 */
#pragma once
// ZEV test files made up for tests, laid out as the upload writes them.

#include "text/CFile.h"
#include "text/CodePage.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace zevfixture {

// Only the temperature can vary; the rules are 88 and 136 dashes wide.
inline QStringList headerLines(const QString &temperature = QStringLiteral("21 C"))
{
    return {QString(88, QLatin1Char('-')),
            QStringLiteral("ZEV Report    "),
            QStringLiteral("Date/Time:    12 May2023   09:05:42"),
            QStringLiteral("Mode:         Timed"),
            QStringLiteral("Serial:       TR-1001"),
            QStringLiteral("Company:      R\u00E9seau Nord"),
            QStringLiteral("Station:      Substation 7"),
            QStringLiteral("Designation:  T1 40 MVA"),
            QStringLiteral("Manufacturer: ACME"),
            QStringLiteral("Operator:     A. N. Other"),
            QStringLiteral("Temperature:  ") + temperature,
            QStringLiteral("Notes:        OLTC check"),
            QString(136, QLatin1Char('-')),
            QStringLiteral("             Tap         Winding          Resistance   Tap         Winding         "
                           "Resistance   Current        Interval        Total    "),
            QString(136, QLatin1Char('-'))};
}

// Tap line k (from 1) of a made-up test: resistances rise with the tap.
inline QString tapLine(int k)
{
    // For k = 3 the row holds 13.3 mOhm, 803 µOhm and 00:00:03; for k = 12 it holds 22.2 mOhm, 812
    // µOhm and 00:00:02, since the tenths and seconds take k % 10.
    return CFile::ZevDataLine(QString::number(k), QStringLiteral("H1-H2"),
                              QStringLiteral("%1.%2 mOhm").arg(10 + k).arg(k % 10), QString::number(k),
                              QStringLiteral("X1-X0"), QStringLiteral("%1 \u00B5Ohm").arg(800 + k),
                              QStringLiteral("1000"), QStringLiteral("5sec"), QStringLiteral("00:00:0%1").arg(k % 10));
}

// An uploaded file of `taps` tap lines and its closing rule.
inline QStringList uploadedLines(int taps)
{
    QStringList lines = headerLines();
    for (int k = 1; k <= taps; ++k)
        lines << tapLine(k);
    // The closing rule has the same 136 dashes as the rulers of the header.
    lines << QString(136, QLatin1Char('-'));
    return lines;
}

inline QByteArray bytesOf(const QStringList &lines, const char *lineEnd = "\r\n")
{
    QByteArray bytes;
    for (const QString &line : lines) {
        // Every line, the last one included, is followed by lineEnd, so the bytes always end with
        // a line end.
        bytes += codepage::encode(line);
        bytes += lineEnd;
    }
    return bytes;
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, just as an empty file does.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opens and every byte is written; opening WriteOnly truncates an
    // existing file.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace zevfixture
