// A byte ring over caller-owned storage: the receive and send buffers of a
// connection and the log rings.
//
// Pointer conventions (S = storage size in bytes):
//   begin   first byte of the storage, end = begin + S;
//   read    the last byte consumed, write   the last byte stored;
//   storage the same block, used to reset the ring;
//   sizeMinusOne = S - 1.
// The ring is empty when read == write.  A reset puts read = write = storage,
// so the first byte stored after a reset lands at storage + 1.  At most
// S - 1 bytes are ever held; a write that does not fit is refused whole.
//
// One writer and one reader may work on a ring from two threads without a
// lock: the writer publishes a write (the new write pointer) with release
// order after the bytes are in place, and the reader frees space (the new
// read pointer) with release order after it has taken the bytes.  Several
// writers, or several readers, must be serialised by the owner.  RingInit
// and RingReset must not run while another thread uses the ring.
#pragma once

#include <atomic>
#include <cstdint>

inline constexpr int kRingStored = 0x6600;  // the write was stored whole
inline constexpr int kRingFull = 0xAA00;    // no room: nothing was stored

struct ByteRing {
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    std::atomic<uint8_t*> read{nullptr};   // last byte consumed
    std::atomic<uint8_t*> write{nullptr};  // last byte stored
    uint8_t* storage = nullptr;
    uint32_t sizeMinusOne = 0;
};

// Sets the ring up over `size` bytes at `storage` (size >= 2) and empties it.
void RingInit(ByteRing& ring, uint8_t* storage, uint32_t size);

// Empties the ring: read = write = storage.
void RingReset(ByteRing& ring);

// Bytes held: 0 when read == write, write - read when read < write, else
// (S - 1) - read + write + 1.
uint32_t RingFill(const ByteRing& ring);

inline bool RingIsEmpty(const ByteRing& ring) { return RingFill(ring) == 0; }

// Room left for one write: (S - 1) - fill.
uint32_t RingFree(const ByteRing& ring);

// Stores `length` bytes after write, wrapping from end to begin; write ends
// on the last byte stored.  kRingStored, or kRingFull when length exceeds
// the room left (or data is null with a non-zero length): nothing stored.
// A length of 0 stores nothing and gives kRingStored.
int RingWrite(ByteRing& ring, const void* data, uint32_t length);

// Advances read by one (wrapping) and gives the byte there.  The caller
// checks first that the ring is not empty.
uint8_t RingNextByte(ByteRing& ring);

// Takes up to `maxLength` bytes in order into `out`; gives the count taken.
uint32_t RingRead(ByteRing& ring, void* out, uint32_t maxLength);
