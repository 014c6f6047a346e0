/*
 * Parses a WAV file held in memory into a WavSound. ReadWav walks the RIFF chunks and keeps the
 * first "fmt " and "data" chunks it meets. ReadFormat decodes the format, and SampleOf maps its
 * tag and bit depth to a sample kind. The data is then cut to whole frames, with 24-bit samples
 * widened by Widen24. Any failed check gives nullopt, never a partial sound.
 */
#include "platform/wav_file.h"

#include <algorithm>

namespace platform {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t U16(std::string_view s, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}
// Little-endian like U16: the bytes 01 02 03 04 give 0x04030201.
uint32_t U32(std::string_view s, size_t at) { return U16(s, at) | static_cast<uint32_t>(U16(s, at + 2)) << 16; }

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    uint32_t rate = 0;
    int bits = 0;
};

// The "fmt " chunk's body; the extensible header's sub-format stands for
// the tag.
std::optional<Format> ReadFormat(std::string_view body) {
    if (body.size() < 16)
        return std::nullopt;
    Format f;
    f.tag = U16(body, 0);
    f.channels = U16(body, 2);
    f.rate = U32(body, 4);
    f.bits = U16(body, 14);
    // The extensible header keeps the real format tag in the first two bytes of its sub-format, at
    // offset 24, so the body must hold 26 bytes.
    if (f.tag == kFormatExtensible) {
        if (body.size() < 26)
            return std::nullopt;
        f.tag = U16(body, 24);
    }
    return f;
}

std::optional<WavSound::Sample> SampleOf(const Format& f) {
    if (f.tag == kFormatPcm) {
        switch (f.bits) {
        case 8: return WavSound::Sample::UInt8;
        case 16: return WavSound::Sample::Int16;
        case 24:
        case 32: return WavSound::Sample::Int32;
        default: return std::nullopt;
        }
    }
    if (f.tag == kFormatFloat && f.bits == 32)
        return WavSound::Sample::Float;
    return std::nullopt;
}

// 24-bit samples as the high three bytes of 32-bit ones.
QByteArray Widen24(std::string_view data) {
    // Each 3 input bytes become 4, with a zero low byte: 6 bytes give 8. A trailing partial sample
    // is dropped.
    QByteArray out(static_cast<qsizetype>(data.size() / 3 * 4), '\0');
    char* to = out.data();
    for (size_t i = 0; i + 3 <= data.size(); i += 3, to += 4) {
        to[1] = data[i];
        to[2] = data[i + 1];
        to[3] = data[i + 2];
    }
    return out;
}

}  // namespace

std::optional<WavSound> ReadWav(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.size() > kMaxWavFileBytes || bytes.substr(0, 4) != "RIFF" ||
        bytes.substr(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<Format> format;
    std::optional<std::string_view> data;
    // Chunks: a four-letter name, a 32-bit size and the body, padded to an
    // even length.  The RIFF header's own size is not trusted.
    for (size_t at = 12; at + 8 <= bytes.size() && !(format && data);) {
        const std::string_view name = bytes.substr(at, 4);
        const uint64_t size = U32(bytes, at + 4);
        const size_t body = at + 8;
        // A body that claims more than the file holds is cut to the bytes that remain, so a
        // truncated data chunk still plays.
        const std::string_view content = bytes.substr(body, static_cast<size_t>(std::min<uint64_t>(size, bytes.size() - body)));
        if (name == "fmt " && !format) {
            format = ReadFormat(content);
            if (!format)
                return std::nullopt;
        } else if (name == "data" && !data) {
            data = content;
        }
        // An odd-sized body is followed by a pad byte. A chunk at 12 with size 5 puts the next
        // chunk at 12+8+5+1=26.
        const uint64_t next = body + size + (size & 1);
        if (next > bytes.size())
            break;
        at = static_cast<size_t>(next);
    }
    if (!format || !data)
        return std::nullopt;
    const std::optional<WavSound::Sample> sample = SampleOf(*format);
    if (!sample || format->channels < 1 || format->channels > 8 || format->rate < 1 || format->rate > 384000)
        return std::nullopt;
    // SampleOf passes only 8, 16, 24 or 32 bits, and channels are at least 1 here, so frameBytes
    // is never zero. For example, 2 channels of 24 bits give 6, and 20 data bytes keep 18.
    const size_t frameBytes = static_cast<size_t>(format->channels) * static_cast<size_t>(format->bits / 8);
    const std::string_view frames = data->substr(0, data->size() / frameBytes * frameBytes);
    if (frames.empty())
        return std::nullopt;
    WavSound sound;
    sound.sampleRate = static_cast<int>(format->rate);
    sound.channels = format->channels;
    sound.sample = *sample;
    sound.frames = format->bits == 24 ? Widen24(frames)
                                      : QByteArray(frames.data(), static_cast<qsizetype>(frames.size()));
    return sound;
}

}  // namespace platform
