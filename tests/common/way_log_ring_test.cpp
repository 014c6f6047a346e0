/*
 * Tests WayLogRing, a byte ring that stores log records from Log, LogNewLine, LogSetColor and the
 * Put calls and replays them into a WayLogSink on FlushTo. RecordingSink turns each sink call into
 * a string so whole call sequences can be compared. CheckingSink instead checks a numbered
 * style-then-text pattern while a writer thread and a flushing thread share one ring. The tests
 * cover the record bytes read back after CommitRecord, refusal of records that do not fit,
 * wrap-around, notices through a set notifier or a WM_WAY_LOG_TEXT post to g_hMainWindow, and
 * emptying instead of notifying when closing.
 */
#include "common/way_log_ring.h"

#include "common/messages.h"
#include "net/net_state.h"
#include "platform/window_message.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records what the ring asks of the main log, one entry per call.
class RecordingSink : public WayLogSink {
public:
    void SetStyle(bool bold, uint32_t colour) override {
        char text[48];
        // Bold prints as 1 or 0 and the colour as six hex digits, for example "style 1 FA9D52".
        std::snprintf(text, sizeof text, "style %d %06X", bold ? 1 : 0, colour);
        calls.emplace_back(text);
    }
    void Append(const char* text) override { calls.push_back(std::string("text ") + text); }
    void AppendLine(const char* text) override { calls.push_back(std::string("line ") + text); }
    void SetEndEffects(uint32_t effects) override { calls.push_back("effects " + std::to_string(effects)); }
    void StripBraces() override { calls.emplace_back("strip braces"); }
    void StripBraceBlocks() override { calls.emplace_back("strip blocks"); }
    void ClearAll() override { calls.emplace_back("clear"); }

    // One entry per sink call, in call order.
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

// Each test gets its own fresh ring.
std::unique_ptr<WayLogRing> NewRing() { return std::make_unique<WayLogRing>(); }

// ----- records in, calls out -----

TEST(WayLogRing, WriterRecordsReachTheLogInOrderWithTheirStyles) {
    auto ring = NewRing();
    const char* empty = "";
    ring->LogSetColor(1, 0xFA9D52);
    ring->Log("Way %d", 7);
    // BEL characters are removed from logged text. When only BELs remain, as in the "\a\a" record,
    // nothing is appended at all.
    ring->Log("a\ab");                       // BEL removed
    ring->LogSetColor(0, 0x8CA48C);
    // LogNewLine puts "\r\n" in front of its text, so an empty LogNewLine still appends a bare
    // line start.
    ring->LogNewLine("x=%s", "y");
    ring->LogNewLine(empty);                 // a line start alone
    // An empty Log and LogMark each become a clear record, while an empty formatted "%s" appends
    // nothing.
    ring->Log(empty);                        // clear mark
    ring->LogMark();                         // clear mark
    ring->Log("%s", "");                     // empty text record: nothing appended
    ring->Log("\a\a");                       // only BELs: nothing appended
    ring->Log("%s", "end");

    RecordingSink sink;
    ring->FlushTo(sink);
    const Calls expected = {
        "style 1 FA9D52", "text Way 7", "text ab",  "style 0 8CA48C", "text \r\nx=y",
        "text \r\n",      "clear",      "clear",    "text end",
    };
    EXPECT_EQ(sink.calls, expected);
    // A flush drains every stored byte, so a second flush makes no calls.
    EXPECT_EQ(ring->Fill(), 0u);

    RecordingSink again;
    ring->FlushTo(again);
    EXPECT_TRUE(again.calls.empty());
}

TEST(WayLogRing, ReaderAppliesEveryMarkAndSkipsUnknownBytes) {
    auto ring = NewRing();
    struct Case {
        std::vector<uint8_t> record;
        Calls calls;
    };
    // Values are copied in host byte order, which is the order the reader expects.
    auto u32 = [](uint32_t v) {
        std::vector<uint8_t> b(4);
        std::memcpy(b.data(), &v, 4);
        return b;
    };
    auto cat = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Tag 0 is followed by NUL-terminated text, and empty text makes no call. Tag 1 is followed by
    // a 4-byte flag word (only bit 0, bold, counts) and a 4-byte colour. Tag 2 carries a 4-byte
    // effects value. Tags 3, 4 and 5 stand alone. Tag 6 produces no call. An unknown byte such as
    // 0xFF is skipped, and reading resumes at the next byte.
    const Case cases[] = {
        {{0, 'h', 'i', 0}, {"text hi"}},
        {{0, 0}, {}},
        {cat(cat({1}, u32(1)), u32(0x1010E6)), {"style 1 1010E6"}},
        {cat(cat({1}, u32(0)), u32(0x04F05C)), {"style 0 04F05C"}},
        {cat(cat({1}, u32(2)), u32(0x04F05C)), {"style 0 04F05C"}},  // bit 0 is bold
        {cat({2}, u32(1)), {"effects 1"}},
        {{3}, {"strip braces"}},
        {{4}, {"strip blocks"}},
        {{5}, {"clear"}},
        {{6}, {}},
        {{0xFF, 0, 'o', 'k', 0}, {"text ok"}},
    };
    for (const Case& c : cases) {
        // CommitRecord stores the raw bytes as one record. Each case is flushed on its own so its
        // calls can be compared alone.
        ASSERT_TRUE(ring->CommitRecord(c.record.data(), static_cast<uint32_t>(c.record.size())));
        RecordingSink sink;
        ring->FlushTo(sink);
        EXPECT_EQ(sink.calls, c.calls) << "record starting " << int(c.record[0]);
    }
}

TEST(WayLogRing, FormattedTextIsCutToTheFormatBuffer) {
    auto ring = NewRing();
    const std::string longText(40000, 'q');
    RecordingSink sink;
    ring->Log("%s", longText.c_str());
    ring->FlushTo(sink);
    ring->LogNewLine("%s", longText.c_str());
    ring->FlushTo(sink);
    ASSERT_EQ(sink.calls.size(), 2u);
    // Log's text is cut to kFormatBufferSize - 1 characters plus a terminator.
    EXPECT_EQ(sink.calls[0], "text " + std::string(WayLogRing::kFormatBufferSize - 1, 'q'));
    // LogNewLine's "\r\n" shares the same buffer, so only kFormatBufferSize - 3 characters of text
    // remain.
    EXPECT_EQ(sink.calls[1], "text \r\n" + std::string(WayLogRing::kFormatBufferSize - 3, 'q'));
}

// ----- full ring -----

TEST(WayLogRing, FullRingRefusesARecordWholeAndLaterRecordsArriveIntact) {
    auto ring = NewRing();
    // A text record is one tag byte, the characters and a terminator, so 999 characters cost 1001
    // bytes.
    const std::string chunk(999, 'c');  // record of 1,001 bytes
    int stored = 0;
    while (ring->PutText(chunk.c_str()))
        ++stored;
    // The ring holds at most kSize - 1 bytes, so the number of whole records is (kSize - 1) /
    // 1001.
    EXPECT_EQ(stored, static_cast<int>((WayLogRing::kSize - 1) / 1001));
    const uint32_t fill = ring->Fill();
    EXPECT_EQ(fill, static_cast<uint32_t>(stored) * 1001u);

    // Every kind of record is refused whole when it does not fit.
    const std::string tooBig(WayLogRing::kSize - 1 - fill, 'x');  // needs 2 more bytes
    EXPECT_FALSE(ring->PutText(tooBig.c_str()));
    // This text is sized to leave exactly 8 bytes free.
    const std::string fits(WayLogRing::kSize - 1 - fill - 2 - 8, 'f');
    EXPECT_TRUE(ring->PutText(fits.c_str()));
    EXPECT_FALSE(ring->PutStyle(1, 0x1010E6));  // 9 bytes, 8 free
    // "lost it" is 7 characters, a 9-byte record. Log drops it silently, and the check below shows
    // Fill unchanged.
    ring->Log("%s", "lost it");  // 9 bytes
    EXPECT_EQ(ring->Fill(), WayLogRing::kSize - 1 - 8);
    // Six characters plus tag and terminator take the last 8 bytes, leaving the ring at kSize - 1.
    EXPECT_TRUE(ring->PutText("123456"));  // exactly 8 bytes
    // Even a 1-byte clear record is refused when no byte is free.
    EXPECT_FALSE(ring->PutClear());
    EXPECT_EQ(ring->Fill(), WayLogRing::kSize - 1);

    RecordingSink sink;
    ring->FlushTo(sink);
    ASSERT_EQ(sink.calls.size(), static_cast<size_t>(stored) + 2);
    for (int i = 0; i < stored; ++i)
        EXPECT_EQ(sink.calls[i], "text " + chunk);
    EXPECT_EQ(sink.calls[stored], "text " + fits);
    EXPECT_EQ(sink.calls[stored + 1], "text 123456");

    // Once drained, the ring accepts records again and delivers them in order.
    ring->LogSetColor(1, 0x14A7F5);
    ring->Log("after %d", 1);
    RecordingSink later;
    ring->FlushTo(later);
    EXPECT_EQ(later.calls, (Calls{"style 1 14A7F5", "text after 1"}));
}

TEST(WayLogRing, TextRecordsStayIntactAcrossManyWraps) {
    auto ring = NewRing();
    int next = 0;
    int expected = 0;
    for (int round = 0; round < 60; ++round) {
        // Fill to a varying depth, then empty; records straddle the end.
        for (int k = 0; k < 7 + round % 5; ++k) {
            // Lengths run from 1000 to 5999, so record ends land at varying offsets and some
            // records wrap. For next = 3 the text is 3199 'd' characters with colour 3 and bold
            // set.
            const std::string payload(1000 + (next * 733) % 5000, static_cast<char>('a' + next % 26));
            char text[32];
            std::snprintf(text, sizeof text, "#%d:", next);
            ring->LogSetColor(next & 1, static_cast<uint32_t>(next));
            ring->Log("%s%s", text, payload.c_str());
            ++next;
        }
        RecordingSink sink;
        ring->FlushTo(sink);
        // Every text follows its own style record, so the calls come in pairs.
        ASSERT_EQ(sink.calls.size() % 2, 0u);
        for (size_t c = 0; c < sink.calls.size(); c += 2, ++expected) {
            char style[48];
            std::snprintf(style, sizeof style, "style %d %06X", expected & 1, expected);
            ASSERT_EQ(sink.calls[c], style);
            const std::string payload(1000 + (expected * 733) % 5000, static_cast<char>('a' + expected % 26));
            ASSERT_EQ(sink.calls[c + 1], "text #" + std::to_string(expected) + ":" + payload);
        }
    }
    // Every record written was delivered, so none was refused during the rounds.
    EXPECT_EQ(expected, next);
}

// ----- notice -----

TEST(WayLogRing, NoticeGoesToTheNotifierWithTheWayUnlessClosing) {
    auto ring = NewRing();
    // The way value is passed unchanged to each notice, negative values included.
    ring->SetWay(-2);
    std::vector<int> notices;
    bool closing = false;
    // A notifier set here receives the way in place of the default window post.
    ring->SetNotifier([&](int way) { notices.push_back(way); });
    ring->SetClosingQuery([&] { return closing; });

    // Plain Log stores text without a notice.
    ring->Log("quiet");
    EXPECT_TRUE(notices.empty());
    ring->LogLine("one");
    ring->LogNewLineNotify("two");
    ring->PostLogNotify();
    // LogLine, LogNewLineNotify and PostLogNotify each notify once.
    EXPECT_EQ(notices, (std::vector<int>{-2, -2, -2}));

    closing = true;
    // While the closing query returns true, LogLine does not notify. The ring is emptied instead,
    // as the Fill check shows.
    ring->LogLine("three");
    EXPECT_EQ(notices.size(), 3u);
    EXPECT_EQ(ring->Fill(), 0u);  // emptied instead
}

TEST(WayLogRing, DefaultNoticePostsWayLogTextToTheMainWindowUnlessClosing) {
    int argc = 1;
    char name[] = "way_log_ring_test";
    char* argv[] = {name, nullptr};
    // A QCoreApplication is needed so processEvents can deliver the posted events.
    QCoreApplication app(argc, argv);

    struct Receiver : QObject {
        bool event(QEvent* e) override {
            // Posted window messages arrive as WindowMessageEvent with the message number as the
            // event type. wParam carries the way and lParam is recorded too.
            if (e->type() == static_cast<QEvent::Type>(msg::WM_WAY_LOG_TEXT)) {
                auto* m = static_cast<platform::WindowMessageEvent*>(e);
                ways.push_back(static_cast<intptr_t>(m->message.wParam));
                lParams.push_back(m->message.lParam);
                return true;
            }
            return QObject::event(e);
        }
        std::vector<intptr_t> ways;
        std::vector<intptr_t> lParams;
    } receiver;
    const platform::WindowHandle handle = platform::RegisterWindow(&receiver);
    // With no notifier set, PostLogNotify posts to g_hMainWindow. It is reset after the test so
    // nothing posts to the receiver once it is gone.
    g_hMainWindow = handle;

    auto ring = NewRing();
    ring->SetWay(-10);
    ring->PostLogNotify();
    ring->SetWay(42);
    ring->Log("kept");
    ring->PostLogNotify();
    // With g_bClosing set, PostLogNotify posts nothing and empties the ring, dropping "kept".
    g_bClosing = 1;
    ring->PostLogNotify();  // empties instead
    g_bClosing = 0;
    // Events are delivered only here, after all three calls, so exactly two messages arrive.
    QCoreApplication::processEvents();
    g_hMainWindow = 0;
    platform::UnregisterWindow(handle);

    EXPECT_EQ(ring->Fill(), 0u);
    EXPECT_EQ(receiver.ways, (std::vector<intptr_t>{-10, 42}));
    EXPECT_EQ(receiver.lParams, (std::vector<intptr_t>{0, 0}));
}

// ----- one writer thread, one reader thread -----

// The writer puts style + text pairs whose content is derived from a
// sequence number; the reader flushes while the writer runs.  Every text
// that arrives must be whole, numbers must rise, and a text must follow the
// style record of its own number.
class CheckingSink : public WayLogSink {
public:
    // Records the last style so Append can check that the text belongs to it.
    void SetStyle(bool bold, uint32_t colour) override {
        lastStyle = static_cast<int>(colour);
        lastBold = bold;
    }
    void Append(const char* text) override {
        int seq = -1, length = -1, consumed = 0;
        // A text must start with "seq/length:". %n gives the number of characters consumed, so a
        // text cut before the colon counts as torn.
        if (std::sscanf(text, "%d/%d:%n", &seq, &length, &consumed) != 2 || consumed == 0) {
            ++torn;
            return;
        }
        const std::string body(text + consumed);
        // For seq 27, for example, the body must be 1503 'B' characters (27 x 389 mod 3000), and
        // the last style must have colour 27 and bold set. Seq may skip values, because refused
        // records leave gaps, but must rise.
        if (static_cast<int>(body.size()) != length ||
            body != std::string(static_cast<size_t>(length), static_cast<char>('A' + seq % 26)) ||
            seq <= lastText || lastStyle != seq || lastBold != ((seq & 1) != 0))
            ++torn;
        lastText = seq;
        ++texts;
    }
    // Only styles and texts are written, so any other call means a record was misread.
    void AppendLine(const char*) override { ++torn; }
    void SetEndEffects(uint32_t) override { ++torn; }
    void StripBraces() override { ++torn; }
    void StripBraceBlocks() override { ++torn; }
    void ClearAll() override { ++torn; }

    int lastText = -1;
    int lastStyle = -1;
    bool lastBold = false;
    int texts = 0;
    int torn = 0;
};

TEST(WayLogRing, ConcurrentReaderNeverSeesATornRecord) {
    auto ring = NewRing();
    constexpr int kRecords = 20000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int seq = 0; seq < kRecords; ++seq) {
            // Seq 0 has length 0, so its text is only "0/0:".
            const int length = (seq * 389) % 3000;
            const std::string body(static_cast<size_t>(length), static_cast<char>('A' + seq % 26));
            // A text goes only after its own style record.
            if (ring->PutStyle(seq & 1, static_cast<uint32_t>(seq)))
                ring->Log("%d/%d:%s", seq, length, body.c_str());
            if (seq % 64 == 0)
                std::this_thread::yield();
        }
        done = true;
    });
    CheckingSink sink;
    // Flushing races with the writer, so the reader sees the ring at arbitrary fill levels.
    while (!done.load()) {
        ring->FlushTo(sink);
        std::this_thread::yield();
    }
    writer.join();
    // A last flush after join drains the records written after the loop's final flush, which is
    // why Fill must reach 0.
    ring->FlushTo(sink);

    EXPECT_EQ(sink.torn, 0);
    EXPECT_GT(sink.texts, 0);
    EXPECT_EQ(ring->Fill(), 0u);
}

}  // namespace
