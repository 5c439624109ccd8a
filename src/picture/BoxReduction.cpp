/*
 * Reduces a picture as its rows arrive, each reduced pixel being the alpha-weighted mean of the
 * source pixels that map to it. addRow adds a row into its band's sums. In order, one band is held
 * and writeRow writes it at the band's last row; in any order, every band is held until finish.
 * finish hands the image over once and leaves the object null.
 */
#include "picture/BoxReduction.h"

#include <algorithm>
#include <new>

BoxReduction::BoxReduction(QSize picture, QSize reduced, bool alpha, bool rowsInAnyOrder)
    : m_width(picture.width())
    , m_height(picture.height())
    , m_outWidth(reduced.width())
    , m_outHeight(reduced.height())
    , m_anyOrder(rowsInAnyOrder)
{
    if (m_width <= 0 || m_height <= 0 || m_outWidth <= 0 || m_outHeight <= 0 || m_outWidth > m_width ||
        m_outHeight > m_height)
        return;
    // The largest block is the ceiling of the ratio: 10 columns into 3 gives 4.
    const qint64 blockWidth = (m_width + m_outWidth - 1) / m_outWidth;
    const qint64 blockHeight = (m_height + m_outHeight - 1) / m_outHeight;
    // Dividing instead of multiplying keeps this check from overflowing; a bigger block could
    // overflow the 32-bit sums.
    if (blockWidth > BoxReductionMaxBlock / blockHeight)
        return;
    try {
        m_sums.assign(size_t(m_outWidth) * size_t(m_anyOrder ? m_outHeight : 1) * 4, 0);
        m_across.assign(size_t(m_outWidth), 0);
        m_down.assign(size_t(m_outHeight), 0);
    } catch (const std::bad_alloc &) {
        return;
    }
    // Column x goes to reduced column x*outWidth/width, so 10 columns into 3 are counted 4, 3, 3.
    for (qint64 x = 0; x < m_width; ++x)
        ++m_across[size_t(x * m_outWidth / m_width)];
    for (qint64 y = 0; y < m_height; ++y)
        ++m_down[size_t(y * m_outHeight / m_height)];
    m_image = QImage(reduced, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

void BoxReduction::addRow(qint64 y, const uchar *rgba, qint64 pixels, qint64 firstColumn, qint64 step)
{
    if (isNull() || y < 0 || y >= m_height)
        return;
    const qint64 band = y * m_outHeight / m_height;
    quint32 *sums = m_sums.data() + (m_anyOrder ? size_t(band) * size_t(m_outWidth) * 4 : 0);
    for (qint64 i = 0, x = firstColumn; i < pixels && x < m_width; ++i, x += step, rgba += 4) {
        quint32 *sum = sums + size_t(x * m_outWidth / m_width) * 4;
        sum[0] += quint32(rgba[0]) * rgba[3];
        sum[1] += quint32(rgba[1]) * rgba[3];
        sum[2] += quint32(rgba[2]) * rgba[3];
        sum[3] += rgba[3];
    }
    if (m_anyOrder)
        return;
    // In order: the band is whole at its last row.
    if (y + 1 < m_height && (y + 1) * m_outHeight / m_height == band)
        return;
    writeRow(band, sums);
    std::fill(m_sums.begin(), m_sums.end(), 0);
}

void BoxReduction::writeRow(qint64 reducedRow, const quint32 *sums)
{
    auto *out = reinterpret_cast<QRgb *>(m_image.scanLine(int(reducedRow)));
    const quint32 rows = m_down[size_t(reducedRow)];
    for (size_t ox = 0; ox < m_across.size(); ++ox) {
        const quint32 *sum = sums + ox * 4;
        // The block's actual pixel count, so smaller edge blocks still average correctly.
        const quint64 count = quint64(m_across[ox]) * rows;
        const auto mean = [count](quint64 total, quint64 scale) {
            // Rounds to nearest; colour sums are divided by 255 times the count, which gives
            // premultiplied colour.
            return int((total + count * scale / 2) / (count * scale));
        };
        out[ox] = qRgba(mean(sum[0], 255), mean(sum[1], 255), mean(sum[2], 255), mean(sum[3], 1));
    }
}

QImage BoxReduction::finish()
{
    if (isNull())
        return QImage();
    if (m_anyOrder)
        for (qint64 band = 0; band < m_outHeight; ++band)
            writeRow(band, m_sums.data() + size_t(band) * size_t(m_outWidth) * 4);
    QImage image = m_image;
    // A null image makes later addRow or finish calls do nothing.
    m_image = QImage();
    return image;
}
