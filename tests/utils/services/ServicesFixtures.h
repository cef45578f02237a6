#pragma once
// Shared doubles for the device-service tests.
#include <chrono>
#include <string>
#include <vector>

#include "engine/platform/http/HttpClient.h"
#include "engine/platform/http/UrlOpener.h"
#include "utils/services/IDateTimeService.h"

namespace ballast::testing {

/// A clock that stands still until moved.
class FakeDateTime : public utils::services::IDateTimeService {
public:
    std::chrono::system_clock::time_point Time{std::chrono::seconds(1'700'000'000)};
    std::chrono::system_clock::time_point UtcNow() const override { return Time; }
    utils::services::DateTimeOffset Now() const override { return {Time, std::chrono::hours(2)}; }
    std::int64_t UnixSeconds() const {
        return std::chrono::duration_cast<std::chrono::seconds>(Time.time_since_epoch()).count();
    }
};

class RecordingUrlOpener : public engine::platform::http::IUrlOpener {
public:
    std::vector<std::string> Opened;
    bool Open(const std::string& url) override {
        Opened.push_back(url);
        return true;
    }
};

/// Polls like a frame loop until `done` or a generous limit.
template <class Done>
void PollUntil(engine::platform::http::HttpClient& client, Done done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
        client.WaitForCompletion(std::chrono::milliseconds(10));
        client.Poll();
    }
}

/// Polls until nothing is outstanding.
inline void Drain(engine::platform::http::HttpClient& client) {
    PollUntil(client, [&] { return client.Outstanding() == 0; });
}

}  // namespace ballast::testing
