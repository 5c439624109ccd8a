#pragma once
// What the upload's writer and the report's save share of the ZEV test
// file's layout, so that an uploaded file and a saved one read alike.

#include <QString>

// The column heading line, between two rules of 136 "-".
QString ZevColumnHeading();

// A header line: the label padded to 14 characters, then the value, whose
// control characters (CR, LF, tab ...) become blanks so that no line ends
// early: every value starts at column 15.
QString ZevLabelledLine(const char *label, const QString &value);
