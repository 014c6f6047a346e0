// The keyboard state other threads ask about: the left Ctrl key, Shift and
// the Scroll Lock toggle.
//
// The desktop has no query for the state of a key at this moment that a
// worker thread could call, so the UI thread keeps a snapshot: it notes
// every key press and release it sees (the application's key filter), and
// the modifiers each mouse move over a radar view carries, which the window
// system reports even while another program has the keyboard.  Readers on
// any thread get the snapshot as it last stood.
//
// Scroll Lock is a toggle of the program's own: it turns over at each press
// of the key the program sees (a held key's repeats do not count) and is
// off at start.
#pragma once

#include <Qt>
#include <cstdint>

namespace platform {

struct KeySnapshot {
    bool leftControl = false;  // the left Ctrl key is down
    bool rightControl = false;
    bool shift = false;        // either Shift key
    bool scrollLock = false;   // the toggle is on
};

// Any thread.
KeySnapshot GetKeySnapshot();
// The left Ctrl key down and Shift up (the radars' "Ctrl only").
bool IsLeftControlOnly();
bool IsScrollLockOn();

// UI thread.  A key press or release: the key (Qt::Key), the window
// system's own key code (X keysym; 0 when unknown: a Ctrl key is then taken
// as the left one) and whether it is an auto-repeat.
void NoteKeyEvent(int key, uint32_t nativeVirtualKey, bool pressed, bool autoRepeat);
// The modifiers an input event carried: Ctrl up clears both Ctrl keys, Ctrl
// down with neither known as down counts as the left one; Shift as given.
void NoteModifiers(Qt::KeyboardModifiers modifiers);
// Back to the state at start (all up, Scroll Lock off).
void ResetKeySnapshot();

}  // namespace platform
