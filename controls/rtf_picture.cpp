#include "controls/rtf_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <optional>
#include <unordered_map>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <libwmf/api.h>
#include <libwmf/gd.h>

namespace {

uint16_t Le16(std::string_view d, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8);
}
uint32_t Le32(std::string_view d, size_t at) { return Le16(d, at) | static_cast<uint32_t>(Le16(d, at + 2)) << 16; }
void PutLe32(std::string& d, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        d[at + i] = static_cast<char>(value >> (8 * i));
}

bool SourceSizeAllowed(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width <= kMaxRtfPictureSourceSide && height <= kMaxRtfPictureSourceSide &&
           width * height <= kMaxRtfPictureSourcePixels;
}

// The size a picture without one of its own in the file is shown at: its
// own, made smaller as a whole to fit within kMaxRtfPictureSide.
QSize FitWithin(QSize own) {
    if (own.width() <= kMaxRtfPictureSide && own.height() <= kMaxRtfPictureSide)
        return own.expandedTo(QSize(1, 1));
    return own.scaled(kMaxRtfPictureSide, kMaxRtfPictureSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// ---------------------------------------------------------------- metafiles

// What libwmf is given to allocate from (a budget of bytes), and where its
// PNG goes.
struct WmfContext {
    static constexpr size_t kBudget = 64u << 20;
    std::unordered_map<void*, size_t> blocks;
    size_t used = 0;
    std::string png;
};

// The time a metafile has to play.
constexpr std::chrono::milliseconds kWmfTimeLimit(2000);

void* WmfMalloc(void* context, size_t size) {
    auto* c = static_cast<WmfContext*>(context);
    if (size > WmfContext::kBudget - c->used)
        return nullptr;
    void* block = std::malloc(size ? size : 1);
    if (block) {
        c->blocks[block] = size;
        c->used += size;
    }
    return block;
}

void WmfFree(void* context, void* block) {
    auto* c = static_cast<WmfContext*>(context);
    const auto it = c->blocks.find(block);
    if (it == c->blocks.end())
        return;  // not one of ours: left alone
    c->used -= it->second;
    c->blocks.erase(it);
    std::free(block);
}

void* WmfRealloc(void* context, void* block, size_t size) {
    auto* c = static_cast<WmfContext*>(context);
    if (!block)
        return WmfMalloc(context, size);
    const auto it = c->blocks.find(block);
    if (it == c->blocks.end())
        return nullptr;
    const size_t old = it->second;
    if (size > old && size - old > WmfContext::kBudget - c->used)
        return nullptr;
    void* moved = std::realloc(block, size ? size : 1);
    if (!moved)
        return nullptr;
    c->blocks.erase(it);
    c->blocks[moved] = size;
    c->used = c->used - old + size;
    return moved;
}

int WmfPngSink(void* context, char* buffer, int length) {
    auto* c = static_cast<WmfContext*>(context);
    if (length > 0 && c->png.size() + static_cast<size_t>(length) <= WmfContext::kBudget)
        c->png.append(buffer, static_cast<size_t>(length));
    return length;
}

// libwmf maps the window of a metafile (the logical rectangle of
// SetWindowOrg and SetWindowExt) that is scaled freely to 1024 by 1024 of
// its device units.
constexpr double kWmfWindowUnits = 1024;

// Made ready for libwmf, in a copy of the metafile: it takes the colour table
// of a bitmap inside a metafile to be as long as its header's colour count
// says, where 0 means the whole table of the bitmap's depth, so such counts
// are written out.  True when the metafile is scaled freely (anisotropic
// mapping) from a window it sets: that window is the picture's frame.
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
                PutLe32(wmf, header + 32, 1u << bits);
        }
        pos += bytes;
    }
    return anisotropic && window;
}

// The metafile played by libwmf onto a canvas of `size` (or its own), as
// PNG; empty when it cannot be played.
std::string PlayMetafile(std::string& wmf, QSize size, bool framedByWindow) {
    WmfContext context;
    wmfAPI_Options options{};
    options.context = &context;
    options.malloc = WmfMalloc;
    options.realloc = WmfRealloc;
    options.free = WmfFree;
    options.function = wmf_gd_function;
    const unsigned long flags =
        WMF_OPT_ALLOC | WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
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
        gd->sink.context = &context;
        gd->sink.function = WmfPngSink;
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
            size = FitWithin(QSize(static_cast<int>(std::min(ownWidth, 1u << 20)),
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
    return played ? std::move(context.png) : std::string();
}

// Runs `work` in a child process and gives what it wrote: libwmf is an old
// C library, and one record of a metafile can keep it busy for minutes (a
// thick pen along a long line, thousands of large letters).  A child that
// is not done within the time limit is killed; one that fails or dies gives
// nothing, and the program goes on either way.
template <typename Work>
std::optional<std::string> RunInChild(Work work, std::chrono::milliseconds limit, size_t maxOutput) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        // Only this thread goes on in the child: it touches nothing of the
        // program's but memory, and ends without running its exit code.
        close(pipeEnds[0]);
        const std::string out = work();
        for (size_t done = 0; done < out.size();) {
            const ssize_t n = write(pipeEnds[1], out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                _exit(1);
            done += static_cast<size_t>(n);
        }
        _exit(out.empty() ? 1 : 0);
    }
    close(pipeEnds[1]);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string out;
    bool complete = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        pollfd readable{pipeEnds[0], POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[65536];
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            complete = true;
        if (n <= 0 || out.size() + static_cast<size_t>(n) > maxOutput)
            break;
        out.append(buffer, static_cast<size_t>(n));
    }
    close(pipeEnds[0]);
    if (!complete)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return out;
}

}  // namespace

QImage RenderRtfMetafile(std::string_view data, QSize size) {
    if (data.size() < 18 || data.size() > kMaxRtfPictureBytes)
        return {};
    std::string wmf(data);
    const bool framedByWindow = PrepareMetafile(wmf);
    const std::optional<std::string> png =
        RunInChild([&] { return PlayMetafile(wmf, size, framedByWindow); }, kWmfTimeLimit, WmfContext::kBudget);
    if (!png)
        return {};
    QImage image = DecodeRtfImage(*png, "png");
    if (image.isNull() || (!size.isEmpty() && image.size() != size))
        return {};
    return image;
}

// ---------------------------------------------------------------- bitmaps

QImage DecodeRtfImage(std::string_view data, const char* format) {
    QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    // (A top-down bitmap tells its height as a negative number.)
    const QSize own(std::abs(reader.size().width()), std::abs(reader.size().height()));
    if (!SourceSizeAllowed(own.width(), own.height()))
        return {};
    QImage image;
    if (!reader.read(&image) || image.size() != own)
        return {};
    return image;
}

QImage DecodeRtfDib(std::string_view data) {
    if (data.size() < 12)
        return {};
    const uint32_t headerSize = Le32(data, 0);
    int64_t width = 0, height = 0;
    unsigned planes = 0, bits = 0;
    uint32_t compression = 0, colourCount = 0;
    size_t entrySize = 4;
    if (headerSize == 12) {  // BITMAPCOREHEADER
        width = Le16(data, 4);
        height = Le16(data, 6);
        planes = Le16(data, 8);
        bits = Le16(data, 10);
        entrySize = 3;
        if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
            return {};
    } else if (headerSize == 40 || headerSize == 108 || headerSize == 124) {
        if (data.size() < headerSize)
            return {};
        width = static_cast<int32_t>(Le32(data, 4));
        height = static_cast<int32_t>(Le32(data, 8));
        planes = Le16(data, 12);
        bits = Le16(data, 14);
        compression = Le32(data, 16);
        colourCount = Le32(data, 32);
    } else {
        return {};
    }
    const bool topDown = height < 0;
    height = std::llabs(height);
    if (planes != 1 || !SourceSizeAllowed(width, height))
        return {};
    switch (compression) {
    case 0:  // BI_RGB
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return {};
        break;
    case 1:  // BI_RLE8
    case 2:  // BI_RLE4
        if (bits != (compression == 1 ? 8u : 4u) || topDown)
            return {};
        break;
    case 3:  // BI_BITFIELDS
        if (bits != 16 && bits != 32)
            return {};
        break;
    default: return {};
    }
    if (bits <= 8) {
        if (colourCount == 0)
            colourCount = 1u << bits;
        if (colourCount > 1u << bits)
            return {};
    } else if (colourCount > 256) {
        return {};
    }
    const size_t masks = compression == 3 && headerSize == 40 ? 12 : 0;
    const size_t bitsOffset = headerSize + masks + colourCount * entrySize;
    if (bitsOffset >= data.size())
        return {};
    if (compression == 0 || compression == 3) {
        const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
        if (stride * static_cast<uint64_t>(height) > data.size() - bitsOffset)
            return {};
    }
    // A BMP file: its 14-byte header, then the data as it is.
    std::string file("BM", 2);
    file.resize(14, '\0');
    PutLe32(file, 2, static_cast<uint32_t>(14 + data.size()));
    PutLe32(file, 10, static_cast<uint32_t>(14 + bitsOffset));
    file.append(data);
    QImage image = DecodeRtfImage(file, "bmp");
    if (image.isNull() || image.width() != width || image.height() != height)
        return {};
    return image;
}

// ---------------------------------------------------------------- pictures

QImage RtfFramedBox(QSize size) {
    size = size.isEmpty() ? QSize(kRtfBoxSide, kRtfBoxSide) : size.boundedTo(QSize(kMaxRtfPictureSide, kMaxRtfPictureSide));
    QImage box(size, QImage::Format_ARGB32_Premultiplied);
    box.fill(Qt::transparent);
    QPainter painter(&box);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return box;
}

QImage RenderRtfPicture(const RtfPicture& picture) {
    QImage image;
    if (!picture.tooLarge) {
        switch (picture.kind) {
        case RtfPicture::Kind::Png: image = DecodeRtfImage(picture.data, "png"); break;
        case RtfPicture::Kind::Jpeg: image = DecodeRtfImage(picture.data, "jpeg"); break;
        case RtfPicture::Kind::Dib: image = DecodeRtfDib(picture.data); break;
        case RtfPicture::Kind::Metafile: image = RenderRtfMetafile(picture.data, picture.size); break;
        // Device-dependent bitmaps need the device they were made on, and
        // enhanced metafiles a player we do not have.
        case RtfPicture::Kind::Bitmap:
        case RtfPicture::Kind::Enhanced:
        case RtfPicture::Kind::Unknown: break;
        }
    }
    if (image.isNull())
        return RtfFramedBox(picture.size);
    const QSize size = picture.size.isEmpty() ? FitWithin(image.size()) : picture.size;
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}
