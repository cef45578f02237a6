#pragma once
// WebResponse<T>: what a finished web request hands back.
#include <cstdint>
#include <string>

namespace utils::services {

template <class T>
struct WebResponse {
    /// The HTTP status; 0 when no response arrived.
    std::int64_t ResponseCode = 0;
    T Value{};
    /// Empty on success; the request's error text otherwise.
    std::string Error;

    bool IsSuccess() const { return Error.empty(); }
};

}  // namespace utils::services
