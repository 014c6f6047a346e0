/*
 * Keeps the keyboard snapshot as one atomic bit set. The UI thread's key and modifier notes set,
 * clear or flip bits, and readers on any thread decode a single load into a KeySnapshot, so the
 * flags they get come from the same moment. NoteKeyEvent tracks each Ctrl key separately, while
 * NoteModifiers corrects the Ctrl and Shift bits from the modifiers an event carried.
 */
#include "platform/key_state.h"

#include <atomic>

namespace platform {

namespace {

// Each flag is its own bit, so SetBits can change several at once in one atomic operation.
constexpr unsigned kLeftControl = 1;
constexpr unsigned kRightControl = 2;
constexpr unsigned kShift = 4;
constexpr unsigned kScrollLock = 8;

// The X keysym of the right Ctrl key.
constexpr uint32_t kKeysymControlRight = 0xFFE4;

std::atomic<unsigned> g_keyBits{0};

void SetBits(unsigned bits, bool on) {
    if (on)
        g_keyBits.fetch_or(bits);
    else
        g_keyBits.fetch_and(~bits);
}

}  // namespace

KeySnapshot GetKeySnapshot() {
    const unsigned bits = g_keyBits.load();
    KeySnapshot s;
    s.leftControl = (bits & kLeftControl) != 0;
    s.rightControl = (bits & kRightControl) != 0;
    s.shift = (bits & kShift) != 0;
    s.scrollLock = (bits & kScrollLock) != 0;
    return s;
}

bool IsLeftControlOnly() {
    const KeySnapshot s = GetKeySnapshot();
    return s.leftControl && !s.shift;
}

bool IsScrollLockOn() { return GetKeySnapshot().scrollLock; }

void NoteKeyEvent(int key, uint32_t nativeVirtualKey, bool pressed, bool autoRepeat) {
    // A held key repeats as release and press pairs: they change nothing.
    if (autoRepeat)
        return;
    switch (key) {
    case Qt::Key_Control:
        // Only the right Ctrl keysym marks the right key; 0 or any other code marks the left one.
        SetBits(nativeVirtualKey == kKeysymControlRight ? kRightControl : kLeftControl, pressed);
        break;
    case Qt::Key_Shift:
        SetBits(kShift, pressed);
        break;
    case Qt::Key_ScrollLock:
        if (pressed)
            g_keyBits.fetch_xor(kScrollLock);
        break;
    default:
        break;
    }
}

void NoteModifiers(Qt::KeyboardModifiers modifiers) {
    // Ctrl up clears both sides; Ctrl down with neither side known as down is taken as the left
    // key, so IsLeftControlOnly still sees it.
    if (!(modifiers & Qt::ControlModifier))
        SetBits(kLeftControl | kRightControl, false);
    else if (!(g_keyBits.load() & (kLeftControl | kRightControl)))
        SetBits(kLeftControl, true);
    SetBits(kShift, (modifiers & Qt::ShiftModifier) != 0);
}

void ResetKeySnapshot() { g_keyBits.store(0); }

}  // namespace platform
