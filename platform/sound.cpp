#include "platform/sound.h"

#include "platform/wav_file.h"
#include "platform/window_message.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QPointer>
#include <mutex>
#include <utility>

namespace platform {

namespace {

std::mutex g_beepMutex;
BeepListener g_beepListener;

// The sound playing now (UI thread only).
QPointer<QAudioSink> g_playing;

QAudioFormat::SampleFormat SampleFormatOf(WavSound::Sample sample) {
    switch (sample) {
    case WavSound::Sample::UInt8: return QAudioFormat::UInt8;
    case WavSound::Sample::Int16: return QAudioFormat::Int16;
    case WavSound::Sample::Int32: return QAudioFormat::Int32;
    case WavSound::Sample::Float: return QAudioFormat::Float;
    }
    return QAudioFormat::Unknown;
}

std::optional<WavSound> ReadWavFile(const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > static_cast<qint64>(kMaxWavFileBytes))
        return std::nullopt;
    const QByteArray bytes = file.read(static_cast<qint64>(kMaxWavFileBytes));
    return ReadWav(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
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
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;  // no audio device: silence
    QAudioFormat format;
    format.setSampleRate(sound->sampleRate);
    format.setChannelCount(sound->channels);
    format.setSampleFormat(SampleFormatOf(sound->sample));
    if (!device.isFormatSupported(format))
        return;
    if (g_playing)
        g_playing->stop();  // a sound still playing is replaced
    auto* sink = new QAudioSink(device, format, QCoreApplication::instance());
    auto* samples = new QBuffer(sink);
    samples->setData(std::move(sound->frames));
    samples->open(QIODevice::ReadOnly);
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State state) {
        if (state == QAudio::IdleState)
            sink->stop();  // played to its end
        else if (state == QAudio::StoppedState)
            sink->deleteLater();
    });
    g_playing = sink;
    sink->start(samples);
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
