/*
 * Feeds ReadWav byte strings built with the RIFF helpers, then checks either the format and frames
 * it returns or that it returns no sound. The first table covers accepted layouts: plain and
 * extensible fmt headers, chunks in either order with padding between them, and data chunks longer
 * than a whole number of frames or than the file holds. The second table changes one thing at a
 * time in a good file to show each reason for refusal.
 */
#include "platform/wav_file.h"

#include <gtest/gtest.h>

#include "support/wav_support.h"

#include <cstdint>
#include <optional>
#include <string>

using platform::ReadWav;
using platform::WavSound;

using testsupport::Chunk;
using testsupport::Extensible;
using testsupport::Fmt;
using testsupport::Riff;

TEST(WavFile, PlayableFilesGiveTheirFormatAndWholeFrames) {
    struct Case {
        const char* name;
        std::string file;
        int rate, channels;
        WavSound::Sample sample;
        // The frames expected in the result, holding only whole frames, with 24-bit samples
        // already widened.
        std::string frames;
    };
    const std::string pcm8(5, '\x80');
    // Worked sizes: 16-bit stereo frames are 4 bytes, so 10 data bytes keep 8. Each 3-byte sample
    // gets a zero byte placed below it, so 01 02 03 becomes 00 01 02 03. A data chunk declaring
    // 100000 bytes yields its 6 real bytes. After the 3-byte LIST chunk, the fmt chunk is still
    // found.
    const Case cases[] = {
        {"8-bit mono", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8)) + Chunk("data", pcm8)), 8000, 1,
         WavSound::Sample::UInt8, pcm8},
        {"16-bit stereo, a part frame at the end dropped",
         Riff(Chunk("fmt ", Fmt(1, 2, 44100, 16)) + Chunk("data", "ABCDEFGHIJ")), 44100, 2,
         WavSound::Sample::Int16, "ABCDEFGH"},
        {"24-bit widened to the high bytes of 32",
         Riff(Chunk("fmt ", Fmt(1, 1, 48000, 24)) + Chunk("data", "\x01\x02\x03\x04\x05\x06")), 48000, 1,
         WavSound::Sample::Int32, std::string("\x00\x01\x02\x03\x00\x04\x05\x06", 8)},
        {"32-bit float", Riff(Chunk("fmt ", Fmt(3, 1, 22050, 32)) + Chunk("data", "abcd")), 22050, 1,
         WavSound::Sample::Float, "abcd"},
        {"extensible header with integer samples",
         Riff(Chunk("fmt ", Extensible(1, 2, 16000, 16)) + Chunk("data", "wxyz")), 16000, 2,
         WavSound::Sample::Int16, "wxyz"},
        {"data before fmt, an odd chunk padded between",
         Riff(Chunk("data", "ab") + Chunk("LIST", "odd") + Chunk("fmt ", Fmt(1, 1, 11025, 16))), 11025, 1,
         WavSound::Sample::Int16, "ab"},
        {"a data chunk claiming more than the file holds plays what is there",
         Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16)) + Chunk("data", "abcdef", 100000)), 8000, 1,
         WavSound::Sample::Int16, "abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sound = ReadWav(c.file);
        ASSERT_TRUE(sound.has_value());
        EXPECT_EQ(sound->sampleRate, c.rate);
        EXPECT_EQ(sound->channels, c.channels);
        EXPECT_EQ(sound->sample, c.sample);
        EXPECT_EQ(sound->frames.toStdString(), c.frames);
    }
}

TEST(WavFile, AnythingElseIsRefused) {
    const std::string fmt = Chunk("fmt ", Fmt(1, 1, 8000, 16));
    const std::string data = Chunk("data", "abcd");
    const std::string good = Riff(fmt + data);
    std::string notWave = good;
    // Offset 8 is the form type, after the RIFF tag and the 4-byte size, so only that tag makes
    // the file invalid.
    notWave.replace(8, 4, "AVI ");
    // In the cut-off fmt case the chunk declares 16 bytes but the file stops at 30. The 12-byte
    // RIFF header and the 8-byte chunk header leave only 10 fmt bytes. In the JUNK case, a size of
    // 0xFFFFFFFF runs past the end, so the data chunk behind it is never reached.
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"not RIFF", "RIFX" + good.substr(4)},
        {"not WAVE", notWave},
        {"header cut short", good.substr(0, 10)},
        {"no fmt", Riff(data)},
        {"no data", Riff(fmt)},
        {"fmt too short", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16).substr(0, 12)) + data)},
        {"fmt cut off by the end of the file", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16), 16)).substr(0, 30)},
        {"compressed samples", Riff(Chunk("fmt ", Fmt(2, 1, 8000, 4)) + data)},
        {"12-bit samples", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 12)) + data)},
        {"64-bit float", Riff(Chunk("fmt ", Fmt(3, 1, 8000, 64)) + Chunk("data", "abcdefgh"))},
        {"extensible header without its sub-format", Riff(Chunk("fmt ", Fmt(0xFFFE, 1, 8000, 16)) + data)},
        {"no channel", Riff(Chunk("fmt ", Fmt(1, 0, 8000, 16)) + data)},
        {"nine channels", Riff(Chunk("fmt ", Fmt(1, 9, 8000, 8)) + Chunk("data", "123456789"))},
        {"no sample rate", Riff(Chunk("fmt ", Fmt(1, 1, 0, 16)) + data)},
        {"no whole frame", Riff(Chunk("fmt ", Fmt(1, 2, 8000, 16)) + Chunk("data", "abc"))},
        {"a chunk size past the end hides what follows",
         Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16)) + Chunk("JUNK", "", 0xFFFFFFFFu) + data)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ReadWav(c.file).has_value());
    }
    // Confirms that the base the table alters is itself accepted, so each refusal above comes from
    // its one change.
    ASSERT_TRUE(ReadWav(good).has_value());  // the table's base is playable
}
