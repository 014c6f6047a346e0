/*
 * Implements a byte ring for one writer and one reader. The read and write pointers each mark the
 * last byte consumed or stored, so the next byte is always one slot past its pointer. The unnamed
 * helpers turn two pointers into an offset or a fill count. RingWrite and RingRead each load the
 * other side's pointer with acquire order, copy in at most two pieces around the end of storage,
 * then publish their own pointer with release order. RingInit must run before any other call.
 */
#include "common/byte_ring.h"

#include <cstring>

namespace {

inline uint32_t RingSize(const ByteRing& ring) { return ring.sizeMinusOne + 1; }

inline uint32_t Offset(const ByteRing& ring, const uint8_t* p) {
    return static_cast<uint32_t>(p - ring.begin);
}

// Fill from two pointers, as the ring defines it.
inline uint32_t FillOf(const ByteRing& ring, const uint8_t* read, const uint8_t* write) {
    if (read == write)
        return 0;
    if (read < write)
        return static_cast<uint32_t>(write - read);
    // Wrapped case: with S = 8, read at offset 5 and write at offset 2, this gives 7 - 3 + 1 = 5,
    // the bytes at offsets 6, 7, 0, 1 and 2.
    return ring.sizeMinusOne - static_cast<uint32_t>(read - write) + 1;
}

}  // namespace

void RingInit(ByteRing& ring, uint8_t* storage, uint32_t size) {
    ring.begin = storage;
    ring.end = storage ? storage + size : nullptr;
    ring.storage = storage;
    // A size of 0 gives sizeMinusOne 0, so RingFree reports no room and every non-empty write is
    // refused.
    ring.sizeMinusOne = size > 0 ? size - 1 : 0;
    RingReset(ring);
}

void RingReset(ByteRing& ring) {
    ring.read.store(ring.storage, std::memory_order_relaxed);
    ring.write.store(ring.storage, std::memory_order_release);
}

uint32_t RingFill(const ByteRing& ring) {
    const uint8_t* write = ring.write.load(std::memory_order_acquire);
    const uint8_t* read = ring.read.load(std::memory_order_acquire);
    return FillOf(ring, read, write);
}

uint32_t RingFree(const ByteRing& ring) {
    if (!ring.begin)
        return 0;
    return ring.sizeMinusOne - RingFill(ring);
}

int RingWrite(ByteRing& ring, const void* data, uint32_t length) {
    if (length == 0)
        return kRingStored;
    if (!data || !ring.begin)
        return kRingFull;
    uint8_t* write = ring.write.load(std::memory_order_relaxed);
    const uint8_t* read = ring.read.load(std::memory_order_acquire);
    // Fill never exceeds sizeMinusOne, so this subtraction does not wrap; a write longer than the
    // room is refused before any byte is copied.
    if (length > ring.sizeMinusOne - FillOf(ring, read, write))
        return kRingFull;

    const uint32_t size = RingSize(ring);
    // The first byte goes one slot past write; with S = 8 and write at offset 7 it lands at offset
    // 0.
    const uint32_t first = (Offset(ring, write) + 1) % size;
    const uint32_t untilEnd = size - first;
    const auto* src = static_cast<const uint8_t*>(data);
    // Example: first = 6, length = 4, S = 8, so untilEnd = 2; offsets 6 and 7 take two bytes, and
    // offsets 0 and 1 take the rest.
    if (length <= untilEnd) {
        std::memcpy(ring.begin + first, src, length);
    } else {
        std::memcpy(ring.begin + first, src, untilEnd);
        std::memcpy(ring.begin, src + untilEnd, length - untilEnd);
    }
    const uint32_t last = (first + length - 1) % size;
    // Published only after the copy, so a reader that acquires this pointer sees the bytes; in the
    // example above, last = (6 + 4 - 1) % 8 = 1.
    ring.write.store(ring.begin + last, std::memory_order_release);
    return kRingStored;
}

uint8_t RingNextByte(ByteRing& ring) {
    uint8_t* read = ring.read.load(std::memory_order_relaxed);
    ++read;
    // Only end is checked here; the caller must make sure the ring holds a byte.
    if (read >= ring.end)
        read = ring.begin;
    const uint8_t byte = *read;
    // The release store hands the slot back to the writer only after the byte has been taken.
    ring.read.store(read, std::memory_order_release);
    return byte;
}

uint32_t RingRead(ByteRing& ring, void* out, uint32_t maxLength) {
    if (!out || !ring.begin)
        return 0;
    uint8_t* read = ring.read.load(std::memory_order_relaxed);
    // Acquire pairs with the writer's release store, so every byte up to write is visible before
    // the copy.
    const uint8_t* write = ring.write.load(std::memory_order_acquire);
    uint32_t n = FillOf(ring, read, write);
    if (n > maxLength)
        n = maxLength;
    if (n == 0)
        return 0;

    const uint32_t size = RingSize(ring);
    const uint32_t first = (Offset(ring, read) + 1) % size;
    const uint32_t untilEnd = size - first;
    auto* dst = static_cast<uint8_t*>(out);
    if (n <= untilEnd) {
        std::memcpy(dst, ring.begin + first, n);
    } else {
        std::memcpy(dst, ring.begin + first, untilEnd);
        std::memcpy(dst + untilEnd, ring.begin, n - untilEnd);
    }
    const uint32_t last = (first + n - 1) % size;
    ring.read.store(ring.begin + last, std::memory_order_release);
    return n;
}
