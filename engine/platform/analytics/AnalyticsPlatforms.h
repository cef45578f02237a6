#pragma once
// The three outside platforms the game reports to, as the game sees them. The builds here
// implement them with AnalyticsBackend (records on disk, optional upload) and
// SocialNetworkBackend (nothing to connect to).
#include <string>

namespace engine::platform::analytics {

/// The event-analytics platform: named events.
class IEventAnalytics {
public:
    virtual ~IEventAnalytics() = default;
    /// `apiKey` identifies the game to the platform; it is a secret and never logged.
    virtual void Initialize(const std::string& apiKey, bool logging) = 0;
    virtual void LogEvent(const std::string& eventName) = 0;
};

enum class ProgressionStatus { Start, Complete, Fail };
const char* ToString(ProgressionStatus status);

/// The product-analytics platform: progression events (start, complete, fail of a named step).
class IProductAnalytics {
public:
    virtual ~IProductAnalytics() = default;
    virtual void Initialize() = 0;
    virtual void AddProgressionEvent(ProgressionStatus status,
                                     const std::string& progression01) = 0;
};

/// The social-network platform, initialised once at start.
class ISocialNetwork {
public:
    virtual ~ISocialNetwork() = default;
    virtual void Initialize() = 0;
};

}  // namespace engine::platform::analytics
