/*
 * Stores received bytes in a fixed circular array. PutDataOnBuffer writes at the put index,
 * GetDataOnBuffer and PeekDataBuffer read from the get index, and both indices step through
 * next(), which wraps after the last slot.
 */
#include "device/link/ReceiveRing.h"


ReceiveRing::ReceiveRing() = default;

void ReceiveRing::flushPutIndexBuffer()
{
    mPutIndex = 0;
    mGetIndex = 0;
}

void ReceiveRing::PutDataOnBuffer(const QByteArray &data)
{
    for (char byte : data) {
        mBuffer[static_cast<size_t>(mPutIndex)] = byte;
        mPutIndex = next(mPutIndex);
    }
}

QByteArray ReceiveRing::GetDataOnBuffer(qint32 nbbyte)
{
    QByteArray result;
    if (nbbyte < 1)
        return result;
    result.resize(nbbyte);
    for (qint32 i = 0; i < nbbyte; ++i) {
        result[i] = mBuffer[static_cast<size_t>(mGetIndex)];
        mGetIndex = next(mGetIndex);
    }
    return result;
}

QByteArray ReceiveRing::PeekDataBuffer(qint32 nbbyte) const
{
    QByteArray result;
    if (nbbyte < 1)
        return result;
    result.resize(nbbyte);
    qint32 index = mGetIndex;
    for (qint32 i = 0; i < nbbyte; ++i) {
        result[i] = mBuffer[static_cast<size_t>(index)];
        index = next(index);
    }
    return result;
}

qint32 ReceiveRing::GetNumberOfNewByteInCircularBuffer() const
{
    // Adding Capacity keeps the left side non-negative after wrapping: put 3 and get 100000 give
    // (3 - 100000 + 100001) % 100001 = 4, the slots 100000, 0, 1 and 2.
    return (mPutIndex - mGetIndex + Capacity) % Capacity;
}
