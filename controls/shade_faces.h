// The faces of shaded buttons (CShadeButtonST): an 8-bit image the size of
// the button whose palette runs from the shadow colour (index 0) through
// the face colour (127, 128) to the highlight colour (255), filled with one
// of the shade effects, and a copy of it 10 % brighter for the hover state.
//
// Effects (i the row from the bottom, j the column, N noise of -8..+8):
//   1 diagonal gradient       2 vertical gradient     3 horizontal gradient
//   4 vertical bump           5 horizontal bump       6 both bumps
//   7 vertical bump with bevelled sides (what the tool windows use)
//   8 scratches on a diagonal gradient (the controls palette)
//   any other: a flat noisy face (indexes 120..136)
#pragma once

#include "controls/ce_x_dib.h"

#include <cstdint>
#include <functional>

// The shade effects the windows use.
inline constexpr int kShadeToolWindow = 7;
inline constexpr int kShadeControlsPalette = 8;

// The random numbers of the faces: the classic generator of 15-bit values
// (x = x * 214013 + 2531011, value (x >> 16) & 0x7FFF), so that the noise
// keeps its intended range on any C library.
class ClassicRand {
public:
    explicit ClassicRand(uint32_t seed = 1) : m_state(seed) {}
    int operator()() {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }

private:
    uint32_t m_state;
};

// The palette of a face: entry i < 128 = (shadow x (128 - i) + face x i) / 128,
// entry 127 + k = (highlight x k + face x (128 - k)) / 128, per channel.
void SetShadePalette(CCeXDib& dib, uint32_t shadow, uint32_t face, uint32_t highlight);

// Makes both faces of a width x height button with `effect`, in the system
// button colours, drawing random values 0..32767 from rand15.  A button 0
// wide or under 2 pixels high gets no face: false, both left empty.
bool MakeShadeFaces(int width, int height, int effect, const std::function<int()>& rand15, CCeXDib* normal,
                    CCeXDib* hover);
