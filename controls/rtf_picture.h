// The images the pictures of a rich-text document are shown as.
//
// PNG and JPEG data are decoded by Qt, a device-independent bitmap (\dibitmap)
// is checked field by field against its data and then decoded as a BMP file,
// and a Windows metafile is played by libwmf onto a canvas of the size it is
// shown at.  Each is drawn at the picture's size (rtf_reader.h), or its own
// when the file gives none.  Anything else, or data that is broken, too large
// or of an absurd size, shows as a framed box of the picture's size: an empty
// image with a thin grey frame.  A decoded picture is never larger than
// kMaxRtfPictureSide on a side; the data decoded is bounded too (at most
// kMaxRtfPictureSourceSide pixels on a side and kMaxRtfPictureSourcePixels in
// all).  A metafile is played in a child process with a budget of memory,
// which is killed after two seconds: what does not play in time, or breaks
// the player, shows as a box.  UI thread.
#pragma once

#include "controls/rtf_reader.h"

#include <QImage>
#include <QSize>
#include <string_view>

inline constexpr int kMaxRtfPictureSourceSide = 16384;
inline constexpr qint64 kMaxRtfPictureSourcePixels = 16 * 1024 * 1024;
// The size of a box when neither the file nor the data gives one.
inline constexpr int kRtfBoxSide = 32;

// The image the picture is shown as: never null, of picture.size when that
// is given.
QImage RenderRtfPicture(const RtfPicture& picture);

// The framed box of that size: transparent inside a one-pixel grey frame.
QImage RtfFramedBox(QSize size);

// The decoders, null when they refuse the data.  A bitmap's data is its
// BITMAPINFOHEADER (or BITMAPCOREHEADER), colour table and bits.  A
// metafile is drawn at `size`, or at its own size (96 pixels per inch)
// when `size` is empty.
QImage DecodeRtfImage(std::string_view data, const char* format);
QImage DecodeRtfDib(std::string_view data);
QImage RenderRtfMetafile(std::string_view data, QSize size);
