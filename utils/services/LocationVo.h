#pragma once
// LocationVo: the geolocation endpoint's reply, also the record cached in the preferences.
//
// JSON form: every member is "<prefix>_<suffix>" (prefix from the web-service settings,
// e.g. prefix "geo" gives "geo_city"), plus "ts" for TimestampSec. Reading is lenient the way
// such replies need: absent or null members keep their defaults, numbers are accepted for
// text members and numeric texts for integer members; anything else raises
// std::runtime_error naming the member.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace utils::services {

struct LocationVo {
    std::string Ip;
    std::int32_t Status = 0;
    std::string City;
    std::string Region;
    std::string RegionCode;
    std::string RegionName;
    std::string AreaCode;
    std::string DmaCode;
    std::string CountryCode;
    std::string CountryName;
    std::int32_t InEu = 0;
    std::string ContinentCode;
    std::string ContinentName;
    std::string Latitude;
    std::string Longitude;
    std::string LocationAccuracyRadius;
    std::string Timezone;
    /// Unix seconds when the record was stored; not part of the reply.
    std::int64_t TimestampSec = 0;

    bool operator==(const LocationVo&) const = default;
    /// Folds the fields in declaration order: h = h * 397 ^ hash(next field).
    std::size_t Hash() const;
    /// "Ip: ..., Status: ..., ..." with every field.
    std::string ToString() const;

    static LocationVo FromJson(const nlohmann::json& json, const std::string& prefix);
    static LocationVo Parse(const std::string& text, const std::string& prefix);
    nlohmann::json ToJson(const std::string& prefix) const;
};

}  // namespace utils::services
