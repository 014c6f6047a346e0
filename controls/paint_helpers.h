// Small drawing steps the owner-drawn controls share, on a QPainter, with
// the classic conventions: a rectangle is given by left, top, right, bottom
// with the right and bottom edges excluded; a line leaves out its last
// pixel.  Colours are 0x00BBGGRR.
#pragma once

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <initializer_list>

class QPainter;

// The rectangle [left, right) x [top, bottom).
inline QRect Ltrb(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

void FillSolidRect(QPainter& p, const QRect& rect, uint32_t colour);
// A one-pixel frame just inside the rectangle.
void FrameRect(QPainter& p, const QRect& rect, uint32_t colour);
// A one-pixel frame whose top and left sides take topLeft and whose right
// and bottom sides (the two corners they end in included) take bottomRight.
void Draw3dRect(QPainter& p, const QRect& rect, uint32_t topLeft, uint32_t bottomRight);
// Horizontal and vertical lines from point to point, each without its last
// pixel.
void Polyline(QPainter& p, std::initializer_list<QPoint> points, uint32_t colour);
// The etched line along the top of a rectangle: the shadow on its top row,
// the highlight on the row below, from its left to its right edge.
void DrawEtchedTop(QPainter& p, const QRect& rect);
// The dotted focus rectangle: every other pixel of the rectangle's outline
// inverted.
void DrawFocusRect(QPainter& p, const QRect& rect);
// A dotted horizontal or vertical line (3 pixels on, 3 off, from `from`),
// without its last pixel.
void DrawDottedLine(QPainter& p, QPoint from, QPoint to, uint32_t colour);
