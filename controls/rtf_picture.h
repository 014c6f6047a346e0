// The images the pictures of a rich-text document are shown as.
//
// PNG and JPEG data are decoded by Qt, a device-independent bitmap (\dibitmap)
// is checked field by field against its data and then decoded as a BMP file,
// a device-dependent bitmap (\wbitmap) of 1, 24 or 32 bits a pixel is
// checked against its layout and decoded here (other depths take their
// colours from the palette of the display they were made on, which is not
// known: they show as a box), and Windows and enhanced metafiles are played
// by the picture player (picture_player.h), a program of its own run under
// limits of memory and time: what does not play in time, or breaks the
// player, shows as a box.  Each is drawn at the picture's size
// (rtf_reader.h), or its own when the file gives none.  Anything else, or
// data that is broken, too large or of an absurd size, shows as a framed box
// of the picture's size: an empty image with a thin grey frame.  A decoded
// picture is never larger than kMaxRtfPictureSide on a side; the data
// decoded is bounded too (at most kMaxRtfPictureSourceSide pixels on a side
// and kMaxRtfPictureSourcePixels in all).  Any thread: a metafile may take
// the player's time limit to play, so the rich-text box draws its pictures
// off the UI thread (rtf_picture_loader.h).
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
// is given.  `mayTryAgain`, when given, tells whether a framed box stands
// for a picture that another try may draw (a metafile the machine kept the
// player from drawing: PlayMetafilePicture).
QImage RenderRtfPicture(const RtfPicture& picture, bool* mayTryAgain = nullptr);

// The framed box of that size: transparent inside a one-pixel grey frame.
QImage RtfFramedBox(QSize size);

// The decoders, null when they refuse the data.  A device-independent
// bitmap's data is its BITMAPINFOHEADER (or BITMAPCOREHEADER, or a V4 or V5
// header), bit-field masks, colour table and bits; a device-dependent
// bitmap's its rows, top first, as the layout says: B, G, R (24 bits) or B,
// G, R and a byte unused (32), or a bit a pixel, the most significant first,
// 0 black and 1 white.  (Metafiles: PlayMetafilePicture, picture_player.h.)
QImage DecodeRtfImage(std::string_view data, const char* format);
QImage DecodeRtfDib(std::string_view data);
QImage DecodeRtfDdb(std::string_view data, const RtfBitmapLayout& layout);
