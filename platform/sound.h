// Sound: a WAV file played asynchronously, without a fallback sound, and
// the beep.
//
// The file is read and parsed by the program (wav_file.h) and its samples
// handed to the audio output, so no loader thread of the multimedia library
// is involved.  A machine without an audio device, or a file that cannot be
// read or is no playable WAV file, plays nothing and reports nothing: a
// sound is never worth an error.
#pragma once

#include <functional>

namespace platform {

// Starts playing the WAV file; a sound still playing is replaced.  Nothing
// (and the sound playing goes on) for a null or empty path, a file that
// cannot be played, or without a GUI application.  UI thread.
void PlaySoundFile(const char* path);

// A short beep, from any thread (carried to the UI thread).  The desktop
// sounds its own bell: the pitch and length asked for are kept for a
// listener, since no tone of a chosen pitch can be played.
void Beep(int frequencyHz, int durationMs);

// Who hears the beeps instead of the desktop's bell (the tests); an empty
// listener gives the bell back.  Returns the previous listener.
using BeepListener = std::function<void(int frequencyHz, int durationMs)>;
BeepListener SetBeepListener(BeepListener listener);

}  // namespace platform
