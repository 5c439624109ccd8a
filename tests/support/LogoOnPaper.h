#pragma once
// A company logo with transparency, as the logo tests import it, and what
// shows of it in a picture of a window or a printed page.

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>

#include <optional>

namespace pictures {

// The colour of the logo's mark.
inline constexpr QRgb LogoMarkColour = 0xFF143CC8;  // 20, 60, 200

// A logo on a transparent background, as most programs store one: fully
// transparent black around an opaque mark of LogoMarkColour in its middle
// fifth, a band of half-transparent red (200, 0, 0) along its top tenth.
QImage transparentLogo(int width, int height);

// The smallest rectangle of the pixels of the mark's colour within `area`
// of the picture (the whole picture when `area` is null); empty when there
// are none.
QRect logoMarkIn(const QImage &picture, const QRect &area = QRect());

// The dark pixels of the logo around its mark (a band half as wide and high
// as the mark on each side, the mark's own edge left out): none when the
// logo lies on white paper, all of them when its transparency turned black.
int darkAroundLogoMark(const QImage &picture, const QRect &mark);

// darkAroundLogoMark of the logo printed beside the title, in the top left
// of the first page of a PDF file; -1 when no mark is there. Nothing when the
// page cannot be rendered (pdftoppm not installed).
std::optional<int> darkAroundPrintedLogo(const QString &pdf);

} // namespace pictures
