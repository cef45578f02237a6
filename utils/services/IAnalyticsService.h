#pragma once
#include <string>

namespace utils::services {

class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    /// Sends one named event to both analytics platforms.
    virtual void SendRequest(const std::string& message) = 0;
};

}  // namespace utils::services
