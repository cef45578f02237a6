/*
 * Sends log messages to one process-wide sink, or to stderr while none is set. The level shortcuts
 * go through Write, which filters and then calls the sink under the sink mutex. LogCapture
 * installs its own sink and puts the former one back when destroyed, so nested captures must end
 * in reverse order.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>

namespace engine::core {

namespace {

// The log is process-wide by nature; the sink is swapped only by LogCapture and the app.
std::mutex& SinkMutex() {
    // Built on first use, so code that logs during static initialisation already finds it.
    static std::mutex m;
    return m;
}
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
std::atomic<bool> g_infoEnabled{true};

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void Log::Info(const std::string& text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(const std::string& text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(const std::string& text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, const std::string& text) {
    if (level == LogLevel::Info && !g_infoEnabled.load())
        return;
    LogEntry entry{level, text};
    // Held across the sink call: sinks run one at a time, and a sink must not log or call SetSink,
    // since the mutex is not recursive.
    std::lock_guard lock(SinkMutex());
    if (CurrentSink()) {
        CurrentSink()(entry);
    } else {
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), text.c_str());
    }
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetInfoEnabled(bool enabled) {
    g_infoEnabled.store(enabled);
}

LogCapture::LogCapture() {
    _previous = Log::SetSink([this](const LogEntry& e) {
        std::lock_guard lock(_mutex);
        _entries.push_back(e);
    });
}

LogCapture::~LogCapture() {
    // Once SetSink returns, no thread is still inside the capturing lambda, because Write calls it
    // under the same mutex. Only then may the members go.
    Log::SetSink(std::move(_previous));
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(_mutex);
    return _entries;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (const auto& e : _entries)
        if (e.Level == level)
            out.push_back(e.Text);
    return out;
}

bool LogCapture::Contains(LogLevel level, const std::string& fragment) const {
    // Texts hands back a copy, so the search runs without the lock.
    for (const auto& t : Texts(level))
        if (t.find(fragment) != std::string::npos)
            return true;
    return false;
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _entries.clear();
}

}  // namespace engine::core
