#pragma once
#include <functional>

#include "utils/services/LocationVo.h"

namespace utils::services {

class IGeoLocationService {
public:
    virtual ~IGeoLocationService() = default;
    /// Calls `callback` with the device's location: the cached record when it is fresh
    /// enough, otherwise a newly fetched one (later, on the main thread). On failure the
    /// callback is not called.
    virtual void RetrieveLocation(std::function<void(const LocationVo&)> callback) = 0;
};

}  // namespace utils::services
