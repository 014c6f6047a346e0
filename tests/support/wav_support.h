// WAV files built byte by byte for the tests: a RIFF container of chunks,
// the plain and the extensible "fmt " header.
#pragma once

#include "support/byte_support.h"

#include <cstdint>
#include <optional>
#include <string>

namespace testsupport {

// A chunk whose size is its body's, or the size it claims.
inline std::string Chunk(const char* name, const std::string& body, std::optional<uint32_t> claimed = std::nullopt) {
    std::string s(name, 4);
    PutLe(s, claimed.value_or(static_cast<uint32_t>(body.size())), 4);
    s += body;
    if (body.size() % 2 && !claimed)
        s += '\0';
    return s;
}
inline std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::string s;
    PutLe(s, tag, 2);
    PutLe(s, channels, 2);
    PutLe(s, rate, 4);
    PutLe(s, rate * channels * (bits / 8), 4);
    PutLe(s, static_cast<uint16_t>(channels * (bits / 8)), 2);
    PutLe(s, bits, 2);
    return s;
}
inline std::string Extensible(uint16_t subTag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::string s = Fmt(0xFFFE, channels, rate, bits);
    PutLe(s, 22, 2);        // extra bytes
    PutLe(s, bits, 2);      // valid bits
    PutLe(s, 3, 4);         // channel mask
    PutLe(s, subTag, 2);    // the sub-format's GUID begins with the tag
    s += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return s;
}
inline std::string Riff(const std::string& chunks) {
    std::string s = "RIFF";
    PutLe(s, static_cast<uint32_t>(4 + chunks.size()), 4);
    return s + "WAVE" + chunks;
}
// A whole file: the format (tag 1 integer PCM, 3 float) and the samples.
inline std::string WavFile(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data) {
    return Riff(Chunk("fmt ", Fmt(tag, channels, rate, bits)) + Chunk("data", data));
}

}  // namespace testsupport
