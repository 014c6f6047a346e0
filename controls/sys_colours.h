// The system colours and metrics the owner-drawn controls paint with.
//
// Linux has no system colour scheme of the kind the controls were drawn
// for, so the program carries one fixed table: the classic scheme (button
// face 212,208,200, highlight 10,36,106, ...).  Colours are 0x00BBGGRR.
#pragma once

#include <QFont>
#include <cstdint>

namespace syscolour {
// Indexes, numbered as the classic colour scheme numbers them.
inline constexpr int kMenu = 4;
inline constexpr int kWindow = 5;
inline constexpr int kMenuText = 7;
inline constexpr int kHighlight = 13;
inline constexpr int kHighlightText = 14;
inline constexpr int kBtnFace = 15;  // also the 3-D face
inline constexpr int kBtnShadow = 16;  // also the 3-D shadow
inline constexpr int kGrayText = 17;
inline constexpr int kBtnText = 18;
inline constexpr int kBtnHighlight = 20;  // also the 3-D highlight
inline constexpr int k3dDkShadow = 21;
inline constexpr int k3dLight = 22;
}  // namespace syscolour

// The colour of an index above; black for an index the table does not hold.
uint32_t GetSysColour(int index);

// Height of a menu bar line (the classic 19 pixels), the unit menu items are
// measured against.
inline constexpr int kSysMenuLineHeight = 19;

// The menu font of the classic scheme (8-point Tahoma: a 13-pixel cell).
QFont SysMenuFont();
