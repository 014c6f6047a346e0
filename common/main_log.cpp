/*
 * Formats printf-style text and hands it, in the calling thread's own pending style, to the
 * installed MainLogSink: at once on the UI thread, queued to the UI thread from other threads, and
 * under g_directMutex on the caller's thread when no application object exists.
 */
#include "common/main_log.h"

#include "platform/window_message.h"

#include <QCoreApplication>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

std::atomic<MainLogSink*> g_sink{nullptr};
std::mutex g_directMutex;

struct Style {
    bool bold = false;
    bool italic = false;
    uint32_t colour = logcolour::kNormal;
};
thread_local Style t_style;

void Deliver(Style style, std::string text, bool newLine) {
    // The lambda owns its style and text, so a queued write outlives the caller; the sink is read
    // only when the write runs, so text arriving after the sink is removed is dropped.
    auto write = [style, text = std::move(text), newLine] {
        MainLogSink* sink = g_sink.load();
        if (!sink)
            return;
        sink->SetStyle(style.bold, style.colour);
        sink->SetItalic(style.italic);
        if (newLine)
            sink->AppendLine(text.c_str());
        else
            sink->Append(text.c_str());
    };
    if (!QCoreApplication::instance()) {
        std::lock_guard<std::mutex> lock(g_directMutex);
        write();
    } else if (platform::IsUiThread()) {
        write();
    } else {
        platform::RunOnUiThread(write);
    }
}

std::string Format(const char* format, va_list args) {
    if (!format)
        return {};
    // Text longer than kLogTextMax characters is cut by vsnprintf; a format error gives an empty
    // text.
    char buffer[kLogTextMax + 1];
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0)
        return {};
    return std::string(buffer);
}

}  // namespace

void SetMainLogSink(MainLogSink* sink) { g_sink.store(sink); }

bool MainLogExists() { return g_sink.load() != nullptr; }

void LogSetStyle(int effects, uint32_t colour) {
    t_style.bold = (effects & 1) != 0;
    t_style.italic = (effects & 2) != 0;
    t_style.colour = colour;
}

void LogPrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = Format(format, args);
    va_end(args);
    Deliver(t_style, std::move(text), false);
}

void LogPrintLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = Format(format, args);
    va_end(args);
    Deliver(t_style, std::move(text), true);
}
