/*
 * Works out how many pages a tap count needs and, for one page, which rows it prints and where its
 * panels lie.
 */
#include "zev/ZevPrintPages.h"

#include <algorithm>

namespace {

// Panels of the page frame: header, table, page number.
constexpr int kHeaderLeft = 1360, kHeaderWidth = 9300, kHeaderHeight = 4065, kHeaderTop = 150;
constexpr int kDataLeft = 1250, kDataWidth = 9750, kDataHeight = 10875;
constexpr int kDataTopFirst = 4250, kDataTopLater = 1050;
constexpr int kNumberLeft = 5250, kNumberTop = 12500, kNumberWidth = 1545, kNumberHeight = 465;

} // namespace

int ZevPrintPageCount(int taps)
{
    if (taps <= 0)
        return 0;
    // Rounds up: 34 taps give (34 + 32) / 33 = 2 pages.
    return (taps + ZevPrintRowsPerPage - 1) / ZevPrintRowsPerPage;
}

ZevPrintPage ZevPrintPageLayout(int number, int taps)
{
    ZevPrintPage page;
    page.Number = number;
    page.PageCount = ZevPrintPageCount(taps);
    page.FirstRow = (number - 1) * ZevPrintRowsPerPage;
    // Page 2 of 34 taps starts at row 33 and shows 34 - 33 = 1 row. A page past the last shows 0
    // rows, not a negative count.
    page.RowCount = std::clamp(taps - page.FirstRow, 0, ZevPrintRowsPerPage);
    page.Header = number == 1;
    page.HeaderPanel = {kHeaderLeft, kHeaderTop, kHeaderWidth, kHeaderHeight};
    // Only the data panel's top depends on the page number; the other panels are the same on every
    // page.
    page.DataPanel = {kDataLeft, page.Header ? kDataTopFirst : kDataTopLater, kDataWidth, kDataHeight};
    page.PageNumberPanel = {kNumberLeft, kNumberTop, kNumberWidth, kNumberHeight};
    page.Label = QStringLiteral("Page %1 / %2").arg(number).arg(page.PageCount);
    return page;
}
