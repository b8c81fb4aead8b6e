#pragma once
// The engine log: every diagnostic line goes through one sink, which tests can capture.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ik {

enum class LogLevel { Info, Warning, Error };

/// One logged line.
struct LogLine {
    LogLevel level;
    std::string text;
};

/// The engine log sink.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    /// Writes a line at a level.
    static void Write(LogLevel level, std::string_view text);
    template <class... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }
    /// Replaces the sink; returns the previous one. The default sink writes to stderr.
    static Sink SetSink(Sink sink);
    /// Lines below this level are dropped (the headless run keeps only warnings and errors).
    static void SetMinimumLevel(LogLevel level);
};

/// Captures every log line while it lives (for tests); restores the previous sink on destruction.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// The lines captured so far.
    const std::vector<LogLine>& Lines() const { return _lines; }
    /// True when some captured line contains `text`.
    bool Contains(std::string_view text) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<LogLine> _lines;
    Log::Sink _previous;
};

}  // namespace ik
