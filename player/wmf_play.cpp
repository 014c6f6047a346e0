// Windows metafiles, played by libwmf onto a canvas of its gd back end, which
// writes the PNG.
#include "controls/picture_player_protocol.h"
#include "player/play.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <libwmf/api.h>
#include <libwmf/gd.h>

namespace {

uint16_t Le16(const std::string& d, size_t at) { return qFromLittleEndian<quint16>(d.data() + at); }
uint32_t Le32(const std::string& d, size_t at) { return qFromLittleEndian<quint32>(d.data() + at); }

// libwmf maps the window of a metafile (the logical rectangle of
// SetWindowOrg and SetWindowExt) that is scaled freely to 1024 by 1024 of
// its device units.
constexpr double kWmfWindowUnits = 1024;

// Made ready for libwmf: it takes the colour table of a bitmap inside a
// metafile to be as long as its header's colour count says, where 0 means
// the whole table of the bitmap's depth, so such counts are written out.
// True when the metafile is scaled freely (anisotropic mapping) from a
// window it sets: that window is the picture's frame.
bool PrepareMetafile(std::string& wmf) {
    bool anisotropic = false, window = false;
    size_t pos = 0;
    if (wmf.size() >= 22 && Le32(wmf, 0) == 0x9AC6CDD7u)
        pos = 22;  // a placeable header first
    if (wmf.size() < pos + 18)
        return false;
    const size_t headerWords = Le16(wmf, pos + 2);
    if (headerWords < 9)
        return false;
    pos += headerWords * 2;
    while (pos + 6 <= wmf.size()) {
        const uint32_t words = Le32(wmf, pos);
        const uint16_t function = Le16(wmf, pos + 4);
        if (function == 0 || words < 3 || words > (wmf.size() - pos) / 2)
            break;
        const size_t bytes = static_cast<size_t>(words) * 2;
        if (function == 0x0103 && bytes >= 8)  // SETMAPMODE
            anisotropic = Le16(wmf, pos + 6) == 8;
        if (function == 0x020C && bytes >= 10)  // SETWINDOWEXT
            window = Le16(wmf, pos + 6) != 0 && Le16(wmf, pos + 8) != 0;
        // Where the bitmap starts in the records that carry one.
        size_t bitmap = 0;
        switch (function) {
        case 0x0940: bitmap = 22; break;  // DIBBITBLT
        case 0x0B41: bitmap = 26; break;  // DIBSTRETCHBLT
        case 0x0F43: bitmap = 28; break;  // STRETCHDIB
        case 0x0D33: bitmap = 24; break;  // SETDIBTODEV
        case 0x0142: bitmap = 10; break;  // DIBCREATEPATTERNBRUSH
        default: break;
        }
        // Without a bitmap, a record is as long as its function says.
        const bool carriesBitmap = words != static_cast<uint32_t>(function >> 8) + 3u;
        if (bitmap && carriesBitmap && bitmap + 40 <= bytes) {
            const size_t header = pos + bitmap;
            const uint16_t bits = Le16(wmf, header + 14);
            if (Le32(wmf, header) >= 40 && (bits == 1 || bits == 2 || bits == 4 || bits == 8) &&
                Le32(wmf, header + 32) == 0)
                qToLittleEndian<quint32>(1u << bits, wmf.data() + header + 32);
        }
        pos += bytes;
    }
    return anisotropic && window;
}

int PngSink(void* context, char* buffer, int length) {
    if (length > 0)
        static_cast<std::string*>(context)->append(buffer, static_cast<size_t>(length));
    return length;
}

}  // namespace

std::string PlayWindowsMetafile(std::string wmf, QSize size) {
    if (wmf.size() < 18)
        return {};
    const bool framedByWindow = PrepareMetafile(wmf);
    std::string png;
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI* api = nullptr;
    const wmf_error_t created = wmf_api_create(&api, flags, &options);
    if (!api)
        return {};
    bool opened = false;
    const auto play = [&]() -> bool {
        if (created != wmf_E_None)
            return false;
        wmf_gd_t* gd = WMF_GD_GetData(api);
        if (!(gd->flags & WMF_GD_SUPPORTS_PNG))
            return false;
        gd->type = wmf_gd_png;
        gd->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
        gd->sink.context = &png;
        gd->sink.function = PngSink;
        if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(wmf.data()), static_cast<long>(wmf.size())) !=
            wmf_E_None)
            return false;
        opened = true;
        // The frame: the window, or else all that is drawn.
        wmfD_Rect box;
        if (wmf_scan(api, 0, &box) != wmf_E_None)
            return false;
        if (framedByWindow) {
            box.TL.x = box.TL.y = 0;
            box.BR.x = box.BR.y = kWmfWindowUnits;
        }
        const double w = static_cast<double>(box.BR.x) - box.TL.x;
        const double h = static_cast<double>(box.BR.y) - box.TL.y;
        if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0)
            return false;
        if (size.isEmpty()) {
            unsigned int ownWidth = 0, ownHeight = 0;
            if (wmf_display_size(api, &ownWidth, &ownHeight, 96, 96) != wmf_E_None || ownWidth == 0 ||
                ownHeight == 0)
                return false;
            size = FitWithinPictureSide(QSize(static_cast<int>(std::min(ownWidth, 1u << 20)),
                                              static_cast<int>(std::min(ownHeight, 1u << 20))));
        }
        gd->bbox = box;
        gd->width = static_cast<unsigned int>(size.width());
        gd->height = static_cast<unsigned int>(size.height());
        return wmf_play(api, 0, &box) == wmf_E_None;
    };
    const bool played = play();
    if (opened)
        wmf_mem_close(api);
    wmf_api_destroy(api);
    return played ? png : std::string();
}
