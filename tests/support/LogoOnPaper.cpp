/*
 * Builds a test logo with transparent and half-transparent parts, then finds its mark in a
 * rendered picture and counts the dark pixels around it. logoMarkIn gives the mark's bounding box,
 * and darkAroundLogoMark measures a band around that box. darkAroundPrintedLogo chains the two on
 * the first page of a PDF rendered through PdfPageImage. It searches only the left half and top
 * quarter of that page.
 */
#include "LogoOnPaper.h"

#include "PdfPageImage.h"

#include <cstdlib>

namespace pictures {

QImage transparentLogo(int width, int height)
{
    QImage logo(width, height, QImage::Format_ARGB32);
    logo.fill(qRgba(0, 0, 0, 0));
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(logo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The mark covers the middle fifth on each axis: for width 100, x runs from 40 to 59.
            if (x >= width * 2 / 5 && x < width * 3 / 5 && y >= height * 2 / 5 && y < height * 3 / 5)
                line[x] = LogoMarkColour;
            else if (y < height / 10)
                line[x] = qRgba(200, 0, 0, 128);
        }
    }
    return logo;
}

QRect logoMarkIn(const QImage &picture, const QRect &area)
{
    // A null area means the whole picture. Any other area is clipped to the picture, so pixel() is
    // only asked for points inside it.
    const QRect within = area.isNull() ? picture.rect() : area.intersected(picture.rect());
    QRect mark;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            const QRgb p = picture.pixel(x, y);
            // A pixel counts when each channel lies within 24 of the mark's colour, so a slightly
            // shifted colour still matches.
            if (std::abs(qRed(p) - qRed(LogoMarkColour)) <= 24 && std::abs(qGreen(p) - qGreen(LogoMarkColour)) <= 24 &&
                std::abs(qBlue(p) - qBlue(LogoMarkColour)) <= 24)
                mark |= QRect(x, y, 1, 1);
        }
    }
    return mark;
}

int darkAroundLogoMark(const QImage &picture, const QRect &mark)
{
    // The band reaches half the mark's size past each side: a 20 x 20 mark at (40, 40) gives (30,
    // 30) to (69, 69), clipped to the picture.
    const QRect band = mark.adjusted(-mark.width() / 2, -mark.height() / 2, mark.width() / 2, mark.height() / 2)
                           .intersected(picture.rect());
    // Two pixels around the mark are left out, so its own blended border is not counted as dark.
    const QRect edge = mark.adjusted(-2, -2, 2, 2);
    int dark = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (!edge.contains(x, y) && qGray(picture.pixel(x, y)) < 100)
                ++dark;
    return dark;
}

std::optional<int> darkAroundPrintedLogo(const QString &pdf)
{
    const QImage page = PdfPageImage(pdf, 1, 100);
    if (page.isNull())
        return std::nullopt;
    const QRect printed = logoMarkIn(page, QRect(0, 0, page.width() / 2, page.height() / 4));
    // -1 tells "no mark found" apart from a mark with zero dark pixels around it.
    return printed.isEmpty() ? -1 : darkAroundLogoMark(page, printed);
}

} // namespace pictures
