// WAV files built byte by byte for the tests: a RIFF container of chunks,
// the plain and the extensible "fmt " header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace testsupport {

inline void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
inline void Put32(std::string& s, uint32_t v) {
    Put16(s, static_cast<uint16_t>(v & 0xFFFF));
    Put16(s, static_cast<uint16_t>(v >> 16));
}
// A chunk whose size is its body's, or the size it claims.
inline std::string Chunk(const char* name, const std::string& body, std::optional<uint32_t> claimed = std::nullopt) {
    std::string s(name, 4);
    Put32(s, claimed.value_or(static_cast<uint32_t>(body.size())));
    s += body;
    if (body.size() % 2 && !claimed)
        s += '\0';
    return s;
}
inline std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::string s;
    Put16(s, tag);
    Put16(s, channels);
    Put32(s, rate);
    Put32(s, rate * channels * (bits / 8));
    Put16(s, static_cast<uint16_t>(channels * (bits / 8)));
    Put16(s, bits);
    return s;
}
inline std::string Extensible(uint16_t subTag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::string s = Fmt(0xFFFE, channels, rate, bits);
    Put16(s, 22);        // extra bytes
    Put16(s, bits);      // valid bits
    Put32(s, 3);         // channel mask
    Put16(s, subTag);    // the sub-format's GUID begins with the tag
    s += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return s;
}
inline std::string Riff(const std::string& chunks) {
    std::string s = "RIFF";
    Put32(s, static_cast<uint32_t>(4 + chunks.size()));
    return s + "WAVE" + chunks;
}
// A whole file: the format (tag 1 integer PCM, 3 float) and the samples.
inline std::string WavFile(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data) {
    return Riff(Chunk("fmt ", Fmt(tag, channels, rate, bits)) + Chunk("data", data));
}

}  // namespace testsupport
