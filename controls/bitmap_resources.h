// The program's bitmaps, drawn by the program itself when asked for by
// their resource number.
#pragma once

#include <QImage>

inline constexpr int kBitmapClockFace = 129;     // 100 x 100, magenta around the dial
inline constexpr int kBitmapClockDateBox = 130;  // 18 x 14
inline constexpr int kBitmapMatrixGlyphs = 135;  // 352 x 45: the LED characters 32..127

// The transparent colour of the clock's bitmaps (0x00BBGGRR).
inline constexpr uint32_t kClockTransparent = 0xFF00FF;

// The bitmap of a resource number (Format_RGB32); a null image for a number
// the program has no bitmap for.
QImage LoadBitmapResource(int id);

QImage MakeClockFace();
QImage MakeClockDateBox();
// The characters 32..127 in rows of 32 cells of 11 x 15 pixels: a 5 x 7
// matrix of dots (three pixels of each 2 x 2 square), lit 0xFFB53F, unlit
// 0x674017, on black, with a black pixel column and row between the cells.
QImage MakeMatrixGlyphs();
