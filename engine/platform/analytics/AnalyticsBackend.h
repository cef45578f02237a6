#pragma once
// AnalyticsBackend: the two analytics platforms as one local backend.
//
// Every event either platform receives becomes one JSON line in the events file (a path in
// the data directory, given by the caller), written and flushed at once:
//
//   {"id":"5f0c...-12","time":"2026-12-22T21:30:00.123Z","platform":"event",
//    "event":"level_start","status":null}
//   {"id":"5f0c...-13","time":"...","platform":"product","event":"level_start",
//    "status":"Complete"}
//
// "id" is unique across runs (a random run prefix and a counter). With an uploader attached
// every record is also queued for upload. A file that cannot be written is reported at error
// level (once until a write succeeds again); the game is never interrupted. Main-thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/platform/analytics/AnalyticsPlatforms.h"

namespace engine::platform::analytics {

class AnalyticsUploader;

class AnalyticsBackend {
public:
    /// The events file's usual name inside the data directory.
    static constexpr const char* DEFAULT_EVENTS_FILE = "analytics-events.jsonl";

    /// Milliseconds since the Unix epoch; the system clock unless given.
    using Clock = std::function<std::int64_t()>;

    /// `uploader` (may be null) must outlive the backend.
    explicit AnalyticsBackend(std::string eventsFilePath, AnalyticsUploader* uploader = nullptr,
                              Clock clock = {});
    ~AnalyticsBackend();
    AnalyticsBackend(const AnalyticsBackend&) = delete;
    AnalyticsBackend& operator=(const AnalyticsBackend&) = delete;

    IEventAnalytics& EventAnalytics();
    IProductAnalytics& ProductAnalytics();

    const std::string& EventsFilePath() const { return _eventsFilePath; }
    /// Records written so far in this run.
    std::int64_t RecordCount() const { return _counter; }

private:
    class EventPlatform;
    class ProductPlatform;
    void Record(const char* platform, const std::string& eventName, const char* status);

    std::string _eventsFilePath;
    AnalyticsUploader* _uploader;
    Clock _clock;
    std::string _runId;
    std::int64_t _counter = 0;
    bool _writeFailing = false;
    std::unique_ptr<EventPlatform> _event;
    std::unique_ptr<ProductPlatform> _product;
};

/// The social-network platform: there is none to reach, so initialising logs that and does
/// nothing else.
class SocialNetworkBackend final : public ISocialNetwork {
public:
    void Initialize() override;
};

/// Formats a Unix time in milliseconds as "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string FormatUtcMillis(std::int64_t unixMillis);

}  // namespace engine::platform::analytics
