#pragma once
// LocalAnalytics: the analytics of one run, set up from files in the game's folder, so the
// app needs one line to have the recording backend and, where configured, the uploader:
//
//   <root>/analytics-events.jsonl   every event of both platforms (always written)
//   <root>/analytics-upload.json    upload settings (AnalyticsUploaderSettings::Load); without
//                                   this file nothing is uploaded
//   <root>/analytics-queue.jsonl    events waiting for the endpoint
//   <root>/analytics-key            the API key, unless BALLAST_ANALYTICS_KEY is set
//
// Analytics never stops the game: upload settings or a key file that cannot be used are
// reported at error level (naming the file, never the key) and the run goes on recording
// locally without uploading. Main-thread only.
#include <memory>
#include <string>

#include "engine/platform/analytics/AnalyticsBackend.h"
#include "engine/platform/analytics/AnalyticsUploader.h"

namespace engine::platform::http {
class HttpClient;
}

namespace engine::platform::analytics {

class LocalAnalytics {
public:
    static constexpr const char* UPLOAD_SETTINGS_FILE = "analytics-upload.json";
    static constexpr const char* KEY_FILE = "analytics-key";

    /// `root` is the game's folder (DataDirectory::Root()). `client` (may be null: no upload)
    /// must outlive this object. `env` looks up the key's environment variable (the process
    /// environment when empty).
    LocalAnalytics(const std::string& root, engine::platform::http::HttpClient* client,
                   const ApiKey::EnvLookup& env = {});

    AnalyticsBackend& Backend() { return *_backend; }
    /// Null when nothing is uploaded in this run.
    AnalyticsUploader* Uploader() { return _uploader.get(); }

private:
    std::unique_ptr<AnalyticsUploader> _uploader;  // outlives the backend that feeds it
    std::unique_ptr<AnalyticsBackend> _backend;
};

}  // namespace engine::platform::analytics
