// The key snapshot the radar threads read: what presses, releases and the
// modifiers of mouse moves make of it.
#include "platform/key_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::GetKeySnapshot;
using platform::KeySnapshot;
using platform::NoteKeyEvent;
using platform::NoteModifiers;

// Both Ctrl keys arrive as Qt::Key_Control; only these native codes tell the left one from the
// right, and a native code of 0 counts as the left.
constexpr uint32_t kControlL = 0xFFE3;  // X keysyms
constexpr uint32_t kControlR = 0xFFE4;

// Press and Release pass false as the last argument, so they are never auto-repeat events; the
// third argument says whether the key went down.
void Press(int key, uint32_t native = 0) { NoteKeyEvent(key, native, true, false); }
void Release(int key, uint32_t native = 0) { NoteKeyEvent(key, native, false, false); }

// One scenario: its events are replayed on a freshly reset snapshot, and the four flags are the
// snapshot fields expected afterwards.
struct Case {
    const char* name;
    std::function<void()> events;
    bool leftControl, rightControl, shift, scrollLock;
};

TEST(KeyStateTest, EventsMakeTheSnapshot) {
    const Case cases[] = {
        {"nothing", [] {}, false, false, false, false},
        {"left Ctrl down", [] { Press(Qt::Key_Control, kControlL); }, true, false, false, false},
        {"Ctrl without a native code counts as the left one", [] { Press(Qt::Key_Control); }, true, false, false,
         false},
        {"right Ctrl down", [] { Press(Qt::Key_Control, kControlR); }, false, true, false, false},
        {"left Ctrl down and up",
         [] {
             Press(Qt::Key_Control, kControlL);
             Release(Qt::Key_Control, kControlL);
         },
         false, false, false, false},
        {"right Ctrl up leaves the left one down",
         [] {
             // Each side is tracked on its own, so releasing the right Ctrl does not clear the
             // left one that is still held.
             Press(Qt::Key_Control, kControlL);
             Press(Qt::Key_Control, kControlR);
             Release(Qt::Key_Control, kControlR);
         },
         true, false, false, false},
        {"auto-repeat release and press change nothing",
         [] {
             // The last argument marks auto-repeat: a repeated release must not clear the key, and
             // a repeated press must not set anything new.
             Press(Qt::Key_Control, kControlL);
             NoteKeyEvent(Qt::Key_Control, kControlL, false, true);
             NoteKeyEvent(Qt::Key_Control, kControlL, true, true);
         },
         true, false, false, false},
        {"Shift", [] { Press(Qt::Key_Shift); }, false, false, true, false},
        {"Scroll Lock pressed once", [] {
             // Scroll Lock is a toggle: one full press and release turns it on, and a second pair
             // turns it off again.
             Press(Qt::Key_ScrollLock);
             Release(Qt::Key_ScrollLock);
         }, false, false, false, true},
        {"Scroll Lock pressed twice",
         [] {
             for (int i = 0; i < 2; ++i) {
                 Press(Qt::Key_ScrollLock);
                 Release(Qt::Key_ScrollLock);
             }
         },
         false, false, false, false},
        {"a held Scroll Lock's repeats do not turn it over",
         [] {
             Press(Qt::Key_ScrollLock);
             for (int i = 0; i < 3; ++i)
                 NoteKeyEvent(Qt::Key_ScrollLock, 0, true, true);
         },
         false, false, false, true},
        {"a mouse move without Ctrl: Ctrl was let go elsewhere",
         [] {
             // A modifiers report without Ctrl clears both sides at once, whatever presses came
             // before.
             Press(Qt::Key_Control, kControlL);
             Press(Qt::Key_Control, kControlR);
             NoteModifiers(Qt::NoModifier);
         },
         false, false, false, false},
        {"a mouse move with Ctrl and Shift held elsewhere",
         [] { NoteModifiers(Qt::ControlModifier | Qt::ShiftModifier); }, true, false, true, false},
        {"a mouse move with Ctrl keeps the right Ctrl known",
         [] {
             // With the right Ctrl already known to be down, a Ctrl modifier keeps it as the right
             // one; with no side known, as in the case above, Ctrl is counted as the left.
             Press(Qt::Key_Control, kControlR);
             NoteModifiers(Qt::ControlModifier);
         },
         false, true, false, false},
        {"modifiers leave Scroll Lock alone",
         [] {
             Press(Qt::Key_ScrollLock);
             NoteModifiers(Qt::NoModifier);
         },
         false, false, false, true},
    };
    for (const Case& c : cases) {
        // The snapshot is global state, so it is reset before each case to keep the cases
        // independent.
        platform::ResetKeySnapshot();
        c.events();
        const KeySnapshot s = GetKeySnapshot();
        EXPECT_EQ(s.leftControl, c.leftControl) << c.name;
        EXPECT_EQ(s.rightControl, c.rightControl) << c.name;
        EXPECT_EQ(s.shift, c.shift) << c.name;
        EXPECT_EQ(s.scrollLock, c.scrollLock) << c.name;
        // Expected only when left Ctrl is down and Shift is not, with the right Ctrl ignored: the
        // Ctrl-and-Shift report gives false, while the right-up case gives true.
        EXPECT_EQ(platform::IsLeftControlOnly(), c.leftControl && !c.shift) << c.name;
        EXPECT_EQ(platform::IsScrollLockOn(), c.scrollLock) << c.name;
    }
    // Reset once more so later tests in the process start from an empty snapshot.
    platform::ResetKeySnapshot();
}

}  // namespace
