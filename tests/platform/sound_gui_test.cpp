// The WAV player over a stand-in for the audio output: the sample format
// the output is given, one sound at a time (the one playing stopped and
// released when the next comes or when it has played to its end), an
// output that does not start released at once, a file with nothing to play
// leaving the sound playing alone, and paths that name no regular file read
// without waiting.
#include "platform/sound.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/file_support.h"
#include "support/wav_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using testsupport::WavFile;

namespace {

// Makes the outputs in place of the audio device and records what becomes
// of them, in order: "made 1", "started 1", "released 1".
class FakeOutputs {
public:
    FakeOutputs() {
        platform::SetAudioOutputFactory([this](const QAudioFormat& format) {
            formats.push_back(format);
            return std::make_unique<Output>(*this, ++made_);
        });
    }
    ~FakeOutputs() { platform::SetAudioOutputFactory({}); }

    bool startFails = false;
    std::vector<std::string> events;
    std::vector<QAudioFormat> formats;
    std::vector<QByteArray> frames;
    std::vector<std::function<void()>> ended;  // each output's end notice

private:
    class Output : public platform::AudioOutput {
    public:
        Output(FakeOutputs& outputs, int number) : outputs_(outputs), number_(number) {
            outputs_.events.push_back("made " + std::to_string(number_));
        }
        ~Output() override { outputs_.events.push_back("released " + std::to_string(number_)); }
        bool Start(QByteArray frames, std::function<void()> ended) override {
            outputs_.events.push_back("started " + std::to_string(number_));
            outputs_.frames.push_back(std::move(frames));
            outputs_.ended.push_back(std::move(ended));
            return !outputs_.startFails;
        }

    private:
        FakeOutputs& outputs_;
        int number_;
    };
    int made_ = 0;
};

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // A file of the temporary folder with these bytes; its path.
    std::string File(const char* name, const std::string& bytes) {
        const std::string path = dir_.filePath(QString::fromLatin1(name)).toStdString();
        testsupport::WriteWholeFile(path, bytes);
        return path;
    }
    std::string Playable(const char* name) { return File(name, WavFile(1, 1, 8000, 16, "abcd")); }

    QTemporaryDir dir_;
    FakeOutputs outputs_;
};

TEST_F(SoundTest, TheOutputIsGivenTheSampleFormatOfTheFile) {
    const struct {
        const char* name;
        std::string file;
        QAudioFormat::SampleFormat sample;
        int channels, rate;
        std::string frames;
    } cases[] = {
        {"8-bit", WavFile(1, 1, 8000, 8, "\x80\x7F"), QAudioFormat::UInt8, 1, 8000, "\x80\x7F"},
        {"16-bit", WavFile(1, 2, 44100, 16, "ABCD"), QAudioFormat::Int16, 2, 44100, "ABCD"},
        {"24-bit", WavFile(1, 1, 48000, 24, "\x01\x02\x03"), QAudioFormat::Int32, 1, 48000,
         std::string("\x00\x01\x02\x03", 4)},
        {"float", WavFile(3, 1, 22050, 32, "wxyz"), QAudioFormat::Float, 1, 22050, "wxyz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        outputs_.formats.clear();
        outputs_.frames.clear();
        platform::PlaySoundFile(File("sound.wav", c.file).c_str());
        ASSERT_EQ(outputs_.formats.size(), 1u);
        EXPECT_EQ(outputs_.formats[0].sampleFormat(), c.sample);
        EXPECT_EQ(outputs_.formats[0].channelCount(), c.channels);
        EXPECT_EQ(outputs_.formats[0].sampleRate(), c.rate);
        ASSERT_EQ(outputs_.frames.size(), 1u);
        EXPECT_EQ(outputs_.frames[0].toStdString(), c.frames);
    }
}

// A new sound stops and releases the one playing before it starts; a sound
// that has played to its end is released, and the late end notice of one
// already replaced leaves the sound playing now alone.
TEST_F(SoundTest, OneSoundPlaysAtATime) {
    platform::PlaySoundFile(Playable("a.wav").c_str());
    EXPECT_EQ(outputs_.events, (std::vector<std::string>{"made 1", "started 1"}));
    platform::PlaySoundFile(Playable("b.wav").c_str());
    EXPECT_EQ(outputs_.events,
              (std::vector<std::string>{"made 1", "started 1", "made 2", "released 1", "started 2"}));
    ASSERT_EQ(outputs_.ended.size(), 2u);
    outputs_.ended[0]();
    EXPECT_EQ(outputs_.events.size(), 5u) << "the first sound's end leaves the second playing";
    outputs_.ended[1]();
    EXPECT_EQ(outputs_.events.back(), "released 2");
}

// An output that does not start is released at once with its samples; the
// next sound plays as usual.
TEST_F(SoundTest, AnOutputThatDoesNotStartIsReleased) {
    platform::PlaySoundFile(Playable("a.wav").c_str());
    outputs_.startFails = true;
    platform::PlaySoundFile(Playable("b.wav").c_str());
    EXPECT_EQ(outputs_.events, (std::vector<std::string>{"made 1", "started 1", "made 2", "released 1",
                                                         "started 2", "released 2"}));
    outputs_.startFails = false;
    outputs_.events.clear();
    platform::PlaySoundFile(Playable("c.wav").c_str());
    EXPECT_EQ(outputs_.events, (std::vector<std::string>{"made 3", "started 3"}));
}

// A file with nothing to play starts nothing, and the sound playing goes on.
TEST_F(SoundTest, NothingToPlayLeavesTheSoundPlaying) {
    platform::PlaySoundFile(Playable("a.wav").c_str());
    for (const std::string& path : {std::string(), File("text.wav", "no sound here"),
                                    dir_.filePath(QStringLiteral("missing.wav")).toStdString(), dir_.path().toStdString()}) {
        platform::PlaySoundFile(path.c_str());
        EXPECT_EQ(outputs_.events, (std::vector<std::string>{"made 1", "started 1"})) << "'" << path << "'";
    }
    platform::PlaySoundFile(nullptr);
    EXPECT_EQ(outputs_.events, (std::vector<std::string>{"made 1", "started 1"}));
}

// A FIFO named as the sound is not waited for: nothing plays and the call
// returns at once.  Should it wait for a writer, a writer comes after ten
// seconds, so that the test ends and fails.
TEST_F(SoundTest, AFifoIsNotWaitedFor) {
    const std::string fifo = dir_.filePath(QStringLiteral("sound.wav")).toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::mutex mutex;
    std::condition_variable cv;
    bool returned = false;
    std::atomic<bool> writerNeeded{false};
    std::thread rescue([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (cv.wait_for(lock, 10s, [&] { return returned; }))
            return;
        writerNeeded = true;
        // Opens only while a reader waits in open(); then the reader sees
        // the end of the file.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    });
    platform::PlaySoundFile(fifo.c_str());
    {
        std::lock_guard<std::mutex> lock(mutex);
        returned = true;
    }
    cv.notify_all();
    rescue.join();
    EXPECT_FALSE(writerNeeded.load()) << "the FIFO was waited for";
    EXPECT_TRUE(outputs_.events.empty());
}

}  // namespace
