/*
 * Turns one GET into a yes-or-no answer. The completion handed to the client owns both callbacks,
 * so they outlive this call, and it runs at most one of them.
 */
#include "utils/services/NetworkConnectionChecker.h"

namespace utils::services {

void NetworkConnectionChecker::Check(engine::platform::http::HttpClient& client,
                                     const std::string& ipEchoUrl, std::function<void()> success,
                                     std::function<void()> fail, double timeoutSeconds) {
    client.Send(engine::platform::http::HttpRequest::Get(ipEchoUrl, timeoutSeconds),
                [success = std::move(success),
                 fail = std::move(fail)](const engine::platform::http::HttpResponse& r) {
                    // A 204 reply fails the second test even when the transfer itself succeeded.
                    const bool ok = r.Result == engine::platform::http::HttpResult::Success &&
                                    r.ResponseCode == 200;
                    if (ok && success)
                        success();
                    else if (!ok && fail)
                        fail();
                });
}

}  // namespace utils::services
