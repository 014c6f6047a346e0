// Feeds arbitrary bytes to the RTF reader of the help window, once into a
// sink that checks every run and picture it is given, drawing each picture
// (PNG, JPEG and both kinds of bitmap are decoded here; metafiles are played
// by the picture player, a program of its own copied beside this target,
// whose failures come back as framed boxes), and once into a text document,
// as the rich-text box does.  The reader must never read past its input nor
// recurse on nested groups; AddressSanitizer and the stack limit catch both.
//
//   cmake --preset fuzz && cmake --build --preset fuzz
//   ./build/fuzz/fuzz/rtf_reader_fuzz -dict=fuzz/rtf_reader_fuzz.dict -max_total_time=60 \
//       build/fuzz/rtf-corpus fuzz/corpus/rtf_reader_fuzz
//
// (The first folder collects what the run finds; the second holds the seeds.)

#include "controls/rtf_picture.h"
#include "controls/rtf_reader.h"

#include <QTextCursor>
#include <QTextDocument>
#include <cstdint>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

class CheckingSink : public RtfSink {
public:
    void Text(const QString& text, const RtfCharFormat& format) override {
        Check(!text.isEmpty());
        Check(format.halfPoints >= 1 && format.halfPoints <= 3276);
        Check(!format.colour || *format.colour <= 0xFFFFFF);
        characters += static_cast<size_t>(text.size());
    }
    void Paragraph() override { ++characters; }
    void Picture(const RtfPicture& picture) override {
        Check(picture.data.size() <= kMaxRtfPictureBytes);
        Check(picture.tooLarge == (picture.data.size() == kMaxRtfPictureBytes) || !picture.tooLarge);
        Check(picture.size.isEmpty() || (picture.size.width() >= 1 && picture.size.height() >= 1 &&
                                         picture.size.width() <= kMaxRtfPictureSide &&
                                         picture.size.height() <= kMaxRtfPictureSide));
        const QImage image = RenderRtfPicture(picture);
        Check(!image.isNull());
        Check(picture.size.isEmpty() ? image.width() <= kMaxRtfPictureSide && image.height() <= kMaxRtfPictureSide
                                     : image.size() == picture.size);
        ++pictures;
    }
    size_t characters = 0;
    size_t pictures = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckingSink sink;
    const bool read = ReadRtf(input, sink);
    // Every character shown comes from at least one byte of the input, and
    // every picture from its "\pict".
    Check(sink.characters <= size);
    Check(sink.pictures * 5 <= size);

    QTextDocument document;
    QTextCursor cursor(&document);
    Check(InsertRtf(input, cursor) == read);
    if (!read)
        Check(document.isEmpty());
    return 0;
}
