#pragma once
// Products and sums of sizes that stay at the largest number rather than
// overflow: a picture's header may claim anything.

#include <QtGlobal>

#include <limits>

inline constexpr qint64 SaturatedBytes = std::numeric_limits<qint64>::max();

inline qint64 timesSat(qint64 a, qint64 b)
{
    qint64 product = 0;
    return __builtin_mul_overflow(a, b, &product) ? SaturatedBytes : product;
}

inline qint64 plusSat(qint64 a, qint64 b)
{
    qint64 sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? SaturatedBytes : sum;
}
