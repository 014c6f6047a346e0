#include "platform/sound.h"

#include "platform/wav_file.h"
#include "platform/window_message.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QPointer>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

std::mutex g_beepMutex;
BeepListener g_beepListener;

// The factory a test put in, the sound playing now and the number of the
// last sound started (UI thread only).
AudioOutputFactory g_outputFactory;
std::unique_ptr<AudioOutput> g_playing;
uint64_t g_lastSound = 0;

QAudioFormat::SampleFormat SampleFormatOf(WavSound::Sample sample) {
    switch (sample) {
    case WavSound::Sample::UInt8: return QAudioFormat::UInt8;
    case WavSound::Sample::Int16: return QAudioFormat::Int16;
    case WavSound::Sample::Int32: return QAudioFormat::Int32;
    case WavSound::Sample::Float: return QAudioFormat::Float;
    }
    return QAudioFormat::Unknown;
}

// The desktop's audio device: a QAudioSink reading the samples from memory.
class DeviceOutput : public AudioOutput {
public:
    DeviceOutput(const QAudioDevice& device, const QAudioFormat& format)
        : sink_(new QAudioSink(device, format, QCoreApplication::instance())) {}
    ~DeviceOutput() override {
        QObject::disconnect(stateWatch_);
        if (!sink_)
            return;  // gone with the application
        sink_->stop();
        // The sink may be in the middle of telling its state.
        sink_->deleteLater();
    }
    bool Start(QByteArray frames, std::function<void()> ended) override {
        auto* samples = new QBuffer(sink_);
        samples->setData(std::move(frames));
        samples->open(QIODevice::ReadOnly);
        stateWatch_ = QObject::connect(
            sink_, &QAudioSink::stateChanged, sink_,
            [ended = std::move(ended)](QAudio::State state) {
                // Played to its end, or stopped by the device (an error).
                if (state == QAudio::IdleState || state == QAudio::StoppedState)
                    ended();
            },
            Qt::QueuedConnection);
        sink_->start(samples);
        return sink_->error() == QAudio::NoError && sink_->state() != QAudio::StoppedState;
    }

private:
    QPointer<QAudioSink> sink_;
    QMetaObject::Connection stateWatch_;
};

std::unique_ptr<AudioOutput> MakeDeviceOutput(const QAudioFormat& format) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(format))
        return nullptr;  // no audio device: silence
    return std::make_unique<DeviceOutput>(device, format);
}

// The sound of a regular file.  A FIFO or a device would hold the UI thread
// in open() or read(): the file is opened without waiting for a writer and
// looked at before a byte is read.
std::optional<WavSound> ReadWavFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::string bytes;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= static_cast<off_t>(kMaxWavFileBytes)) {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    return ReadWav(bytes);
}

}  // namespace

void PlaySoundFile(const char* path) {
    if (!path || !*path || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // The file is read and its samples handed to the audio output here:
    // nothing is loaded behind our back on a thread of somebody else's.
    std::optional<WavSound> sound = ReadWavFile(path);
    if (!sound)
        return;
    QAudioFormat format;
    format.setSampleRate(sound->sampleRate);
    format.setChannelCount(sound->channels);
    format.setSampleFormat(SampleFormatOf(sound->sample));
    std::unique_ptr<AudioOutput> output = g_outputFactory ? g_outputFactory(format) : MakeDeviceOutput(format);
    if (!output)
        return;
    g_playing.reset();  // a sound still playing is replaced
    // A sound that has played to its end is released, unless another has
    // taken its place meanwhile.
    const uint64_t number = ++g_lastSound;
    if (!output->Start(std::move(sound->frames), [number] {
            if (number == g_lastSound)
                g_playing.reset();
        }))
        return;  // released here, with its samples
    g_playing = std::move(output);
}

AudioOutputFactory SetAudioOutputFactory(AudioOutputFactory factory) {
    g_playing.reset();
    return std::exchange(g_outputFactory, std::move(factory));
}

void Beep(int frequencyHz, int durationMs) {
    BeepListener listener;
    {
        std::lock_guard<std::mutex> lock(g_beepMutex);
        listener = g_beepListener;
    }
    if (listener) {
        listener(frequencyHz, durationMs);
        return;
    }
    RunOnUiThread([] {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::beep();
    });
}

BeepListener SetBeepListener(BeepListener listener) {
    std::lock_guard<std::mutex> lock(g_beepMutex);
    return std::exchange(g_beepListener, std::move(listener));
}

}  // namespace platform
