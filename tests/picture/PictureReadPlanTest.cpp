// How a picture of a known shape is read within the bound: at its own size,
// reduced, or refused before anything is decoded.

#include "picture/PictureReadPlan.h"

#include <gtest/gtest.h>

#include <limits>

TEST(PictureReadPlan, ByThePicturesShape)
{
    using D = PictureDecoder;
    using V = PictureReadVerdict;
    // With sides of Max every pixel and byte product overflows int. The bitmap case expects bytes
    // to stop at the qint64 maximum rather than wrap.
    constexpr int Max = std::numeric_limits<int>::max();
    // A reduced picture of 2048 x 1536: its pixels and the sums of one row.
    constexpr qint64 reduced2048x1536 = 2048 * 1536 * 4 + 2048 * 16;
    // Worked: the reduced 2048 x 1536 picture costs 2048*1536*4 = 12582912 bytes of pixels plus
    // 2048*16 = 32768 for one row of sums. A decoded source row adds 64 bytes a pixel of its
    // width, so 8000 x 6000 at 3/8 (3000 wide) expects 12615680 + 192000.
    struct Case {
        const char *name;
        PictureShape shape;
        V verdict;
        QSize scaledSize;  // invalid: own size
        // -1 skips the byte check, which is used where the verdict alone matters.
        qint64 bytes;      // -1: not checked
        // The JPEG cases fit the smallest n whose scaled longer side still reaches 2048. 8000 at
        // 2/8 gives 2000, too few, so 3; 16000 at 1/8 gives 2000, so 2; 16384 at 1/8 gives exactly
        // 2048, so 1. Other decoders keep 8.
        int eighths;       // the decoder's n/8
    } const cases[] = {
        {"size unknown: the reader decides", {QSize(), 32, D::Whole, 0}, V::Read, QSize(), 0, 8},
        {"2000 x 1000 stays at its own size", {QSize(2000, 1000), 32, D::Whole, 0}, V::Read, QSize(), 8000000, 8},
        {"2048 on the longer side stays", {QSize(1000, 2048), 32, D::Whole, 0}, V::Read, QSize(), 8192000, 8},
        {"8000 x 6000 JPEG decoded at 3/8 row by row, then reduced", {QSize(8000, 6000), 32, D::Eighths, 0}, V::Read,
         QSize(2048, 1536), reduced2048x1536 + 3000 * 64, 3},
        {"8000 x 6000 progressive JPEG (4:2:0): its coefficients held whole",
         {QSize(8000, 6000), 32, D::Eighths, 144000000}, V::Read, QSize(2048, 1536),
         144000000 + reduced2048x1536 + 3000 * 64, 3},
        {"8000 x 6000 progressive JPEG (4:4:4): its coefficients pass the bound",
         {QSize(8000, 6000), 32, D::Eighths, 8000LL * 6000 * 3 * 2}, V::TooLarge, QSize(), -1, 8},
        {"16000 x 12000 JPEG decoded at 2/8", {QSize(16000, 12000), 32, D::Eighths, 0}, V::Read, QSize(2048, 1536),
         reduced2048x1536 + 4000 * 64, 2},
        {"16384 x 2100 JPEG decoded at 1/8", {QSize(16384, 2100), 32, D::Eighths, 0}, V::Read, QSize(2048, 262),
         2048 * 262 * 4 + 2048 * 16 + 2048 * 64, 1},
        {"8000 x 6000 PNG read row by row", {QSize(8000, 6000), 32, D::RowByRow, 0}, V::Read, QSize(2048, 1536),
         reduced2048x1536 + 8000 * 64, 8},
        {"10000 x 5000 keeps its aspect", {QSize(10000, 5000), 32, D::RowByRow, 0}, V::Read, QSize(2048, 1024), -1, 8},
        {"8000 x 6000 interlaced PNG: the sums of every reduced row held",
         {QSize(8000, 6000), 32, D::RowByRow, 2048 * 1536 * 16}, V::Read, QSize(2048, 1536),
         2048 * 1536 * 16 + reduced2048x1536 + 8000 * 64, 8},
        {"6000 x 4000 bitmap decoded whole, then reduced row by row", {QSize(6000, 4000), 32, D::Whole, 0}, V::Read,
         QSize(2048, 1365), 6000 * 4000 * 4 + 2048 * 1365 * 4 + 2048 * 16 + 6000 * 64, 8},
        {"6000 x 6000 8-bit bitmap: no 32-bit copy of it", {QSize(6000, 6000), 8, D::Whole, 0}, V::Read,
         QSize(2048, 2048), 6000 * 6000 + 2048 * 2048 * 4 + 2048 * 16 + 6000 * 64, 8},
        {"6500 x 6500 32-bit bitmap: past the room left for decoding", {QSize(6500, 6500), 32, D::Whole, 0},
         V::TooLarge, QSize(), -1, 8},
        {"16384 x 16384 8-bit bitmap", {QSize(16384, 16384), 8, D::Whole, 0}, V::TooLarge, QSize(), -1, 8},
        {"a line of 50331655 x 5 is unusable", {QSize(50331655, 5), 32, D::Whole, 0}, V::Unusable, QSize(), -1, 8},
        {"72 x 1: one pixel high in the square", {QSize(72, 1), 32, D::Whole, 0}, V::Read, QSize(), 288, 8},
        {"73 x 1: below a pixel", {QSize(73, 1), 32, D::Whole, 0}, V::Unusable, QSize(), -1, 8},
        {"2 x 145: below a pixel", {QSize(2, 145), 32, D::Whole, 0}, V::Unusable, QSize(), -1, 8},
        {"16384 x 16384 PNG read row by row", {QSize(16384, 16384), 64, D::RowByRow, 0}, V::Read, QSize(2048, 2048),
         2048 * 2048 * 4 + 2048 * 16 + 16384 * 64, 8},
        {"16385 x 16384 PNG: more pixels than a read takes", {QSize(16385, 16384), 32, D::RowByRow, 0}, V::TooLarge,
         QSize(), -1, 8},
        {"2147483647 square bitmap: too large, without overflow", {QSize(Max, Max), 32, D::Whole, 0}, V::TooLarge,
         QSize(), std::numeric_limits<qint64>::max(), 8},
        {"2147483647 square JPEG", {QSize(Max, Max), 32, D::Eighths, 0}, V::TooLarge, QSize(), -1, 8},
        {"2147483647 x 29826162 JPEG, the longest that may make a logo",
         {QSize(Max, 29826162), 32, D::Eighths, std::numeric_limits<qint64>::max()}, V::TooLarge, QSize(), -1, 8},
    };
    for (const Case &c : cases) {
        const PictureReadPlan plan = PlanPictureRead(c.shape);
        EXPECT_EQ(plan.verdict, c.verdict) << c.name;
        if (c.bytes >= 0) {
            EXPECT_EQ(plan.bytes, c.bytes) << c.name;
        }
        // Scaled size, eighths and the bound are only checked for a plan that reads.
        if (c.verdict != V::Read)
            continue;
        EXPECT_EQ(plan.scaledSize, c.scaledSize) << c.name;
        EXPECT_EQ(plan.eighths, c.eighths) << c.name;
        // Every read plan must leave the reader's own bytes free, including the 6000 x 4000 bitmap
        // at 107598848 bytes. The 6500 x 6500 bitmap, at 169000000 bytes of pixels alone, is
        // refused.
        EXPECT_LE(plan.bytes, PictureReadBoundBytes - PictureReaderOwnBytes) << c.name;
    }
    // The request's own limits.
    const PictureReadRequest small{100, 4};
    // A request of longer side 100 and ratio 4 reduces 400 x 100 to 100 x 25. At 401 x 100 the
    // ratio passes 4, so the picture is unusable.
    EXPECT_EQ(PlanPictureRead({QSize(400, 100), 32, D::Whole, 0}, small).scaledSize, QSize(100, 25));
    EXPECT_EQ(PlanPictureRead({QSize(401, 100), 32, D::Whole, 0}, small).verdict, V::Unusable);
    // PictureReadBoundMb is in mebibytes: shifted left by 20 it must equal the byte bound.
    EXPECT_EQ(qint64(PictureReadBoundMb) << 20, PictureReadBoundBytes);
}

// The time of a read follows its pixels: 2 s and 200 ns a pixel of
// processor time, and on the clock 30 s and twice that.
TEST(PictureReadPlan, TimesFollowThePixels)
{
    // Worked: cpu is 2000 ms plus 200 ns a pixel, and wall is 30000 plus twice cpu. 8000 x 6000 is
    // 48000000 pixels, or 9600 ms, so cpu is 11600 and wall is 30000 + 23200 = 53200.
    const struct {
        QSize size;
        int cpuMs;
        int wallMs;
    } cases[] = {
        {QSize(1, 1), 2000, 34000},
        {QSize(300, 200), 2012, 34024},
        {QSize(8000, 6000), 11600, 53200},
        {QSize(12000, 9000), 23600, 77200},
        {QSize(16384, 16384), 55687, 141374},
        {QSize(), 55687, 141374},              // unknown: as the most pixels
        {QSize(16385, 16384), 55687, 141374},  // more is refused by its plan
        {QSize(2147483647, 2147483647), 55687, 141374},
    };
    // Sizes past 16384 x 16384, and an unknown size, all take that size's times: 268435456 pixels
    // add 53687 ms.
    for (const auto &c : cases) {
        const PictureReadTimes times = PictureReadTimesFor(c.size);
        EXPECT_EQ(times.cpuMs, c.cpuMs) << c.size.width() << " x " << c.size.height();
        EXPECT_EQ(times.wallMs, c.wallMs) << c.size.width() << " x " << c.size.height();
    }
}
