/*
 * Reads and writes a window's four edges as "WINDOWS" keys named by a prefix plus an edge suffix,
 * walking the kEdges table so that loading and saving share names and order. Loading defaults each
 * edge to kPositionNotSaved, and saving hands all four to WriteConfigKeys as one batch. The
 * WindowState savers only decide whether SaveWindowPosition runs.
 */
#include "common/window_positions.h"

#include "common/config_writes.h"
#include "platform/ini_file.h"

#include <cstdio>

using platform::IniFile;

namespace {

struct EdgeKey {
    const char* suffix;
    // A pointer to member, so one loop reads or writes any edge through rect.*member.
    int WindowRect::*member;
};

constexpr EdgeKey kEdges[4] = {
    {"Left", &WindowRect::left},
    {"Top", &WindowRect::top},
    {"Right", &WindowRect::right},
    {"Bottom", &WindowRect::bottom},
};

}  // namespace

bool LoadWindowPosition(const char* iniPath, const char* prefix, WindowRect* rect) {
    IniFile ini(iniPath ? iniPath : "");
    WindowRect read;
    bool complete = true;
    for (const EdgeKey& edge : kEdges) {
        char key[128];
        // With prefix "ClockDlgPosition" this gives "ClockDlgPositionLeft"; a null prefix leaves
        // the bare suffix.
        std::snprintf(key, sizeof key, "%s%s", prefix ? prefix : "", edge.suffix);
        int value = ini.GetInt("WINDOWS", key, kPositionNotSaved);
        read.*edge.member = value;
        if (value == kPositionNotSaved)
            complete = false;
    }
    if (rect)
        *rect = read;
    return complete;
}

bool SaveWindowPosition(const char* iniPath, const char* prefix, const WindowRect& rect) {
    char keys[4][128];
    char values[4][16];
    platform::IniWrite writes[4];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(keys[i], sizeof keys[i], "%s%s", prefix ? prefix : "", kEdges[i].suffix);
        std::snprintf(values[i], sizeof values[i], "%d", rect.*kEdges[i].member);
        writes[i] = {"WINDOWS", keys[i], values[i]};
    }
    return WriteConfigKeys(iniPath, writes, 4);
}

bool SaveShownWindowPosition(const char* iniPath, const char* prefix, const WindowState& window) {
    if (!window.exists || !window.visible || window.minimised)
        return false;
    SaveWindowPosition(iniPath, prefix, window.rect);
    return true;
}

bool SaveViewPositions(const char* iniPath, const WindowState& mainView, const WindowState& secondView) {
    if (!mainView.exists || !mainView.visible || mainView.minimised)
        return false;
    SaveWindowPosition(iniPath, kMainViewPrefix, mainView.rect);
    // Unlike the main view, the second view's visibility is not checked.
    if (secondView.exists && !secondView.minimised)
        SaveWindowPosition(iniPath, kSecondViewPrefix, secondView.rect);
    return true;
}
