// Every allocation of the player's process goes through these (an
// executable's malloc takes the place of the C library's for every library
// loaded with it), so that one that failed is known.  The libraries carry on
// without what they could not allocate (libgd draws no line when the brush
// of a thick pen cannot be made), and a picture drawn in part under the
// memory limit must not pass for the picture.  The memory itself comes from
// the C library's allocator, which also frees it.
#include "player/play.h"

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
}

namespace {

std::atomic<bool> g_failed{false};

void* Noted(void* block, size_t size) {
    if (!block && size != 0)
        g_failed.store(true, std::memory_order_relaxed);
    return block;
}

}  // namespace

extern "C" void* malloc(size_t size) noexcept { return Noted(__libc_malloc(size), size); }
extern "C" void* calloc(size_t count, size_t size) noexcept {
    return Noted(__libc_calloc(count, size), count * size);
}
extern "C" void* realloc(void* block, size_t size) noexcept { return Noted(__libc_realloc(block, size), size); }

bool AnAllocationFailed() { return g_failed.load(std::memory_order_relaxed); }
