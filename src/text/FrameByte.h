#pragma once
// Reading a byte of a received reply or frame by its position.

#include <QByteArray>
#include <QtGlobal>

// The byte at `index` as 0-255; 0 for a position outside the array, so a
// reply that arrived short never reads past its end.
inline quint8 FrameByte(const QByteArray &bytes, qsizetype index)
{
    if (index < 0 || index >= bytes.size())
        return 0;
    return static_cast<quint8>(bytes[index]);
}
