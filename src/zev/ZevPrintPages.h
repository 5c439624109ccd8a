#pragma once
// The printed ZEV report, page by page: 33 tap rows a page, the header on
// the first page only, the table higher up on later pages, and the label
// "Page k / N" at the foot of each. Geometry is in twips, relative to the
// page's frame (which lies 570 twips left of and 180 twips above the
// printable area's corner).

#include "zev/ZevTableLayout.h"

#include <QString>

// Tap rows on one printed page.
inline constexpr int ZevPrintRowsPerPage = 33;
// Printable area of a page, inches.
inline constexpr double ZevPrintPageWidthInches = 8.5;
inline constexpr double ZevPrintPageHeightInches = 8.8;

// Pages a report of `taps` tap rows prints on: 33 taps give 1, 34 give 2,
// 122 give 4; no taps, no page.
int ZevPrintPageCount(int taps);

struct ZevPrintPage {
    int Number = 1;      // from 1
    int PageCount = 1;
    int FirstRow = 0;    // report row shown in the page's row 0
    int RowCount = 0;    // rows shown, from the page's row 0
    bool Header = true;  // the header panel is printed (first page only)
    TwipsRect HeaderPanel;
    TwipsRect DataPanel;
    TwipsRect PageNumberPanel;
    QString Label;       // "Page k / N"
};

// Page `number` (from 1) of a report of `taps` tap rows.
ZevPrintPage ZevPrintPageLayout(int number, int taps);
