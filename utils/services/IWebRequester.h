#pragma once
#include <functional>
#include <string>

#include "utils/services/WebResponse.h"

namespace utils::services {

/// HTTP GET with a typed (JSON) or text result. Callbacks run on the main thread.
template <class T>
class IWebRequester {
public:
    virtual ~IWebRequester() = default;
    /// The body parsed into T (left default when the body is empty).
    virtual void Get(const std::string& url,
                     std::function<void(const WebResponse<T>&)> callback) = 0;
    /// The body as text.
    virtual void GetString(const std::string& url,
                           std::function<void(const WebResponse<std::string>&)> callback) = 0;
};

}  // namespace utils::services
