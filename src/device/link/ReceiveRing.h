#pragma once
// Receive ring buffer of the instrument link: a fixed array of 100001 bytes
// with a put index (next free slot) and a get index (oldest unread byte).
// The receive event appends to it; the upload reads it once per tick.
// There is deliberately no overrun or underrun test: readers flush it before
// every request and no instrument reply comes near its size.

#include <QByteArray>
#include <QtGlobal>

#include <array>

class ReceiveRing
{
public:
    static constexpr qint32 Capacity = 100001;   // slots 0 to 100000
    static constexpr qint32 LastSlot = Capacity - 1;

    ReceiveRing();

    // Both indices back to 0; the bytes themselves stay where they are.
    void flushPutIndexBuffer();
    // Appends every byte of data at the put index, wrapping after slot 100000.
    void PutDataOnBuffer(const QByteArray &data);
    // Takes nbbyte bytes from the get index and advances it (nbbyte >= 1;
    // a smaller count gives an empty array and moves nothing).
    QByteArray GetDataOnBuffer(qint32 nbbyte);
    // The same bytes as GetDataOnBuffer, leaving the get index where it is.
    QByteArray PeekDataBuffer(qint32 nbbyte) const;
    // Unread bytes: (put - get) modulo 100001, 0 to 100000.
    qint32 GetNumberOfNewByteInCircularBuffer() const;

    // For tests and traces.
    qint32 putIndex() const { return mPutIndex; }
    qint32 getIndex() const { return mGetIndex; }

private:
    static qint32 next(qint32 index) { return index == LastSlot ? 0 : index + 1; }

    std::array<char, Capacity> mBuffer{};
    qint32 mPutIndex = 0;
    qint32 mGetIndex = 0;
};
