#pragma once
// A report window's print command, and the lines that tell the user why a
// print failed, in their language, under the window's own "could not be
// printed" line.

#include "platform/ui/PagePrinting.h"

#include <QString>

#include <functional>

class QPagedPaintDevice;
class QWidget;

// What failed (the text of the result's language key), then where: the file
// the pages were to go to, or else printerName when given; then, for a file,
// the system's reason. Empty when nothing failed.
QString PrintFailureText(const platform::PrintResult &result, const QString &printerName = QString());

// The print command of a report window: the printer dialog over window (a
// cancel ends here: nothing printed, nothing said), then print(printer,
// copies); a failure is told in a message, the text of failedKey followed
// by PrintFailureText.
void PrintThroughDialog(QWidget *window, const QString &failedKey,
                        const std::function<platform::PrintResult(QPagedPaintDevice &, int copies)> &print);
