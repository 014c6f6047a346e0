// The program's own TrueType font ("Quillantero": the radar target symbols),
// built at build time from res/font/quillantero_glyphs.txt by
// tools/build_font.py and compiled in as these bytes.
#pragma once

#include <cstddef>

extern const unsigned char kQuillanteroFontData[];
extern const std::size_t kQuillanteroFontSize;
