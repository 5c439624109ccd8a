/*
 * Builds the column heading and the labelled header lines (label padded to 14 characters) that the
 * upload writer and the report's save both emit.
 */
#include "formats/zev/ZevTestFileLayout.h"

#include "formats/UploadFileJob.h"

QString ZevColumnHeading()
{
    return QStringLiteral(
        "             Tap         Winding          Resistance   Tap         Winding         Resistance   Current"
        "        Interval        Total    ");
}

QString ZevLabelledLine(const char *label, const QString &value)
{
    return LabelledLine(label, 14, value);
}
