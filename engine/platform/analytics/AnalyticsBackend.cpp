/*
 * Turns each analytics call into one JSON record, appends it to the events file and, when an
 * uploader is attached, hands the same record over for sending. The two nested platform classes
 * are thin adapters: each holds a reference to the backend and passes its events to Record. Ids
 * run on across both platforms because they share one run prefix and one counter. File and
 * uploader are independent outlets, so a failed write doesn't keep a record from being queued.
 */
#include "engine/platform/analytics/AnalyticsBackend.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/platform/analytics/AnalyticsUploader.h"
#include "engine/platform/files/Files.h"

using engine::core::ErrorPrefix;

namespace engine::platform::analytics {

using engine::core::Log;

const char* ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    // Reached only by a value outside the three enumerators, such as a cast integer.
    return "?";
}

std::string FormatUtcMillis(std::int64_t unixMillis) {
    std::int64_t seconds = unixMillis / 1000;
    std::int64_t millis = unixMillis % 1000;
    // Division truncates toward zero, so times before 1970 leave a negative remainder. For -1 ms,
    // 0 s and -1 ms become -1 s and 999 ms, printed as 1969-12-31T23:59:59.999Z.
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buffer[96];
    // tm_year counts from 1900 and tm_mon from 0, so December 2026 arrives as 126 and 11.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(millis));
    return buffer;
}

class AnalyticsBackend::EventPlatform final : public IEventAnalytics {
public:
    explicit EventPlatform(AnalyticsBackend& owner) : _owner(owner) {}
    void Initialize(const std::string& apiKey, bool logging) override {
        _logging = logging;
        // An empty key leaves whatever key the uploader was constructed with in place.
        if (_owner._uploader && !apiKey.empty())
            _owner._uploader->SetApiKey(ApiKey(apiKey));
        Log::Info(std::string("[EventAnalytics] initialised, key ") +
                  (apiKey.empty() ? "not set" : "set") + ", logging " + (logging ? "on" : "off"));
    }
    void LogEvent(const std::string& eventName) override {
        // The flag governs this log line alone; the event is recorded either way.
        if (_logging)
            Log::Info("[EventAnalytics] event " + eventName);
        _owner.Record("event", eventName, nullptr);
    }

private:
    AnalyticsBackend& _owner;
    bool _logging = false;
};

class AnalyticsBackend::ProductPlatform final : public IProductAnalytics {
public:
    explicit ProductPlatform(AnalyticsBackend& owner) : _owner(owner) {}
    void Initialize() override { Log::Info("[ProductAnalytics] initialised"); }
    void AddProgressionEvent(ProgressionStatus status, const std::string& progression01) override {
        _owner.Record("product", progression01, ToString(status));
    }

private:
    AnalyticsBackend& _owner;
};

AnalyticsBackend::AnalyticsBackend(std::string eventsFilePath, AnalyticsUploader* uploader,
                                   Clock clock)
    : _eventsFilePath(std::move(eventsFilePath)), _uploader(uploader), _clock(std::move(clock)) {
    // An empty std::function would throw when Record calls it, so the system clock fills in.
    if (!_clock)
        _clock = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    // 64 random bits name the run, so ids stay unique across restarts without a stored counter.
    std::random_device device;
    const std::uint64_t run = (static_cast<std::uint64_t>(device()) << 32) | device();
    char buffer[24];
    // Zero padding gives every run a prefix of 16 hex digits: 0x2a becomes 000000000000002a.
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(run));
    _runId = buffer;
    _event = std::make_unique<EventPlatform>(*this);
    _product = std::make_unique<ProductPlatform>(*this);
}

// Defined here because the unique_ptr members need the complete nested classes to delete them.
AnalyticsBackend::~AnalyticsBackend() = default;

IEventAnalytics& AnalyticsBackend::EventAnalytics() {
    return *_event;
}
IProductAnalytics& AnalyticsBackend::ProductAnalytics() {
    return *_product;
}

void AnalyticsBackend::Record(const char* platform, const std::string& eventName,
                              const char* status) {
    nlohmann::json record;
    // The counter advances before the write, so the first id ends in -1 and a failed write still
    // uses up its number.
    record["id"] = _runId + "-" + std::to_string(++_counter);
    record["time"] = FormatUtcMillis(_clock());
    record["platform"] = platform;
    record["event"] = eventName;
    record["status"] = status ? nlohmann::json(status) : nlohmann::json(nullptr);
    const std::string line = record.dump() + "\n";

    try {
        const std::string dir = engine::platform::files::Files::DirectoryOf(_eventsFilePath);
        if (!dir.empty())
            engine::platform::files::Files::CreateDirectories(dir);
        std::ofstream out(_eventsFilePath, std::ios::binary | std::ios::app);
        out << line;
        // Flushing before the check brings errors on buffered data into the stream state.
        out.flush();
        if (!out)
            throw std::runtime_error(ErrorPrefix<AnalyticsBackend>() +
                                     "Can't append to events file: " + _eventsFilePath);
        // A success re-arms the error log, so the next outage is reported again.
        _writeFailing = false;
    } catch (const std::exception& e) {
        if (!_writeFailing)
            Log::Error(e.what());
        _writeFailing = true;
    }
    if (_uploader)
        _uploader->Enqueue(record);
}

void SocialNetworkBackend::Initialize() {
    Log::Info("[SocialNetwork] no social-network platform in this build; initialisation skipped");
}

}  // namespace engine::platform::analytics
