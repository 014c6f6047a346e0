/*
 * Exercises ByteRing, a fixed buffer in which each write stores a whole run of bytes or none, and
 * reads take bytes one at a time or in bulk. The tests pin down where the read and write pointers
 * sit: each marks the last byte handled, so the first byte lands at storage index 1. They also
 * show that a ring of N bytes holds N - 1, and how fill is computed on both sides of the wrap. A
 * deque model and a two-thread run check that every byte arrives once and in order.
 */
#include "common/byte_ring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <thread>
#include <vector>

namespace {

struct SmallRing {
    // Every byte starts as 0xEE, so a test that compares storage can see which bytes a write
    // touched; storage is declared before ring, so RingInit sees the final buffer.
    explicit SmallRing(uint32_t size) : storage(size, 0xEE) { RingInit(ring, storage.data(), size); }
    std::vector<uint8_t> storage;
    ByteRing ring;
};

// A fresh ring of 8 has read == write at storage, fill 0 and room for 7: one slot stays unused, so
// read == write can only mean empty.
TEST(ByteRing, FreshRingIsEmptyAndPointsAtItsStorage) {
    SmallRing r(8);
    EXPECT_EQ(r.ring.begin, r.storage.data());
    EXPECT_EQ(r.ring.end, r.storage.data() + 8);
    EXPECT_EQ(r.ring.storage, r.storage.data());
    EXPECT_EQ(r.ring.sizeMinusOne, 7u);
    EXPECT_EQ(r.ring.read.load(), r.storage.data());
    EXPECT_EQ(r.ring.write.load(), r.storage.data());
    EXPECT_EQ(RingFill(r.ring), 0u);
    EXPECT_TRUE(RingIsEmpty(r.ring));
    EXPECT_EQ(RingFree(r.ring), 7u);
}

// Write moves before it stores, so 'a' lands at index 1 and write then points at 'b' at index 2;
// taking 'a' moves read to index 1, the byte just consumed.
TEST(ByteRing, FirstByteAfterResetGoesAfterStorageAndWriteMarksTheLastByte) {
    SmallRing r(8);
    const uint8_t data[] = {'a', 'b'};
    ASSERT_EQ(RingWrite(r.ring, data, 2), kRingStored);
    EXPECT_EQ(r.storage[1], 'a');
    EXPECT_EQ(r.storage[2], 'b');
    EXPECT_EQ(r.ring.write.load(), r.storage.data() + 2);
    EXPECT_EQ(r.ring.read.load(), r.storage.data());
    EXPECT_EQ(RingNextByte(r.ring), 'a');
    EXPECT_EQ(r.ring.read.load(), r.storage.data() + 1);  // the last byte consumed
}

// Seven bytes fill a ring of 8, and an eighth is refused with neither storage nor the write
// pointer moving. Taking one byte frees exactly one slot, so one more byte fits, the next is
// refused, and bytes 2 to 8 come out in order.
TEST(ByteRing, HoldsSizeMinusOneAndRefusesAWriteThatDoesNotFitWhole) {
    SmallRing r(8);
    const uint8_t seven[] = {1, 2, 3, 4, 5, 6, 7};
    ASSERT_EQ(RingWrite(r.ring, seven, 7), kRingStored);
    EXPECT_EQ(RingFill(r.ring), 7u);
    EXPECT_EQ(RingFree(r.ring), 0u);

    const std::vector<uint8_t> before = r.storage;
    uint8_t* writeBefore = r.ring.write.load();
    const uint8_t eighth = 8;
    EXPECT_EQ(RingWrite(r.ring, &eighth, 1), kRingFull);
    EXPECT_EQ(r.storage, before);
    EXPECT_EQ(r.ring.write.load(), writeBefore);
    EXPECT_EQ(RingFill(r.ring), 7u);

    EXPECT_EQ(RingNextByte(r.ring), 1);
    EXPECT_EQ(RingWrite(r.ring, &eighth, 1), kRingStored);
    EXPECT_EQ(RingWrite(r.ring, &eighth, 1), kRingFull);
    for (uint8_t expected = 2; expected <= 8; ++expected)
        EXPECT_EQ(RingNextByte(r.ring), expected);
    EXPECT_TRUE(RingIsEmpty(r.ring));
}

// With 4 of 7 slots used, 3 remain: a 4-byte write is refused as a whole rather than storing 3,
// while a 3-byte write fills the ring to 7.
TEST(ByteRing, WriteLargerThanRoomStoresNothingEvenWhenPartlyFree) {
    SmallRing r(8);
    const uint8_t four[] = {1, 2, 3, 4};
    ASSERT_EQ(RingWrite(r.ring, four, 4), kRingStored);
    EXPECT_EQ(RingWrite(r.ring, four, 4), kRingFull);  // room for 3 only
    EXPECT_EQ(RingFill(r.ring), 4u);
    const uint8_t three[] = {5, 6, 7};
    EXPECT_EQ(RingWrite(r.ring, three, 3), kRingStored);
    EXPECT_EQ(RingFill(r.ring), 7u);
}

// A zero-length write succeeds even with null data. Null data with length 3 is refused as
// kRingFull although 3 bytes would fit, and nothing is stored; a bulk read of an empty ring
// returns 0.
TEST(ByteRing, ZeroLengthAndNullData) {
    SmallRing r(8);
    EXPECT_EQ(RingWrite(r.ring, nullptr, 0), kRingStored);
    EXPECT_EQ(RingWrite(r.ring, nullptr, 3), kRingFull);
    EXPECT_EQ(RingFill(r.ring), 0u);
    uint8_t out[4];
    EXPECT_EQ(RingRead(r.ring, out, sizeof out), 0u);
}

// Fill is write minus read taken modulo the ring size: read 5, write 2 on a ring of 8 gives 2 - 5
// + 8 = 5; read 7, write 0 gives 1.
TEST(ByteRing, FillFollowsThePointerRuleOnBothSidesOfTheWrap) {
    // read < write, read == write and read > write.
    SmallRing r(8);
    struct Case {
        int readAt, writeAt;
        uint32_t fill;
    };
    const Case cases[] = {
        {0, 0, 0}, {3, 3, 0}, {0, 7, 7}, {2, 5, 3}, {5, 2, 5}, {7, 0, 1}, {1, 0, 7}, {7, 6, 7},
    };
    for (const Case& c : cases) {
        r.ring.read.store(r.storage.data() + c.readAt);
        r.ring.write.store(r.storage.data() + c.writeAt);
        EXPECT_EQ(RingFill(r.ring), c.fill) << "read " << c.readAt << " write " << c.writeAt;
    }
}

TEST(ByteRing, ResetEmptiesToStorage) {
    SmallRing r(8);
    const uint8_t five[] = {1, 2, 3, 4, 5};
    RingWrite(r.ring, five, 5);
    RingNextByte(r.ring);
    RingReset(r.ring);
    EXPECT_EQ(RingFill(r.ring), 0u);
    EXPECT_EQ(r.ring.read.load(), r.storage.data());
    EXPECT_EQ(r.ring.write.load(), r.storage.data());
}

// The first 6 bytes sit at indexes 1 to 6, and reading 5 leaves one byte held and 6 slots free.
// The next 6 bytes go to indexes 7, 0, 1, 2, 3 and 4, crossing the end, and a read asking for 8
// returns only the 7 held.
TEST(ByteRing, BulkReadTakesBytesInOrderAcrossTheWrap) {
    SmallRing r(8);
    const uint8_t six[] = {1, 2, 3, 4, 5, 6};
    RingWrite(r.ring, six, 6);
    uint8_t out[8] = {};
    ASSERT_EQ(RingRead(r.ring, out, 5), 5u);
    const uint8_t more[] = {7, 8, 9, 10, 11, 12};  // wraps
    ASSERT_EQ(RingWrite(r.ring, more, 6), kRingStored);
    ASSERT_EQ(RingRead(r.ring, out, sizeof out), 7u);
    const uint8_t expected[] = {6, 7, 8, 9, 10, 11, 12};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(out[i], expected[i]);
}

// Random writes, single-byte reads and bulk reads against a deque model, on
// several sizes, over many wraps.
TEST(ByteRing, MatchesADequeModelOverManyCycles) {
    // A fixed seed makes every run take the same steps, so a failure repeats.
    std::mt19937 rng(20240517u);
    // Size 2 gives a ring that holds a single byte; 13 is not a power of two.
    for (uint32_t size : {2u, 3u, 8u, 13u, 64u}) {
        SmallRing r(size);
        std::deque<uint8_t> model;
        uint8_t next = 0;
        for (int step = 0; step < 20000; ++step) {
            const int action = static_cast<int>(rng() % 3);
            if (action == 0) {
                // Lengths run from 0 to size + 1, so some writes are too large even for an empty
                // ring.
                const uint32_t length = rng() % (size + 2);
                std::vector<uint8_t> data(length);
                for (auto& b : data)
                    b = next++;
                const int result = RingWrite(r.ring, data.data(), length);
                // A write fits only when its length is at most the free room, size - 1 minus what
                // is held.
                if (length <= size - 1 - model.size()) {
                    ASSERT_EQ(result, kRingStored);
                    model.insert(model.end(), data.begin(), data.end());
                } else {
                    ASSERT_EQ(result, kRingFull);
                    // A refused write hands its numbers back, so the stored bytes stay one
                    // continuous count modulo 256.
                    next = static_cast<uint8_t>(next - length);
                }
            } else if (action == 1) {
                if (!model.empty()) {
                    ASSERT_EQ(RingNextByte(r.ring), model.front());
                    model.pop_front();
                }
            } else {
                std::vector<uint8_t> out(size);
                // want runs from 0 to size - 1, and the ring must return the smaller of want and
                // what it holds.
                const uint32_t want = rng() % size;
                const uint32_t got = RingRead(r.ring, out.data(), want);
                ASSERT_EQ(got, std::min<uint32_t>(want, static_cast<uint32_t>(model.size())));
                for (uint32_t i = 0; i < got; ++i) {
                    ASSERT_EQ(out[i], model.front());
                    model.pop_front();
                }
            }
            ASSERT_EQ(RingFill(r.ring), model.size()) << "size " << size << " step " << step;
        }
    }
}

// One writer thread and one reader thread with no lock: every byte arrives
// once and in order.
TEST(ByteRing, OneWriterAndOneReaderOnTwoThreads) {
    // 61 holds 60 bytes, and chunk lengths of 1 to 17 do not divide it, so writes meet the end of
    // the buffer at shifting places.
    SmallRing r(61);
    constexpr uint32_t kTotal = 200000;
    std::thread writer([&] {
        uint32_t sent = 0;
        uint8_t chunk[17];
        while (sent < kTotal) {
            const uint32_t length = std::min<uint32_t>(1 + sent % 17, kTotal - sent);
            for (uint32_t i = 0; i < length; ++i)
                chunk[i] = static_cast<uint8_t>((sent + i) * 7);
            // On kRingFull nothing was stored and sent is unchanged, so the same chunk is rebuilt
            // and tried again after yielding.
            if (RingWrite(r.ring, chunk, length) == kRingStored)
                sent += length;
            else
                std::this_thread::yield();
        }
    });
    uint32_t received = 0;
    bool inOrder = true;
    while (received < kTotal) {
        // The reader takes a byte only after seeing the ring non-empty, so RingNextByte never runs
        // on an empty ring.
        if (RingIsEmpty(r.ring)) {
            std::this_thread::yield();
            continue;
        }
        // A mismatch only sets a flag, which is checked once after the writer has joined.
        if (RingNextByte(r.ring) != static_cast<uint8_t>(received * 7))
            inOrder = false;
        ++received;
    }
    writer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(RingIsEmpty(r.ring));
}

}  // namespace
