#pragma once
// Screen geometry of the windows is worked out in twips (1440 to the inch)
// and converted to pixels at the end.

#include <cmath>

// pixels = twips x logical DPI / 1440, rounded to the nearest pixel.
inline int TwipsToPixels(double twips, int logicalDpi)
{
    return static_cast<int>(std::lround(twips * logicalDpi / 1440.0));
}

// twips = pixels x 1440 / logical DPI, rounded to the nearest twip.
inline int PixelsToTwips(int pixels, int logicalDpi)
{
    return static_cast<int>(std::lround(pixels * 1440.0 / logicalDpi));
}

// Half of a value rounded to the nearest integer, ties to the even one
// (4815 / 2 gives 2408, 4845 / 2 gives 2422).
inline long HalfRoundEven(long value)
{
    const long q = value / 2;
    const long r = value % 2;
    if (r == 0)
        return q;
    // value = 2q + r with r = +-1: the half lies exactly between q and q + r.
    const long other = q + r;
    return (q % 2 == 0) ? q : other;
}
