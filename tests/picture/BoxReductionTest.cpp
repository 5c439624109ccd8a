// A picture reduced as its rows come: block means, weighted by alpha, the
// same whether rows come in order or pass by pass.

#include "picture/BoxReduction.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds a picture to a reduction row by row, in 8-bit RGBA.
QImage reduceInOrder(const QImage &picture, QSize reduced)
{
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    BoxReduction reduction(picture.size(), reduced, picture.hasAlphaChannel());
    EXPECT_FALSE(reduction.isNull());
    for (int y = 0; y < rgba.height(); ++y)
        reduction.addRow(y, rgba.constScanLine(y), rgba.width());
    return reduction.finish();
}

} // namespace

TEST(BoxReduction, EachPixelIsTheMeanOfItsBlock)
{
    // 4 x 2 reduced to 2 x 1: each reduced pixel takes a 2 x 2 block.
    QImage picture(4, 2, QImage::Format_RGB32);
    const QRgb rows[2][4] = {{qRgb(0, 0, 0), qRgb(100, 0, 0), qRgb(10, 20, 30), qRgb(10, 20, 30)},
                             {qRgb(0, 0, 0), qRgb(100, 0, 1), qRgb(10, 20, 30), qRgb(11, 21, 31)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixel(x, y, rows[y][x]);
    const QImage reduced = reduceInOrder(picture, QSize(2, 1));
    ASSERT_EQ(reduced.size(), QSize(2, 1));
    EXPECT_EQ(reduced.format(), QImage::Format_RGB32);
    EXPECT_EQ(reduced.pixel(0, 0), qRgb(50, 0, 0));  // 0.25 of blue rounds to 0
    EXPECT_EQ(reduced.pixel(1, 0), qRgb(10, 20, 30));  // 10.25, 20.25, 30.25

    // A side that does not divide: 5 columns into 2 take 3 and 2.
    QImage five(5, 1, QImage::Format_RGB32);
    for (int x = 0; x < 5; ++x)
        five.setPixel(x, 0, qRgb(x * 30, 0, 0));
    const QImage two = reduceInOrder(five, QSize(2, 1));
    EXPECT_EQ(qRed(two.pixel(0, 0)), 30);  // (0 + 30 + 60) / 3
    EXPECT_EQ(qRed(two.pixel(1, 0)), 105);  // (90 + 120) / 2

    // Its own size: pixel for pixel.
    EXPECT_EQ(reduceInOrder(picture, picture.size()), picture);
}

TEST(BoxReduction, ColoursAreWeightedByTheirAlpha)
{
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(255, 0, 0, 255));
    picture.setPixel(1, 0, qRgba(0, 0, 255, 0));  // transparent: its colour does not count
    const QImage reduced = reduceInOrder(picture, QSize(1, 1));
    EXPECT_EQ(reduced.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(reduced.pixel(0, 0), qRgba(128, 0, 0, 128));  // premultiplied: half of the red
}

TEST(BoxReduction, RowsInAnyOrderGiveWhatRowsInOrderGive)
{
    QImage picture(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, (x * y) % 256));
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    const QSize reduced(10, 6);

    // Odd columns of every row from the bottom, then even columns from the top.
    BoxReduction anyOrder(picture.size(), reduced, false, true);
    std::vector<uchar> columns;
    for (int pass = 1; pass >= 0; --pass) {
        for (int i = 0; i < picture.height(); ++i) {
            const int y = pass == 1 ? picture.height() - 1 - i : i;
            columns.clear();
            for (int x = pass; x < picture.width(); x += 2)
                columns.insert(columns.end(), rgba.constScanLine(y) + x * 4, rgba.constScanLine(y) + x * 4 + 4);
            anyOrder.addRow(y, columns.data(), qint64(columns.size() / 4), pass, 2);
        }
    }
    EXPECT_EQ(anyOrder.finish(), reduceInOrder(picture, reduced));
}

TEST(BoxReduction, RefusesWhatItCannotHold)
{
    EXPECT_TRUE(BoxReduction(QSize(0, 5), QSize(1, 1), false).isNull());
    EXPECT_TRUE(BoxReduction(QSize(5, 5), QSize(0, 1), false).isNull());
    EXPECT_TRUE(BoxReduction(QSize(5, 5), QSize(6, 5), false).isNull());  // no enlarging
    // A block past what 32-bit sums hold.
    EXPECT_TRUE(BoxReduction(QSize(300, 300), QSize(1, 1), false).isNull());
    EXPECT_FALSE(BoxReduction(QSize(257, 257), QSize(1, 1), false).isNull());
}
