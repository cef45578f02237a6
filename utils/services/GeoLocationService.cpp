/*
 * Answers from the stored record while it is fresh, and otherwise fetches a location, stamps it
 * and stores it. RetrieveLocation returns early on a usable record; an absent, stale or unreadable
 * one falls through to the web request. Records are written and read with the same member prefix,
 * so changing that setting makes the fields of older records go unrecognised.
 */
#include "utils/services/GeoLocationService.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"

using engine::core::ErrorPrefix;

namespace utils::services::Impl {

GeoLocationService::GeoLocationService(std::int64_t hoursUpdateInterval,
                                       utils::prefs::IPrefsManager& prefs,
                                       IWebRequester<LocationVo>& webRequester,
                                       IDateTimeService& dateTime,
                                       const WebServiceSettings& settings)
    : _hoursUpdateInterval(hoursUpdateInterval),
      _prefs(prefs),
      _webRequester(webRequester),
      _dateTime(dateTime),
      _url(settings.GeoLocationUrl),
      _memberPrefix(settings.GeoLocationMemberPrefix) {}

// Whole seconds since 1970 UTC, the unit TimestampSec is compared in.
std::int64_t GeoLocationService::NowUnixSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(_dateTime.UtcNow().time_since_epoch())
        .count();
}

void GeoLocationService::RetrieveLocation(std::function<void(const LocationVo&)> callback) {
    const std::int64_t now = NowUnixSeconds();
    if (_prefs.HasKey(GeoLocKey)) {
        const std::string stored = _prefs.GetValue<std::string>(GeoLocKey);
        try {
            LocationVo record = LocationVo::Parse(stored, _memberPrefix);
            // Hours beyond what seconds can count mean "never stale".
            const std::int64_t limit =
                _hoursUpdateInterval > std::numeric_limits<std::int64_t>::max() / 3600
                    ? std::numeric_limits<std::int64_t>::max()
                    : _hoursUpdateInterval * 3600;
            // The bound is inclusive: an interval of 24 hours gives a limit of 86400, and a record
            // exactly that old is still used. A record without "ts" has timestamp 0, so its age is
            // the whole time since 1970.
            if (now - record.TimestampSec <= limit) {
                if (callback)
                    callback(record);
                return;
            }
        } catch (const std::exception& e) {
            engine::core::Log::Error(ErrorPrefix<GeoLocationService>() +
                                     "stored location under \"" + GeoLocKey +
                                     "\" is unreadable, fetching a new one: " + e.what());
        }
    }
    // Expires together with the service's _alive member. The reply handler tests it before
    // touching `this`, which may be gone by then.
    std::weak_ptr<bool> alive = _alive;
    _webRequester.Get(_url, [this, alive, callback = std::move(callback)](
                                const WebResponse<LocationVo>& response) {
        if (alive.expired())
            return;
        if (!response.IsSuccess()) {
            engine::core::Log::Error(ErrorPrefix<GeoLocationService>() +
                                     "Retrieve location: " + response.Error);
            return;
        }
        LocationVo record = response.Value;
        // Read anew instead of reusing `now`, so the time the request took does not count towards
        // the record's age.
        record.TimestampSec = NowUnixSeconds();
        _prefs.SetValue<std::string>(GeoLocKey, record.ToJson(_memberPrefix).dump());
        _prefs.Save();
        // Called after the record is stored, so a callback that asks for the location again finds
        // the new one in place.
        if (callback)
            callback(record);
    });
}

}  // namespace utils::services::Impl
