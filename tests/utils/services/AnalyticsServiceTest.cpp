/*
 * Checks that one analytics request reaches two platforms, the event one first and the product one
 * second. The first test passes a single recording object as both platforms, so the order of calls
 * can be read from one list. The second runs the local backend, closes it and reads its file back
 * line by line, to see that both kinds of entry were written in that order.
 */
#include "utils/services/AnalyticsService.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/platform/analytics/AnalyticsBackend.h"

using namespace engine::platform::analytics;
using utils::services::Impl::AnalyticsService;

namespace {

// Both platforms in one journal, so the order of the two calls is visible.
struct Journal : IEventAnalytics, IProductAnalytics {
    std::vector<std::string> Calls;
    void Initialize(const std::string&, bool) override { Calls.push_back("event.init"); }
    void LogEvent(const std::string& name) override { Calls.push_back("event:" + name); }
    void Initialize() override { Calls.push_back("product.init"); }
    void AddProgressionEvent(ProgressionStatus status, const std::string& name) override {
        Calls.push_back(std::string("product:") + ToString(status) + ":" + name);
    }
};

TEST(AnalyticsService, EachEventGoesToBothPlatformsEventFirst) {
    Journal journal;
    // The same object serves as both arguments, each seen through a different interface.
    AnalyticsService service(journal, journal);
    service.SendRequest("level_start");
    service.SendRequest("level_failed");
    // The product side gets the status Complete even for level_failed: it marks the event as
    // having happened, not the level as won.
    EXPECT_EQ(journal.Calls,
              (std::vector<std::string>{"event:level_start", "product:Complete:level_start",
                                        "event:level_failed", "product:Complete:level_failed"}));
}

TEST(AnalyticsService, TheLocalBackendRecordsBothPlatforms) {
    // The process id in the name keeps test runs that overlap from sharing a directory.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("ballast_analytics_service_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string file = (dir / AnalyticsBackend::DEFAULT_EVENTS_FILE).string();
    {
        // The block ends before the file is read, so the backend is destroyed first. The service
        // is declared after the backend it refers to and is therefore destroyed before it.
        AnalyticsBackend backend(file);
        AnalyticsService service(backend.EventAnalytics(), backend.ProductAnalytics());
        for (const char* name : {"game_launched", "level_start", "level_complete",
                                 "last_level_complete", "level_failed"})
            service.SendRequest(name);
    }
    std::ifstream in(file);
    std::string line;
    std::vector<std::string> seen;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        std::string entry = j["platform"].get<std::string>();
        entry += ':';
        entry += j["event"].get<std::string>();
        // Event entries carry a null status and product entries a text, so only the latter get a
        // third part, as in product:level_start:Complete.
        if (!j["status"].is_null()) {
            entry += ':';
            entry += j["status"].get<std::string>();
        }
        seen.push_back(entry);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "event:game_launched", "product:game_launched:Complete",
                        "event:level_start", "product:level_start:Complete", "event:level_complete",
                        "product:level_complete:Complete", "event:last_level_complete",
                        "product:last_level_complete:Complete", "event:level_failed",
                        "product:level_failed:Complete"}));
    std::filesystem::remove_all(dir);
}

}  // namespace
