#pragma once
// AnalyticsService: the game's one channel to analytics. Each event goes to the
// event-analytics platform as a named event and to the product-analytics platform as a
// completed progression step of that name. Both platforms must be initialised by the
// composition first; delivery is their concern and nothing is reported back.
#include "engine/platform/analytics/AnalyticsPlatforms.h"
#include "utils/services/IAnalyticsService.h"

namespace utils::services::Impl {

class AnalyticsService final : public IAnalyticsService {
public:
    /// Both platforms must outlive the service.
    AnalyticsService(engine::platform::analytics::IEventAnalytics& eventAnalytics,
                     engine::platform::analytics::IProductAnalytics& productAnalytics)
        : _eventAnalytics(eventAnalytics), _productAnalytics(productAnalytics) {}

    void SendRequest(const std::string& message) override {
        _eventAnalytics.LogEvent(message);
        _productAnalytics.AddProgressionEvent(
            engine::platform::analytics::ProgressionStatus::Complete, message);
    }

private:
    engine::platform::analytics::IEventAnalytics& _eventAnalytics;
    engine::platform::analytics::IProductAnalytics& _productAnalytics;
};

}  // namespace utils::services::Impl
