#pragma once
// Takes a fuzz input apart from the front: single bytes, big-endian words and
// byte runs. Past the end every read gives zeros or an empty run, so a target
// never reads outside the input.

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace fuzz {

class FuzzInput
{
public:
    FuzzInput(const std::uint8_t *data, std::size_t size) : mData(data), mSize(size) {}

    std::size_t remaining() const { return mSize - mPos; }
    bool atEnd() const { return mPos >= mSize; }

    std::uint8_t byte()
    {
        return mPos < mSize ? mData[mPos++] : 0;
    }
    std::uint16_t word()
    {
        const std::uint16_t high = byte();
        return static_cast<std::uint16_t>(high << 8 | byte());
    }
    // The next count bytes (fewer when the input ends first).
    QByteArray bytes(std::size_t count)
    {
        count = std::min(count, remaining());
        QByteArray out(reinterpret_cast<const char *>(mData + mPos), static_cast<qsizetype>(count));
        mPos += count;
        return out;
    }
    QByteArray rest() { return bytes(remaining()); }

private:
    const std::uint8_t *mData;
    std::size_t mSize;
    std::size_t mPos = 0;
};

} // namespace fuzz
