// Messages between the program's threads and windows.
//
// A message is a number with two parameters.  Thread messages go to a
// MessageThread's own queue; window messages are Qt events, posted to a
// window object that lives on the UI thread.
#pragma once

#include <cstdint>

namespace platform {

struct Message {
    uint32_t number = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

}  // namespace platform
