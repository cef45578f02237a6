#pragma once
// AnalyticsUploader: sends analytics records to an HTTP endpoint in batches and keeps them on
// disk until the endpoint has accepted them.
//
// Queue: every enqueued record is appended to the queue file at once, so records survive a
// crash or a restart; the uploader loads the file when it is created. A batch is the oldest
// BatchSize records, POSTed as {"events":[...]} with the API key as a bearer token. Only one
// batch is in flight. When the endpoint answers 2xx the batch leaves the queue and the queue
// file is rewritten atomically before the next batch goes out, so an accepted batch is never
// sent again. On any failure the batch stays and is retried after RetrySeconds, doubling up
// to MaxRetrySeconds. A crash between acceptance and the rewrite resends that batch once; the
// record ids let the endpoint drop such repeats.
//
// Lines of the queue file that are not valid records (a line torn by a power cut) are moved
// to "<queue file>.rejected" with a warning instead of being dropped.
//
// The API key is never logged, shown or written to disk by this class. Main-thread only:
// Pump() and the HttpClient's Poll() belong to the same thread.
#include <cstdint>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/platform/analytics/ApiKey.h"
#include "engine/platform/http/HttpClient.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/MainThreadScheduler.h"

namespace engine::platform::analytics {

struct AnalyticsUploaderSettings {
    /// The queue file's usual name inside the data directory.
    static constexpr const char* DEFAULT_QUEUE_FILE = "analytics-queue.jsonl";

    std::string Endpoint;   // https:// address (http:// only to a loopback host), required
    std::string QueueFile;  // path in the data directory, required
    int BatchSize = 50;     // 1..10000
    double RetrySeconds = 30.0;
    double MaxRetrySeconds = 600.0;
    double TimeoutSeconds = 15.0;

    /// Reads the upload settings file:
    ///   {"endpoint": "https://...", "batchSize": 50, "retrySeconds": 30,
    ///    "maxRetrySeconds": 600, "timeoutSeconds": 15}
    /// Only "endpoint" is required. Nothing when the file does not exist (uploading is
    /// optional); malformed JSON, an unknown member or a member of the wrong type raises
    /// std::runtime_error naming the file and the member. `queueFile` becomes QueueFile.
    static std::optional<AnalyticsUploaderSettings> Load(const std::string& path,
                                                         const std::string& queueFile);
};

class AnalyticsUploader {
public:
    /// Loads the queue file (if any). `client` must outlive the uploader. Invalid settings
    /// raise std::invalid_argument naming the setting.
    AnalyticsUploader(engine::platform::http::HttpClient& client,
                      AnalyticsUploaderSettings settings, ApiKey apiKey);
    ~AnalyticsUploader();
    AnalyticsUploader(const AnalyticsUploader&) = delete;
    AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

    /// Queues one record (it must carry a string "id").
    void Enqueue(const nlohmann::json& record);
    /// Replaces the key (the event platform's initialisation may bring one).
    void SetApiKey(ApiKey apiKey) { _apiKey = std::move(apiKey); }

    /// Sends the next batch if none is in flight, the queue is not empty and the retry pause
    /// (after a failure) is over. `nowSeconds` is any steadily increasing clock, e.g. the
    /// frame's unscaled time.
    void Pump(double nowSeconds);

    /// Pumps on every scheduler Tick with the frame's unscaled time, until the handle is
    /// disposed. The scheduler must outlive the subscription.
    engine::rx::Disposable PumpEveryFrame(engine::rx::MainThreadScheduler& scheduler) {
        return scheduler.EveryUpdate().Subscribe(
            [this, &scheduler] { Pump(scheduler.Now().UnscaledTime); });
    }

    std::size_t QueuedCount() const { return _queue.size(); }
    bool InFlight() const { return _inFlight > 0; }
    /// Failed attempts since the last accepted batch.
    int ConsecutiveFailures() const { return _failures; }

private:
    void Load();
    void Persist();
    void OnResponse(std::size_t count, const engine::platform::http::HttpResponse& response);

    engine::platform::http::HttpClient& _client;
    AnalyticsUploaderSettings _settings;
    ApiKey _apiKey;
    std::deque<nlohmann::json> _queue;
    std::size_t _inFlight = 0;  // records of the batch being sent (the queue's front)
    int _failures = 0;
    double _now = 0.0;
    double _nextAttempt = 0.0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace engine::platform::analytics
