// The program-wide list of thread (T) and window (W) message numbers.
//
// Every number is a fixed constant in 0x822B..0x8BD6 with one name; none is
// registered at run time.  The list is checked at compile time: every number
// in range and no number used twice.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace msg {

enum : uint32_t {
    WM_MAIN_TCP_ACCEPT = 0x822B,          // W  listening socket event
    WM_SOCKET_NOTIFY = 0x8235,            // W  connection socket event
    WM_THREAD_WAKE = 0x8385,              // T  ends a thread's wait
    WM_CREATE_NODE = 0x8387,              // W  create the node connection
    WM_NODE_LOST = 0x8388,                // W  the node way is dead
    WM_QUIT_APP = 0x838A,                 // W  quit
    WM_CLOSE_RADAR = 0x838B,              // W  close the radar as DISCONNECT does
    WM_WAY_LOG_TEXT = 0x838C,             // W  copy a thread's log ring into the main log
    WM_THREAD_QUIT = 0x8398,              // T  end the message loop
    WM_SECOND_TICK = 0x83A2,              // T  one-second tick
    WM_WAY_CLOSE = 0x83A5,                // T  close the connection or stop the thread
    WM_WAY_CLOSE_ASYNC = 0x83A6,          // T  re-post WM_WAY_CLOSE to itself
    WM_CLEAR_PEER_RECORD = 0x83AA,        // T  zero that way's peer record
    WM_SEND_KEEPALIVE = 0x83C0,           // T  send the keep-alive (or off) line
    WM_SEND_PENDING_LINE = 0x83C1,        // T  send the way's pending line
    WM_WAY_ENDED = 0x83D7,                // W  retire the way: " has left."
    WM_WAY_DROPPED = 0x83D8,              // W  retire the way: " has dropped."
    WM_THREAD_SELF_CLEARED = 0x83D9,      // W  clear the global of a thread that ended
    WM_RADAR_REDRAW = 0x84B0,             // T  redraw the whole frame
    WM_RADAR_RESET_ZOOM = 0x84B1,         // T  zoom 1.0 and redraw
    WM_RADAR_CENTER = 0x84B2,             // T  pan offsets 0 and redraw
    WM_RADAR_PILOT_UPDATED = 0x84B3,      // T  draw that pilot at once
    WM_RADAR_RESET_PILOTS = 0x84B4,       // T  reset every pilot's drawing state
    WM_RADAR_PILOT_REMOVED = 0x84B5,      // T  forget that pilot's drawing state
    WM_RADAR_LOAD_SECTOR = 0x84B6,        // T  (re)load the sector file
    WM_RADAR_FIND_OBJECT = 0x84B7,        // T  find and centre an object
    WM_RADAR_RELOAD_LAYERS = 0x84B8,      // T  re-parse the sector layers
    WM_RADAR_KEY = 0x84B9,                // T  zoom and pan keys
    WM_RADAR_SCROLL_LOCK = 0x84BA,        // T  Scroll Lock toggled
    WM_RADAR_CLOUDS_LAYER = 0x84BB,       // T  one pilot's cloud layer arrived
    WM_RADAR_CLOUDS = 0x84BC,             // T  redraw with clouds
    WM_RADAR_CLOUDS_LAYER2 = 0x84BD,      // T  second cloud-layer handler
    WM_RADAR_START_METARS = 0x84BE,       // T  start the sector-airport METAR worker
    WM_RADAR_BEHAVIOUR = 0x84BF,          // T  clear trails and redraw
    WM_RADAR_FORWARD_BEHAVIOUR = 0x850A,  // T  re-post WM_RADAR_BEHAVIOUR
    WM_SHOW_ABOUT = 0x8514,               // W  open the About box
    WM_SETUP_RESET_STATION = 0x8515,      // W  weather-station box set to "?"
    WM_POPUP_LIST_DONE = 0x8516,          // W  popup list row chosen or list closed
    WM_PILOT_DRAWN = 0x8517,              // W  re-plot the vertical profile
    WM_PILOT_HOVER = 0x8518,              // W  show the hover tooltip
    WM_HIDE_TOOLTIP = 0x8519,             // W  hide the hover tooltip
    WM_VIEW_REPAINT = 0x851A,             // W  repaint if paint events are pending
    WM_SOCKET_CLOSED = 0x89C4,            // T  the peer closed the connection
    WM_CATEGORY_CHECK_CHANGED = 0x8BB8,   // W  a category item's check box changed
    WM_SEND_TEST_STREAM = 0x8BD6,         // T  send "G2S_TEST"
};

enum class Kind : uint8_t { Window, Thread };

struct Entry {
    uint32_t number;
    const char* name;
    Kind kind;
};

inline constexpr uint32_t kFirstNumber = 0x822B;
inline constexpr uint32_t kLastNumber = 0x8BD6;

#define QUILL_MSG(n, k) Entry{n, #n, Kind::k}
inline constexpr std::array kAllMessages = {
    QUILL_MSG(WM_MAIN_TCP_ACCEPT, Window),      QUILL_MSG(WM_SOCKET_NOTIFY, Window),
    QUILL_MSG(WM_THREAD_WAKE, Thread),          QUILL_MSG(WM_CREATE_NODE, Window),
    QUILL_MSG(WM_NODE_LOST, Window),            QUILL_MSG(WM_QUIT_APP, Window),
    QUILL_MSG(WM_CLOSE_RADAR, Window),          QUILL_MSG(WM_WAY_LOG_TEXT, Window),
    QUILL_MSG(WM_THREAD_QUIT, Thread),          QUILL_MSG(WM_SECOND_TICK, Thread),
    QUILL_MSG(WM_WAY_CLOSE, Thread),            QUILL_MSG(WM_WAY_CLOSE_ASYNC, Thread),
    QUILL_MSG(WM_CLEAR_PEER_RECORD, Thread),    QUILL_MSG(WM_SEND_KEEPALIVE, Thread),
    QUILL_MSG(WM_SEND_PENDING_LINE, Thread),    QUILL_MSG(WM_WAY_ENDED, Window),
    QUILL_MSG(WM_WAY_DROPPED, Window),          QUILL_MSG(WM_THREAD_SELF_CLEARED, Window),
    QUILL_MSG(WM_RADAR_REDRAW, Thread),         QUILL_MSG(WM_RADAR_RESET_ZOOM, Thread),
    QUILL_MSG(WM_RADAR_CENTER, Thread),         QUILL_MSG(WM_RADAR_PILOT_UPDATED, Thread),
    QUILL_MSG(WM_RADAR_RESET_PILOTS, Thread),   QUILL_MSG(WM_RADAR_PILOT_REMOVED, Thread),
    QUILL_MSG(WM_RADAR_LOAD_SECTOR, Thread),    QUILL_MSG(WM_RADAR_FIND_OBJECT, Thread),
    QUILL_MSG(WM_RADAR_RELOAD_LAYERS, Thread),  QUILL_MSG(WM_RADAR_KEY, Thread),
    QUILL_MSG(WM_RADAR_SCROLL_LOCK, Thread),    QUILL_MSG(WM_RADAR_CLOUDS_LAYER, Thread),
    QUILL_MSG(WM_RADAR_CLOUDS, Thread),         QUILL_MSG(WM_RADAR_CLOUDS_LAYER2, Thread),
    QUILL_MSG(WM_RADAR_START_METARS, Thread),   QUILL_MSG(WM_RADAR_BEHAVIOUR, Thread),
    QUILL_MSG(WM_RADAR_FORWARD_BEHAVIOUR, Thread), QUILL_MSG(WM_SHOW_ABOUT, Window),
    QUILL_MSG(WM_SETUP_RESET_STATION, Window),  QUILL_MSG(WM_POPUP_LIST_DONE, Window),
    QUILL_MSG(WM_PILOT_DRAWN, Window),          QUILL_MSG(WM_PILOT_HOVER, Window),
    QUILL_MSG(WM_HIDE_TOOLTIP, Window),         QUILL_MSG(WM_VIEW_REPAINT, Window),
    QUILL_MSG(WM_SOCKET_CLOSED, Thread),        QUILL_MSG(WM_CATEGORY_CHECK_CHANGED, Window),
    QUILL_MSG(WM_SEND_TEST_STREAM, Thread),
};
#undef QUILL_MSG

constexpr bool AllInRange() {
    for (const auto& e : kAllMessages)
        if (e.number < kFirstNumber || e.number > kLastNumber)
            return false;
    return true;
}

constexpr bool AllUnique() {
    for (std::size_t i = 0; i < kAllMessages.size(); ++i)
        for (std::size_t j = i + 1; j < kAllMessages.size(); ++j)
            if (kAllMessages[i].number == kAllMessages[j].number)
                return false;
    return true;
}

static_assert(kAllMessages.size() == 45, "every message of the program is listed once");
static_assert(AllInRange(), "message numbers stay in the program's range");
static_assert(AllUnique(), "no message number is used twice");

// The name of a number, or nullptr for a number the program does not use.
constexpr const char* NameOf(uint32_t number) {
    for (const auto& e : kAllMessages)
        if (e.number == number)
            return e.name;
    return nullptr;
}

}  // namespace msg
