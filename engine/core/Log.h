#pragma once
// The engine's log: plain texts at two levels (warning, error) plus info for the
// engine's own progress messages. Safe to call from any thread.
//
// By default messages go to stderr. Tests capture them with LogCapture, which
// redirects every message logged while it lives (on any thread) into a list.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine::core {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel Level;
    std::string Text;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(const std::string& text);
    static void Warning(const std::string& text);
    static void Error(const std::string& text);
    static void Write(LogLevel level, const std::string& text);

    /// Replaces the current sink and returns the previous one (empty = stderr).
    static Sink SetSink(Sink sink);
    /// When false (the default is true) info messages are dropped.
    static void SetInfoEnabled(bool enabled);
};

/// Collects every message logged during its lifetime; restores the previous sink after.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    /// Texts of the messages at `level`, in the order logged.
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(LogLevel level, const std::string& fragment) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<LogEntry> _entries;
    Log::Sink _previous;
};

}  // namespace engine::core
