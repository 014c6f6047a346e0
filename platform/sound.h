// Sound: a WAV file played asynchronously, without a fallback sound, and
// the beep.
//
// The file is read and parsed by the program (wav_file.h) and its samples
// handed to the audio output, so no loader thread of the multimedia library
// is involved.  A machine without an audio device, or a file that cannot be
// read or is no playable WAV file, plays nothing and reports nothing: a
// sound is never worth an error.
#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <functional>
#include <memory>

namespace platform {

// Starts playing the WAV file.  One sound at a time: once the file is read
// and an output for its format is made, the sound still playing is stopped
// and released before the new one starts, so an output that then fails to
// start leaves nothing playing.  Nothing is started (and the sound playing
// goes on) for a null or empty path, anything but a regular file (a FIFO or
// a device is never waited for), a file that cannot be read or is no
// playable WAV file, a format no output takes, or without a GUI
// application.  UI thread.
void PlaySoundFile(const char* path);

// One sound handed to the audio output.  Destroying it stops the sound and
// releases the output with its samples.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts playing the frames; `ended` runs later on the UI thread (never
    // within Start) once they have played to their end.  False when the
    // output could not start.
    virtual bool Start(QByteArray frames, std::function<void()> ended) = 0;
};

// Makes the output for a sample format, or nothing (no audio device, or
// one that does not take the format).
using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>(const QAudioFormat& format)>;
// Who makes the outputs: by default the desktop's audio device; a test puts
// its own in (an empty function gives the device back).  The sound playing
// is stopped and released.  Returns the previous factory.  UI thread.
AudioOutputFactory SetAudioOutputFactory(AudioOutputFactory factory);

// A short beep, from any thread (carried to the UI thread).  The desktop
// sounds its own bell: the pitch and length asked for are kept for a
// listener, since no tone of a chosen pitch can be played.
void Beep(int frequencyHz, int durationMs);

// Who hears the beeps instead of the desktop's bell (the tests); an empty
// listener gives the bell back.  Returns the previous listener.
using BeepListener = std::function<void(int frequencyHz, int durationMs)>;
BeepListener SetBeepListener(BeepListener listener);

}  // namespace platform
