// The receive ring buffer fed and read in random chunks, as the receive
// event and the upload's ticks do, checked against a plain queue. Each
// operation is one byte of the input (taken modulo 8), followed by its size:
//   0, 5 put a chunk of the next bytes   1, 6 take   2, 7 peek   3 flush
//   4 put a large block (up to 70000 bytes of a running pattern)
// The ring has no overrun test by design: once more than its 100000 unread
// bytes were put, only the counts and the absence of a fault are checked
// until the next flush.

#include "FuzzInput.h"
#include "FuzzTargets.h"

#include "device/link/ReceiveRing.h"

#include <cstring>
#include <memory>

namespace fuzz {

namespace {

// The bytes put and not yet taken, in order.
class Queue
{
public:
    qsizetype size() const { return mBytes.size() - mHead; }
    const char *front() const { return mBytes.constData() + mHead; }
    void append(const QByteArray &bytes) { mBytes += bytes; }
    void drop(qsizetype count)
    {
        mHead += count;
        if (mHead > 1 << 20) {
            mBytes.remove(0, mHead);
            mHead = 0;
        }
    }
    void clear()
    {
        mBytes.clear();
        mHead = 0;
    }

private:
    QByteArray mBytes;
    qsizetype mHead = 0;
};

// A running byte pattern for the large blocks.
QByteArray patternBlock(std::uint16_t size, int start)
{
    static const QByteArray pattern = [] {
        QByteArray p(70000 + 256, '\0');
        for (qsizetype i = 0; i < p.size(); ++i)
            p[i] = static_cast<char>(i * 7 + i / 256);
        return p;
    }();
    return pattern.mid(start % 256, size % 70001);
}

} // namespace

int FuzzReceiveRing(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    static auto ring = std::make_unique<ReceiveRing>();
    ring->flushPutIndexBuffer();
    Queue model;
    bool overrun = false;
    int operations = 0;

    while (!in.atEnd() && ++operations < 4000) {
        const std::uint8_t op = static_cast<std::uint8_t>(in.byte() % 8) % 5;
        switch (op) {
        case 0:
        case 4: {
            const QByteArray chunk = op == 0 ? in.bytes(in.byte()) : patternBlock(in.word(), operations);
            ring->PutDataOnBuffer(chunk);
            model.append(chunk);
            if (model.size() > ReceiveRing::LastSlot)
                overrun = true;
            break;
        }
        case 1:
        case 2: {
            // Counts from -2 up, mostly small, sometimes past the unread bytes.
            const std::uint16_t raw = in.word();
            const qint32 count = (raw & 0xc000) == 0xc000 ? static_cast<qint32>(raw & 0x3fff) * 8
                                                          : static_cast<qint32>(raw % 600) - 2;
            const qint32 before = ring->GetNumberOfNewByteInCircularBuffer();
            const QByteArray got = op == 1 ? ring->GetDataOnBuffer(count) : ring->PeekDataBuffer(count);
            FUZZ_EXPECT(got.size() == std::max(count, 0), "a read gives exactly the bytes asked for");
            if (op == 2)
                FUZZ_EXPECT(ring->GetNumberOfNewByteInCircularBuffer() == before, "a peek moves nothing");
            if (!overrun && count >= 1 && count <= model.size())
                FUZZ_EXPECT(std::memcmp(got.constData(), model.front(), static_cast<std::size_t>(count)) == 0,
                            "bytes come out in the order put");
            if (op == 1 && count >= 1) {
                if (count <= model.size())
                    model.drop(count);
                else
                    overrun = true;  // read past the unread bytes: the ring's indices cross
            }
            break;
        }
        case 3:
            ring->flushPutIndexBuffer();
            model.clear();
            overrun = false;
            break;
        }
        const qint32 unread = ring->GetNumberOfNewByteInCircularBuffer();
        FUZZ_EXPECT(unread >= 0 && unread <= ReceiveRing::LastSlot, "unread count within the ring");
        FUZZ_EXPECT(ring->putIndex() >= 0 && ring->putIndex() <= ReceiveRing::LastSlot, "put index in range");
        FUZZ_EXPECT(ring->getIndex() >= 0 && ring->getIndex() <= ReceiveRing::LastSlot, "get index in range");
        if (!overrun)
            FUZZ_EXPECT(unread == model.size(), "unread count matches what was put");
    }
    return 0;
}

} // namespace fuzz
