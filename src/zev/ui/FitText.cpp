/*
 * Shrinks a label's font in half-point steps until its text fits the label, measuring with font
 * metrics instead of drawing. The first try is the largest size. When that fails, a starting size
 * is estimated from the room the text needs on one line, and the size steps down from there. It
 * stops at the smallest size even when the text still overflows.
 */
#include "zev/ui/FitText.h"

#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

namespace {

// The 100000 height is a ceiling no text reaches, so the result is only what the text needs at
// that width.
QSizeF needed(const QFont &font, double width, int flags, const QString &text)
{
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 100000), flags, text).size();
}

} // namespace

void FitLabelFont(QLabel *label, double largestPointSize, double smallestPointSize)
{
    QFont font = label->font();
    // Subtracts margin and frame on both sides plus 2 spare pixels. The room is at least 1 pixel.
    const int margin = 2 * label->margin() + 2 * label->frameWidth() + 2;
    const double roomW = std::max(1, label->width() - margin);
    const double roomH = std::max(1, label->height() - margin);
    const int flags = label->wordWrap() ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine);
    const auto fits = [&](double size) {
        font.setPointSizeF(size);
        const QSizeF need = needed(font, roomW, flags, label->text());
        return need.width() <= roomW && need.height() <= roomH;
    };
    // Each size tried costs a font of its own: start near the size that fits
    // (from the room the text needs at the largest size), then step down.
    double size = largestPointSize;
    if (!fits(size)) {
        const QSizeF need = needed(font, 100000, Qt::TextSingleLine, label->text());
        // Text area grows with the square of the size, hence the root when wrapping. Example: room
        // 200x40, one line needs 800x20 at 10 pt; sqrt(8000/16000) = 0.707 gives 7.57, rounded
        // down to half points: 7.5.
        const double lineRatio = label->wordWrap() ? std::sqrt(roomW * roomH / (need.width() * need.height()))
                                                   : roomW / need.width();
        size = std::floor(std::min(largestPointSize, largestPointSize * lineRatio + 0.5) * 2) / 2;
        while (size > smallestPointSize && !fits(size))
            size -= 0.5;
        // The loop can step below the smallest size, so it is clamped back.
        size = std::max(size, smallestPointSize);
    }
    font.setPointSizeF(size);
    if (label->font() != font)
        label->setFont(font);
}
