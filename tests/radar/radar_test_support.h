// Helpers of the radar tests: scratch directories and files, a log sink that
// records what a view's log ring held, a pilot put into the peer table, a
// host window stand-in, and an independent count of the sections of a
// sector text.
#pragma once

#include "common/peer_record.h"
#include "common/way_log_ring.h"
#include "radar/main_graph.h"
#include "support/file_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace radartest {

// A directory of its own, removed with its files at the end.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = ::testing::TempDir() + "radar_XXXXXX";
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~ScratchDir() {
        for (const std::string& file : files_)
            std::remove(file.c_str());
        if (!path_.empty())
            rmdir(path_.c_str());
    }
    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    // Writes bytes as they are; returns the full path.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string full = path_ + "/" + name;
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out << bytes;
        files_.push_back(full);
        return full;
    }
    // Notes a file made by someone else, for removal.
    std::string Adopt(const std::string& name) {
        files_.push_back(path_ + "/" + name);
        return files_.back();
    }

private:
    std::string path_;
    std::vector<std::string> files_;
};

inline std::string ReadWhole(const std::string& path) { return testsupport::ReadWholeFile(path); }

// Decompresses a .gz file into `to`; false when it cannot be read.
inline bool Gunzip(const std::string& from, const std::string& to) {
    gzFile in = gzopen(from.c_str(), "rb");
    if (!in)
        return false;
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        gzclose(in);
        return false;
    }
    char buffer[65536];
    int n;
    bool ok = true;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0)
        ok = ok && std::fwrite(buffer, 1, static_cast<size_t>(n), out) == static_cast<size_t>(n);
    ok = ok && n == 0;
    gzclose(in);
    ok = std::fclose(out) == 0 && ok;
    return ok;
}

// One piece of log text with the style it was written in.
struct LogPiece {
    bool bold;
    uint32_t colour;
    std::string text;
};

// Records what FlushTo delivers.
class LogCapture : public WayLogSink {
public:
    void SetStyle(bool bold, uint32_t colour) override {
        bold_ = bold;
        colour_ = colour;
    }
    void Append(const char* text) override { pieces.push_back({bold_, colour_, text}); }
    void AppendLine(const char* text) override { pieces.push_back({bold_, colour_, std::string("\r\n") + text}); }
    void SetEndEffects(uint32_t) override {}
    void StripBraces() override {}
    void StripBraceBlocks() override {}
    void ClearAll() override { pieces.clear(); }

    std::string Text() const {
        std::string all;
        for (const LogPiece& piece : pieces)
            all += piece.text;
        return all;
    }
    // How often `what` occurs in the text.
    int Count(const std::string& what) const {
        const std::string all = Text();
        int n = 0;
        for (size_t at = all.find(what); at != std::string::npos; at = all.find(what, at + what.size()))
            ++n;
        return n;
    }

    std::vector<LogPiece> pieces;

private:
    bool bold_ = false;
    uint32_t colour_ = 0;
};

// A pilot at the projection centre unless moved, airborne at FL350.
inline PeerRecord& PutPilot(int slot, const char* callsign, double lat = 0.0, double lon = 0.0,
                           int altitude = 35000) {
    PeerRecord& r = g_peerTable[slot];
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.kind = 'P';
    CopyField(r.callsign, callsign);
    r.latitude = lat;
    r.longitude = lon;
    r.altitude = altitude;
    r.groundSpeed = 450;
    r.heading = 90;
    r.squawk = 1200;
    r.transponderMode = 'N';
    CopyField(r.aircraftDescription, "L2J");
    CopyField(r.aircraftCategory, "M");
    return r;
}

// Flushes a view's log ring into a capture (the ring keeps nothing).
inline void Drain(CMainGraph& graph, LogCapture& log) { graph.m_logRing.FlushTo(log); }

// A host window that is shown and counts the frames it is told of.
class TestHost : public RadarViewHost {
public:
    bool IsViewShown() const override { return true; }
    void FrameReady() override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++frames_;
        cv_.notify_all();
    }
    int Frames() {
        std::lock_guard<std::mutex> lock(mutex_);
        return frames_;
    }
    // Waits until `count` frames were drawn (bounded, so a fault cannot hang
    // the suite); true when they were.
    bool WaitForFrames(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(30), [&] { return frames_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    int frames_ = 0;
};

// Section counts of a sector text (and a data file appended to it), worked
// out line by line, apart from the view's byte reader: CR LF and LF line
// ends, TABs as eight blanks, blank lines and lines whose first non-blank
// character is ';' or '#' left out; a block runs from a line that holds the
// header (upper-cased) to the next line that begins with '['.
inline std::vector<std::string> LogicalLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string raw = text.substr(start, end - start);
        start = end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        std::string line;
        for (char c : raw)
            line += c == '\t' ? std::string(8, ' ') : std::string(1, c);
        const size_t first = line.find_first_not_of(" \t\r\n\v\f");
        if (first == std::string::npos)
            continue;
        if (line[first] == ';' || line[first] == '#')
            continue;
        lines.push_back(line);
    }
    return lines;
}

inline int CountSection(const std::vector<std::string>& lines, const std::string& header) {
    auto holds = [&](const std::string& line) {
        std::string upper = line;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return upper.find(header) != std::string::npos;
    };
    bool found = false;
    bool inBlock = false;
    int count = 0;
    for (const std::string& line : lines) {
        if (inBlock && line[0] != '[') {
            ++count;
            continue;
        }
        inBlock = holds(line);
        found = found || inBlock;
    }
    return found ? count : -1;
}

}  // namespace radartest
