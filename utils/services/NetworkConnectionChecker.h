#pragma once
// NetworkConnectionChecker: whether the device can reach the internet, by fetching the
// IP-echo endpoint (an address from the web-service settings).
#include <functional>
#include <string>

#include "engine/platform/http/HttpClient.h"

namespace utils::services {

class NetworkConnectionChecker {
public:
    /// GETs `ipEchoUrl`; in a later client.Poll() calls `fail` when the request failed to
    /// connect, got an error status or any status but 200, and `success` otherwise. Either
    /// may be empty. The client and the address are passed in, since a static has no
    /// settings of its own.
    static void Check(engine::platform::http::HttpClient& client, const std::string& ipEchoUrl,
                      std::function<void()> success, std::function<void()> fail,
                      double timeoutSeconds = 10.0);
};

}  // namespace utils::services
