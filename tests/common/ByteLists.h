#pragma once
// Byte arrays as tests write them out: from hex digits, or from byte values.

#include <QByteArray>

#include <initializer_list>

inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}
