#pragma once
// WebRequester<T>: HTTP GET through the engine's HttpClient; the body of a successful
// response is parsed into T.
//
// Parsing: by default the body is read as JSON and converted with nlohmann's
// `json::get<T>()` (so T needs a from_json); a parser can be given instead for types whose
// JSON form depends on settings. A body that is not valid JSON for T makes the parser throw
// inside the completion, which the HttpClient reports as an error; the callback then does
// not run. The callback runs from HttpClient::Poll(), i.e. on the main thread.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/core/ErrorText.h"
#include "engine/platform/http/HttpClient.h"
#include "utils/services/IWebRequester.h"

namespace utils::services::Impl {

template <class T>
class WebRequester final : public IWebRequester<T> {
public:
    using Parser = std::function<T(const std::string& body)>;

    /// `client` must outlive the requester and every request it sent. Without a parser, T
    /// must be readable by nlohmann's json::get<T>() (std::invalid_argument otherwise).
    explicit WebRequester(engine::platform::http::HttpClient& client, Parser parser = {},
                          double timeoutSeconds = 10.0)
        : _client(client), _parser(std::move(parser)), _timeoutSeconds(timeoutSeconds) {
        if constexpr (requires(const nlohmann::json& j) { j.get<T>(); }) {
            if (!_parser)
                _parser = [](const std::string& body) {
                    return nlohmann::json::parse(body).get<T>();
                };
        }
        if (!_parser)
            throw std::invalid_argument(engine::core::ErrorPrefix<WebRequester>() +
                                        "this type needs a parser");
    }

    void Get(const std::string& url, std::function<void(const WebResponse<T>&)> callback) override {
        _client.Send(engine::platform::http::HttpRequest::Get(url, _timeoutSeconds),
                     [parser = _parser, callback = std::move(callback)](
                         const engine::platform::http::HttpResponse& r) {
                         WebResponse<T> response;
                         response.ResponseCode = r.ResponseCode;
                         if (r.Result != engine::platform::http::HttpResult::Success)
                             response.Error = ErrorText(r);
                         else if (!r.Body.empty())
                             response.Value = parser(r.Body);
                         if (callback)
                             callback(response);
                     });
    }

    void GetString(const std::string& url,
                   std::function<void(const WebResponse<std::string>&)> callback) override {
        _client.Send(
            engine::platform::http::HttpRequest::Get(url, _timeoutSeconds),
            [callback = std::move(callback)](const engine::platform::http::HttpResponse& r) {
                WebResponse<std::string> response;
                response.ResponseCode = r.ResponseCode;
                if (r.Result != engine::platform::http::HttpResult::Success)
                    response.Error = ErrorText(r);
                else
                    response.Value = r.Body;
                if (callback)
                    callback(response);
            });
    }

private:
    static std::string ErrorText(const engine::platform::http::HttpResponse& r) {
        return r.Error.empty() ? std::string(engine::platform::http::ToString(r.Result)) : r.Error;
    }

    engine::platform::http::HttpClient& _client;
    Parser _parser;
    double _timeoutSeconds;
};

}  // namespace utils::services::Impl
