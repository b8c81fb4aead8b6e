/*
 * Passes each line at or above the minimum level to one shared, replaceable sink, which is stderr
 * at first. LogCapture installs itself as that sink and puts the previous one back when destroyed,
 * so nested captures must end in reverse order.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace ik {
namespace {

void StderrSink(LogLevel level, std::string_view text) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // The length is passed explicitly because a string_view need not end in a zero byte.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

Log::Sink& CurrentSink() {
    static Log::Sink sink = StderrSink;
    return sink;
}

LogLevel g_minimumLevel = LogLevel::Info;

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    // Filtering comes before the sink, so a LogCapture does not see dropped lines either.
    if (level < g_minimumLevel) return;
    if (CurrentSink()) CurrentSink()(level, text);
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetMinimumLevel(LogLevel level) { g_minimumLevel = level; }

LogCapture::LogCapture() {
    _previous = Log::SetSink([this](LogLevel level, std::string_view text) {
        _lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(_previous)); }

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& line : _lines) {
        if (line.text.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace ik
