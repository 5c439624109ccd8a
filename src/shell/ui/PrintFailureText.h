#pragma once
// The lines that tell the user why a print failed, in their language, for
// the report windows to put under their own "could not be printed" line.

#include "platform/ui/PagePrinting.h"

#include <QString>

// What failed (the text of the result's language key), then where: the file
// the pages were to go to, or else printerName when given; then, for a file,
// the system's reason. Empty when nothing failed.
QString PrintFailureText(const platform::PrintResult &result, const QString &printerName = QString());
