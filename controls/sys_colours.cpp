/*
 * Answers the controls' colour and font lookups from one fixed table instead of a live system
 * scheme. GetSysColour walks the table from the top and returns the colour of the first entry
 * whose index matches.
 */
#include "controls/sys_colours.h"

#include "platform/dc.h"

#include <iterator>

namespace {

struct SysColourEntry {
    int index;
    uint32_t colour;  // 0x00BBGGRR
};

// The classic colour scheme.
constexpr SysColourEntry kSysColours[] = {
    {syscolour::kMenu, 0xC8D0D4},          // 212,208,200
    {syscolour::kWindow, 0xFFFFFF},
    {syscolour::kMenuText, 0x000000},
    {syscolour::kHighlight, 0x6A240A},     // 10,36,106
    {syscolour::kHighlightText, 0xFFFFFF},
    {syscolour::kBtnFace, 0xC8D0D4},       // 212,208,200
    {syscolour::kBtnShadow, 0x808080},
    {syscolour::kGrayText, 0x808080},
    {syscolour::kBtnText, 0x000000},
    {syscolour::kBtnHighlight, 0xFFFFFF},
    {syscolour::k3dDkShadow, 0x404040},
    {syscolour::k3dLight, 0xC8D0D4},
};

}  // namespace

uint32_t GetSysColour(int index) {
    for (const SysColourEntry& entry : kSysColours)
        if (entry.index == index)
            return entry.colour;
    // An index the table lacks, such as 6, falls through to 0, which reads as black in 0x00BBGGRR.
    return 0;
}

QFont SysMenuFont() { return platform::MakeCellFont("Tahoma", 13); }
