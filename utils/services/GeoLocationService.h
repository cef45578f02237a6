#pragma once
// GeoLocationService: the device's location from the geolocation endpoint, cached in the
// preference store under "GeoLoc" and reused while it is at most hoursUpdateInterval old.
//
// A failed request logs "[GeoLocationService] Retrieve location: <error>" and keeps the
// stored record. A stored record that cannot be read is reported at error level, left in
// place and replaced only by a successful new request.
#include <cstdint>
#include <memory>
#include <string>

#include "utils/prefs/IPrefsManager.h"
#include "utils/prefs/PrefsKeys.h"
#include "utils/services/IDateTimeService.h"
#include "utils/services/IGeoLocationService.h"
#include "utils/services/IWebRequester.h"
#include "utils/services/WebRequester.h"
#include "utils/services/WebServiceSettings.h"

namespace utils::services::Impl {

class GeoLocationService final : public IGeoLocationService {
public:
    static constexpr const char* GeoLocKey = utils::prefs::GEO_LOC;

    /// Everything but `settings` must outlive the service; a request still running when the
    /// service ends completes without effect.
    GeoLocationService(std::int64_t hoursUpdateInterval, utils::prefs::IPrefsManager& prefs,
                       IWebRequester<LocationVo>& webRequester, IDateTimeService& dateTime,
                       const WebServiceSettings& settings);

    void RetrieveLocation(std::function<void(const LocationVo&)> callback) override;

private:
    std::int64_t NowUnixSeconds() const;

    std::int64_t _hoursUpdateInterval;
    utils::prefs::IPrefsManager& _prefs;
    IWebRequester<LocationVo>& _webRequester;
    IDateTimeService& _dateTime;
    std::string _url;
    std::string _memberPrefix;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

/// The requester the service needs: replies parsed with the settings' member prefix and the
/// settings' time-out. `client` must outlive it.
inline std::unique_ptr<WebRequester<LocationVo>> MakeLocationWebRequester(
    engine::platform::http::HttpClient& client, const WebServiceSettings& settings) {
    return std::make_unique<WebRequester<LocationVo>>(
        client,
        [prefix = settings.GeoLocationMemberPrefix](const std::string& body) {
            return LocationVo::Parse(body, prefix);
        },
        settings.TimeoutSeconds);
}

}  // namespace utils::services::Impl
