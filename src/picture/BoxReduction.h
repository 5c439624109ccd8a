#pragma once
// A picture reduced as its rows come: each pixel of the reduced picture is
// the mean of the block of the picture it covers, its colours weighted by
// their alpha. Rows are 8-bit RGBA (red, green, blue, alpha bytes); only a
// reduced row's sums are held, or every reduced row's when rows come in any
// order (an interlaced picture's passes).
//
// A reduced pixel's sums are 32 bits: a block may hold at most
// BoxReductionMaxBlock pixels of the picture.

#include <QImage>
#include <QSize>
#include <QtGlobal>

#include <vector>

inline constexpr qint64 BoxReductionMaxBlock = 66051;  // 255 x 255 x 66051 < 2^32

class BoxReduction
{
public:
    // Null (isNull) when the sizes are empty, a block would pass
    // BoxReductionMaxBlock, or memory was not found.
    BoxReduction(QSize picture, QSize reduced, bool alpha, bool rowsInAnyOrder = false);

    bool isNull() const { return m_image.isNull(); }

    // Adds `pixels` pixels of row y of the picture, at columns firstColumn,
    // firstColumn + step, ... In order, every row from the first to the last
    // comes once; in any order, every pixel comes once.
    void addRow(qint64 y, const uchar *rgba, qint64 pixels, qint64 firstColumn = 0, qint64 step = 1);

    // The reduced picture: RGB32, or ARGB32_Premultiplied with alpha. Call
    // once every row has come.
    QImage finish();

private:
    void writeRow(qint64 reducedRow, const quint32 *sums);

    qint64 m_width;
    qint64 m_height;
    qint64 m_outWidth;
    qint64 m_outHeight;
    bool m_anyOrder;
    std::vector<quint32> m_sums;   // per reduced pixel of a row (every row in any order): red, green
                                   // and blue times alpha, alpha
    std::vector<quint32> m_across; // per reduced column: how many of the picture's columns it takes
    std::vector<quint32> m_down;   // per reduced row: how many of the picture's rows it takes
    QImage m_image;
};
