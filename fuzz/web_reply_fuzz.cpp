// Feeds arbitrary bytes to the web page's reply parser, in chunks whose size
// the input chooses (as the receive ring hands them over), with actions that
// check what they are given: every text fits in one line, and nothing is
// asked for outside the reply block or after its end.
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target web_reply_fuzz
//   ./build/fuzz/fuzz/web_reply_fuzz -dict=fuzz/web_reply_fuzz.dict fuzz/corpus/web_reply_fuzz -max_total_time=60
//
// (fuzz/corpus/web_reply_fuzz holds the seeds: a whole reply, one without its
// end, style and version commands, an over-long line.)

#include "net/web_site_reply.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

volatile size_t g_sink = 0;

class CheckingActions : public WebSiteActions {
public:
    const WebReplyParser* parser = nullptr;
    bool ended = false;

    void Text(const std::string& t) {
        Check(!ended);
        Check(parser->Inside());
        Check(t.size() < WebReplyParser::kMaxLine);
        Check(t.find('\r') == std::string::npos);
        Check(std::strlen(t.c_str()) == t.size());
        g_sink = g_sink + t.size();
    }
    void EmptyLine() override { Text(""); }
    void SetExternalAddress(const std::string& t) override { Text(t); }
    void Print(const std::string& t) override { Text(t); }
    void SetStyle(uint32_t effects, uint32_t colour) override {
        Text("");
        Check((effects & ~3u) == 0);
        Check(colour == 0x8CA48C || colour == 0x1010E6 || colour == 0x04F05C || colour == 0xFA9D52);
    }
    void NewRelease(int major, int minor, int build) override {
        Text("");
        Check(WebReplyParser::IsNewerVersion(major, minor, build));
    }
    void ShowMessage(const std::string& t) override { Text(t); }
    void StopRunning(const std::string& t) override { Text(t); }
    void SetHubList(const std::string& t) override {
        Text(t);
        Check(t != "0");
    }
    void ClearHubs() override { Text(""); }
    void ReplyEnded() override {
        Check(!ended);
        ended = true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    CheckingActions actions;
    WebReplyParser parser(actions);
    actions.parser = &parser;
    // First byte: chunk size (1..256).
    const size_t chunk = static_cast<size_t>(data[0]) + 1;
    ++data;
    --size;
    while (size > 0) {
        const size_t n = size < chunk ? size : chunk;
        parser.Feed(reinterpret_cast<const char*>(data), n);
        Check(parser.LineLength() <= WebReplyParser::kMaxLine);
        Check(!parser.Ended() || actions.ended);
        data += n;
        size -= n;
    }
    return 0;
}
