// WAV files read by the program itself: the RIFF container, its "fmt "
// chunk and its samples, for the sound player (sound.h).  Reading a file
// this way needs no decoder and no thread of anybody else's.
//
// Taken: integer PCM of 8, 16, 24 or 32 bits and 32-bit floating point, in
// the plain or the extensible header, 1 to 8 channels, 1 Hz to 384 kHz.
// 24-bit samples come back widened to 32 bits.  A data chunk that claims
// more than the file holds is cut to what is there (a file cut short still
// plays what it has).  Anything else is refused: compressed formats, a
// file without "fmt " or "data", sizes that do not add up.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

inline constexpr size_t kMaxWavFileBytes = 64u * 1024 * 1024;

struct WavSound {
    enum class Sample : uint8_t { UInt8, Int16, Int32, Float };
    int sampleRate = 0;
    int channels = 0;
    Sample sample = Sample::Int16;
    QByteArray frames;  // whole frames only, interleaved, little-endian
};

// The sound of a WAV file's bytes, or nothing when they are not a WAV file
// that can be played (see above).
std::optional<WavSound> ReadWav(std::string_view bytes);

}  // namespace platform
