/*
 * Lays out the tap table in twips from a set of constants, widens its columns for measured text,
 * and converts rectangles to pixels. ArrangeZEVTable places the eight channel columns and then the
 * total-time column left to right from LeftEdge. WidenZevColumns takes such a layout and re-places
 * every left edge, column header, group header and total-time box from the new widths.
 */
#include "zev/ZevTableLayout.h"

#include "platform/Twips.h"

#include <algorithm>

ZevTableConstants ZevTableConstants::Screen()
{
    // The values are assigned to the fields in declaration order, so they must follow
    // ZevTableConstants field by field. On screen a group is 585 + 1025 + 975 + 1455 = 4040 twips
    // wide.
    return {1000, 585, 1025, 975, 1455, 765, 315, 122, 4380, 495, 4080, 315, 4080, 795, 165};
}

ZevTableConstants ZevTableConstants::Page()
{
    return {570, 590, 1030, 970, 1460, 770, 225, 33, 300, 435, 0, 315, 0, 735, 165};
}

ZevTableLayout ArrangeZEVTable(const ZevTableConstants &c)
{
    ZevTableLayout t;
    // A group header is as wide as its four columns, so GroupB begins where column 4 does: 1000 +
    // 4040 = 5040 on screen.
    const int group = c.TapWidth + c.WindingWidth + c.ResistanceWidth + c.CompensatedWidth;
    t.GroupA = {c.LeftEdge, c.GroupTop, group, c.GroupHeight};
    t.GroupB = {t.GroupA.right(), c.GroupTop, group, c.GroupHeight};
    const int widths[8] = {c.TapWidth, c.WindingWidth, c.ResistanceWidth, c.CompensatedWidth,
                           c.TapWidth, c.WindingWidth, c.ResistanceWidth, c.CompensatedWidth};
    int left = c.LeftEdge;
    for (int k = 0; k < 8; ++k) {
        t.Headers[k] = {left, c.HeaderTop, widths[k], c.HeaderHeight};
        t.ColumnLeft[k] = left;
        t.ColumnWidth[k] = widths[k];
        left += widths[k];
    }
    // After the loop, left lies past column 7, so on screen the total-time column starts at 1000 +
    // 2 × 4040 = 9080.
    t.TotalTimeBorder = {left, c.TotalBorderTop, c.TotalTimeWidth, c.TotalBorderHeight};
    // Caption centred in its box: 4080 + (795 - 165) / 2 on the screen.
    t.TotalTimeCaption = {left, c.TotalBorderTop + (c.TotalBorderHeight - c.TotalCaptionHeight) / 2,
                          c.TotalTimeWidth, c.TotalCaptionHeight};
    t.ColumnLeft[8] = left;
    t.ColumnWidth[8] = c.TotalTimeWidth;
    // Rows start right under the column headers: 4380 + 495 = 4875 on screen.
    t.Row0Top = c.HeaderTop + c.HeaderHeight;
    t.RowHeight = c.RowHeight;
    t.Rows = c.Rows;
    return t;
}

ZevTableLayout WidenZevColumns(const ZevTableLayout &layout, const std::array<int, ZevTableLayout::Columns> &needed)
{
    ZevTableLayout t = layout;
    // Columns k and k + 4 are the same column of channels A and B, so both get the largest of the
    // two widths and the two needs. On screen, needed[2] = 1200 with no larger need for column 6
    // makes both resistance columns 1200 and each group 4265.
    for (int k = 0; k < 4; ++k) {
        const int width = std::max({layout.ColumnWidth[k], layout.ColumnWidth[k + 4], needed[k], needed[k + 4]});
        t.ColumnWidth[k] = t.ColumnWidth[k + 4] = width;
    }
    t.ColumnWidth[8] = std::max(layout.ColumnWidth[8], needed[8]);
    // The left edges are rebuilt in one pass from column 0, so every column right of a widened one
    // moves. In that example the total-time column starts at 1000 + 2 × 4265 = 9530.
    int left = layout.ColumnLeft[0];
    for (int k = 0; k < ZevTableLayout::Columns; ++k) {
        t.ColumnLeft[k] = left;
        left += t.ColumnWidth[k];
    }
    for (int k = 0; k < 8; ++k) {
        t.Headers[k].Left = t.ColumnLeft[k];
        t.Headers[k].Width = t.ColumnWidth[k];
    }
    t.GroupA.Left = t.ColumnLeft[0];
    t.GroupA.Width = t.ColumnLeft[4] - t.ColumnLeft[0];
    t.GroupB.Left = t.ColumnLeft[4];
    t.GroupB.Width = t.ColumnLeft[8] - t.ColumnLeft[4];
    for (TwipsRect *total : {&t.TotalTimeBorder, &t.TotalTimeCaption}) {
        total->Left = t.ColumnLeft[8];
        total->Width = t.ColumnWidth[8];
    }
    return t;
}

QRect TwipsToPixelRect(const TwipsRect &r, int logicalDpi)
{
    const int left = TwipsToPixels(r.Left, logicalDpi);
    const int top = TwipsToPixels(r.Top, logicalDpi);
    const int right = TwipsToPixels(r.right(), logicalDpi);
    const int bottom = TwipsToPixels(r.bottom(), logicalDpi);
    return QRect(left, top, right - left, bottom - top);
}
