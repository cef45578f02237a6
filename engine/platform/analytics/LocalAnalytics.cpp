/*
 * Builds the uploader first, if there is a client and upload settings, and then hands the backend
 * a raw pointer to it, which is null when the run only records.
 */
#include "engine/platform/analytics/LocalAnalytics.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/files/Files.h"

namespace engine::platform::analytics {

using engine::platform::files::Files;

LocalAnalytics::LocalAnalytics(const std::string& root, engine::platform::http::HttpClient* client,
                               const ApiKey::EnvLookup& env) {
    if (client) {
        // One try covers settings, key and uploader, so a failure in any of them only costs the
        // upload. The key is read only once settings were found.
        try {
            auto settings = AnalyticsUploaderSettings::Load(
                Files::Join(root, UPLOAD_SETTINGS_FILE),
                Files::Join(root, AnalyticsUploaderSettings::DEFAULT_QUEUE_FILE));
            if (settings)
                _uploader = std::make_unique<AnalyticsUploader>(
                    *client, *settings, ApiKey::Load(Files::Join(root, KEY_FILE), env));
        } catch (const std::exception& e) {
            _uploader.reset();
            engine::core::Log::Error(std::string(e.what()) +
                                     "; analytics events are recorded but not uploaded");
        }
    }
    // Outside the try: an exception from the backend itself reaches the caller.
    _backend = std::make_unique<AnalyticsBackend>(
        Files::Join(root, AnalyticsBackend::DEFAULT_EVENTS_FILE), _uploader.get());
}

}  // namespace engine::platform::analytics
