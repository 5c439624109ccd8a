// Pages of the printed ZEV report: page count, rows of each page, panels and
// the page label.

#include "zev/ZevPrintPages.h"

#include <gtest/gtest.h>

TEST(ZevPrintPages, PageCountFromTheTaps)
{
    const struct {
        int taps, pages;
    } cases[] = {
        {-1, 0}, {0, 0},  // nothing to print
        {1, 1},   {33, 1},  // up to a full page
        {34, 2},  {66, 2}, {67, 3},
        {121, 4}, {122, 4},  // every row of the report
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZevPrintPageCount(c.taps), c.pages) << c.taps << " taps";
}

TEST(ZevPrintPages, RowsPanelsAndLabelOfEachPage)
{
    const struct {
        int taps, page;
        int firstRow, rowCount;
        bool header;
        int dataTop;
        const char *label;
    } cases[] = {
        {1, 1, 0, 1, true, 4250, "Page 1 / 1"},
        {33, 1, 0, 33, true, 4250, "Page 1 / 1"},
        {34, 1, 0, 33, true, 4250, "Page 1 / 2"},
        {34, 2, 33, 1, false, 1050, "Page 2 / 2"},     // no header, table near the top
        {122, 3, 66, 33, false, 1050, "Page 3 / 4"},
        {122, 4, 99, 23, false, 1050, "Page 4 / 4"},   // taps 100 to 122
        {121, 4, 99, 22, false, 1050, "Page 4 / 4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.taps << " taps, page " << c.page);
        const ZevPrintPage p = ZevPrintPageLayout(c.page, c.taps);
        EXPECT_EQ(p.FirstRow, c.firstRow);
        EXPECT_EQ(p.RowCount, c.rowCount);
        EXPECT_EQ(p.Header, c.header);
        EXPECT_EQ(p.DataPanel, (TwipsRect{1250, c.dataTop, 9750, 10875}));
        EXPECT_EQ(p.HeaderPanel, (TwipsRect{1360, 150, 9300, 4065}));
        EXPECT_EQ(p.PageNumberPanel, (TwipsRect{5250, 12500, 1545, 465}));
        EXPECT_EQ(p.Label, QString::fromLatin1(c.label));
    }
}

TEST(ZevPrintPages, TheLastRowOfAFullPageStaysAboveThePageNumber)
{
    // Row 32 ends at 735 + 33 x 225 = 8160 in the table panel.
    const ZevTableLayout table = ArrangeZEVTable(ZevTableConstants::Page());
    const int lastRowBottom = table.cell(0, ZevPrintRowsPerPage - 1).bottom();
    EXPECT_EQ(lastRowBottom, 8160);
    for (int page : {1, 2}) {
        const ZevPrintPage p = ZevPrintPageLayout(page, 66);
        EXPECT_LE(p.DataPanel.Top + lastRowBottom, p.PageNumberPanel.Top);
    }
}
