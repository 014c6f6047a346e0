// What the program tells the picture player, quill-picture-player (player/),
// and what it gets back.  Shared by both sides; header only.
//
// The player reads one request on its standard input: a line
// "<kind> <width> <height>\n" (kind "wmf" for a Windows metafile, "emf" for
// an enhanced metafile; the size in pixels, or "0 0" for the picture's own
// size), then the picture's data up to the end of the input.  It writes a
// PNG of exactly that size (or of its own size, made smaller to fit within
// kMaxRtfPictureSide) on its standard output and exits with 0; on any
// failure it exits with another status, and what it wrote is not used.
#pragma once

#include "controls/rtf_reader.h"

#include <QSize>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

// The player's file name; the program looks for it in its own folder.
inline constexpr const char* kPicturePlayerName = "quill-picture-player";

enum class PlayerPictureKind : uint8_t { Wmf, Emf };

struct PlayerRequest {
    PlayerPictureKind kind = PlayerPictureKind::Wmf;
    QSize size;  // empty: the picture's own
};

// The first line of a request, with its line end.
inline std::string PlayerRequestLine(PlayerPictureKind kind, QSize size) {
    const bool own = size.isEmpty();
    return std::string(kind == PlayerPictureKind::Wmf ? "wmf " : "emf ") + std::to_string(own ? 0 : size.width()) +
           " " + std::to_string(own ? 0 : size.height()) + "\n";
}

// The request of a first line (without its line end); none when the line is
// not one: an unknown kind, a side out of 1..kMaxRtfPictureSide, one side
// given without the other, or anything more.
inline std::optional<PlayerRequest> ParsePlayerRequestLine(std::string_view line) {
    PlayerRequest request;
    if (line.substr(0, 4) == "wmf ")
        request.kind = PlayerPictureKind::Wmf;
    else if (line.substr(0, 4) == "emf ")
        request.kind = PlayerPictureKind::Emf;
    else
        return std::nullopt;
    const char* at = line.data() + 4;
    const char* end = line.data() + line.size();
    int sides[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            if (at == end || *at != ' ')
                return std::nullopt;
            ++at;
        }
        const auto [next, error] = std::from_chars(at, end, sides[i]);
        if (error != std::errc() || next == at || sides[i] < 0 || sides[i] > kMaxRtfPictureSide)
            return std::nullopt;
        at = next;
    }
    if (at != end || (sides[0] == 0) != (sides[1] == 0))
        return std::nullopt;
    request.size = sides[0] == 0 ? QSize() : QSize(sides[0], sides[1]);
    return request;
}

// The size a picture the file gives no size for is drawn at: its own, made
// smaller as a whole to fit within kMaxRtfPictureSide.
inline QSize FitWithinPictureSide(QSize own) {
    if (own.width() <= kMaxRtfPictureSide && own.height() <= kMaxRtfPictureSide)
        return own.expandedTo(QSize(1, 1));
    return own.scaled(kMaxRtfPictureSide, kMaxRtfPictureSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}
