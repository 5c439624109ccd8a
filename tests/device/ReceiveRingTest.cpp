// Receive ring buffer: wrap at 100001 slots, peek, unread count, flush.

#include "ByteLists.h"
#include "device/link/ReceiveRing.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The ring is 100 kB: keep it off the stack.
std::unique_ptr<ReceiveRing> makeRing()
{
    return std::make_unique<ReceiveRing>();
}

} // namespace

TEST(ReceiveRing, PutThenGetInOrderAndCount)
{
    auto ring = makeRing();
    EXPECT_EQ(ring->GetNumberOfNewByteInCircularBuffer(), 0);
    ring->PutDataOnBuffer(bytes({0x47, 0x50, 0x6A, 0x05, 0x6F}));
    EXPECT_EQ(ring->GetNumberOfNewByteInCircularBuffer(), 5);
    EXPECT_EQ(ring->PeekDataBuffer(10).left(5), bytes({0x47, 0x50, 0x6A, 0x05, 0x6F}));
    EXPECT_EQ(ring->PeekDataBuffer(10), ring->PeekDataBuffer(10));
    EXPECT_EQ(ring->GetNumberOfNewByteInCircularBuffer(), 5);
    EXPECT_EQ(ring->GetDataOnBuffer(2), bytes({0x47, 0x50}));
    EXPECT_EQ(ring->GetNumberOfNewByteInCircularBuffer(), 3);
    EXPECT_EQ(ring->GetDataOnBuffer(3), bytes({0x6A, 0x05, 0x6F}));
    EXPECT_EQ(ring->GetNumberOfNewByteInCircularBuffer(), 0);
}

TEST(ReceiveRing, WrapsAfterSlot100000)
{
    auto ring = makeRing();
    ASSERT_EQ(ReceiveRing::Capacity, 100001);
    QByteArray fill(100001, 'a');
    fill[100000] = 'z';
    ring->PutDataOnBuffer(fill);
    EXPECT_EQ(ring->putIndex(), 0);                       // back at slot 0
    EXPECT_EQ(ring->GetNumberOfNewByteInCircularBuffer(), 0);  // a full turn reads as empty
    ring->PutDataOnBuffer(bytes({'b'}));                  // lands in slot 0
    EXPECT_EQ(ring->putIndex(), 1);
    EXPECT_EQ(ring->PeekDataBuffer(1), bytes({'b'}));
}

TEST(ReceiveRing, ReadAcrossTheEnd)
{
    auto ring = makeRing();
    // Move both indices to slot 100000, then put 6 bytes: 1 at the end, 5 from slot 0.
    ring->PutDataOnBuffer(QByteArray(100000, 'x'));
    ring->GetDataOnBuffer(100000);
    ASSERT_EQ(ring->getIndex(), 100000);
    ring->PutDataOnBuffer(bytes({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ring->putIndex(), 5);
    EXPECT_EQ(ring->GetNumberOfNewByteInCircularBuffer(), 6);
    EXPECT_EQ(ring->PeekDataBuffer(6), bytes({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ring->GetDataOnBuffer(6), bytes({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ring->getIndex(), 5);
}

TEST(ReceiveRing, OverReadReturnsOldSlotsAndFlushKeepsBytes)
{
    auto ring = makeRing();
    ring->PutDataOnBuffer(bytes({9, 8, 7}));
    ring->flushPutIndexBuffer();
    EXPECT_EQ(ring->putIndex(), 0);
    EXPECT_EQ(ring->getIndex(), 0);
    EXPECT_EQ(ring->GetNumberOfNewByteInCircularBuffer(), 0);
    ring->PutDataOnBuffer(bytes({1}));
    // Asking for more than is unread gives the older slot contents and zeros.
    EXPECT_EQ(ring->GetDataOnBuffer(4), bytes({1, 8, 7, 0}));
    EXPECT_EQ(ring->getIndex(), 4);
    EXPECT_TRUE(ring->GetDataOnBuffer(0).isEmpty());
}
