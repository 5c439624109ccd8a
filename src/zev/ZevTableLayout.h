#pragma once
// Geometry of the ZEV report's tap table, worked out in twips: the two
// channel group headers, the eight column headers and the total-time header
// side by side from a fixed left edge, and every row of the nine columns
// stacked under its header at a fixed row height. Nothing depends on the
// loaded file. The screen and the printed page share the algorithm with
// constants of their own.

#include <QRect>

#include <array>

struct TwipsRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int right() const { return Left + Width; }
    int bottom() const { return Top + Height; }
    bool operator==(const TwipsRect &) const = default;
};

struct ZevTableConstants {
    int LeftEdge;
    int TapWidth;
    int WindingWidth;
    int ResistanceWidth;
    int CompensatedWidth;
    int TotalTimeWidth;
    int RowHeight;
    int Rows;
    int HeaderTop;           // top of the eight column headers
    int HeaderHeight;
    int GroupTop;            // top of the two group headers
    int GroupHeight;
    int TotalBorderTop;      // the total-time header's border box
    int TotalBorderHeight;
    int TotalCaptionHeight;  // its caption, centred vertically in the box

    static ZevTableConstants Screen();  // the report window, 122 rows
    static ZevTableConstants Page();    // the printed page, 33 rows
};

struct ZevTableLayout {
    static constexpr int Columns = 9;  // tap, winding, resistance, compensated (A, B), total time
    TwipsRect GroupA;
    TwipsRect GroupB;
    std::array<TwipsRect, 8> Headers;  // the eight channel column headers, left to right
    TwipsRect TotalTimeBorder;
    TwipsRect TotalTimeCaption;
    std::array<int, Columns> ColumnLeft{};
    std::array<int, Columns> ColumnWidth{};
    int Row0Top = 0;
    int RowHeight = 0;
    int Rows = 0;

    // Cell of a column (0 to 8) and row.
    TwipsRect cell(int column, int row) const
    {
        return {ColumnLeft[column], Row0Top + row * RowHeight, ColumnWidth[column], RowHeight};
    }
};

ZevTableLayout ArrangeZEVTable(const ZevTableConstants &c);

// The layout with its columns widened where their texts need more room than
// the constants give. needed: twips per column (0: nothing more). A column
// gets the larger of its width and what it needs, and a channel A column
// and its channel B twin get the same width, so that the two channels line
// up; the columns right of a widened one move along, headers with them, and
// each group header spans its four columns. Tops and heights do not change.
ZevTableLayout WidenZevColumns(const ZevTableLayout &layout,
                               const std::array<int, ZevTableLayout::Columns> &needed);

// A twips rectangle in pixels (pixels = twips x logical DPI / 1440). Edges
// are converted, not sizes, so that rectangles that abut in twips abut in
// pixels too.
QRect TwipsToPixelRect(const TwipsRect &r, int logicalDpi);
