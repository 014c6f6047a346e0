// Sound: a WAV file played asynchronously, without a fallback sound.
//
// A machine without an audio device (or a file that cannot be read) plays
// nothing and reports nothing: a sound is never worth an error.  UI thread.
#pragma once

namespace platform {

// Starts playing the WAV file; a sound still playing is replaced.  Nothing
// for a null or empty path, or without a GUI application.
void PlaySoundFile(const char* path);

}  // namespace platform
