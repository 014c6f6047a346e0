// Bytes of test files built by hand: little-endian numbers.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// The low `bytes` bytes of `value`, least significant first.
inline void PutLe(std::string& s, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>(value >> (8 * i));
}

}  // namespace testsupport
