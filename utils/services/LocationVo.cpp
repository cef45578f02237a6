/*
 * Converts a location record to and from JSON and into text and a hash. ForEachField passes each
 * field's display name, JSON suffix and reference to a callback, and Hash, ToString, FromJson and
 * ToJson are built on it, so a field added there reaches all four. TimestampSec is outside that
 * walk, as its JSON key has no prefix, and each of the four handles it last.
 */
#include "utils/services/LocationVo.h"

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace utils::services {

namespace {

// The one list of fields, in declaration order, that every operation walks.
template <class Self, class F>
void ForEachField(Self& v, F&& f) {
    // The suffix differs from the field name here: with prefix "geo" the key is "geo_request".
    // Suffixes also name the members of stored records, so renaming one leaves that field at its
    // default when an older record is read.
    f("Ip", "request", v.Ip);
    f("Status", "status", v.Status);
    f("City", "city", v.City);
    f("Region", "region", v.Region);
    f("RegionCode", "regionCode", v.RegionCode);
    f("RegionName", "regionName", v.RegionName);
    f("AreaCode", "areaCode", v.AreaCode);
    f("DmaCode", "dmaCode", v.DmaCode);
    f("CountryCode", "countryCode", v.CountryCode);
    f("CountryName", "countryName", v.CountryName);
    f("InEu", "inEU", v.InEu);
    f("ContinentCode", "continentCode", v.ContinentCode);
    f("ContinentName", "continentName", v.ContinentName);
    f("Latitude", "latitude", v.Latitude);
    f("Longitude", "longitude", v.Longitude);
    f("LocationAccuracyRadius", "locationAccuracyRadius", v.LocationAccuracyRadius);
    f("Timezone", "timezone", v.Timezone);
}

// std::hash need only be stable within one run of the program, so the result is not fit for
// storing.
std::size_t HashOf(const std::string& s) {
    return std::hash<std::string>()(s);
}
// Passing through uint32_t avoids sign extension: -1 becomes 4294967295.
std::size_t HashOf(std::int32_t v) {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(v));
}

[[noreturn]] void Bad(const std::string& member, const char* expected) {
    throw std::runtime_error(ErrorPrefix<LocationVo>() + "member \"" + member + "\": expected " +
                             expected);
}

void Read(const nlohmann::json& j, const std::string& member, std::string& out) {
    if (j.is_null())
        return;
    // Integers become decimal text and other numbers their JSON text, so 7 gives "7" and 1.5 gives
    // "1.5". Booleans, arrays and objects are refused.
    if (j.is_string())
        out = j.get<std::string>();
    else if (j.is_number_integer())
        out = std::to_string(j.get<std::int64_t>());
    else if (j.is_number())
        out = j.dump();
    else
        Bad(member, "a text");
}

template <class Int>
void Read(const nlohmann::json& j, const std::string& member, Int& out) {
    if (j.is_null())
        return;
    // Collected in 64 bits whatever the field's width, so the range can be checked before
    // narrowing.
    std::int64_t value = 0;
    if (j.is_number_integer()) {
        value = j.get<std::int64_t>();
    } else if (j.is_string()) {
        const std::string s = j.get<std::string>();
        std::size_t used = 0;
        try {
            value = std::stoll(s, &used);
        } catch (const std::exception&) {
            Bad(member, "an integer");
        }
        // stoll stops at the first character it cannot use: "12ab" yields 12 with used 2 of 4, and
        // is refused here.
        if (used != s.size())
            Bad(member, "an integer");
    } else {
        Bad(member, "an integer");
    }
    // Keeps 2147483648 from wrapping in a 32-bit field; for a 64-bit field the test cannot fail.
    if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max())
        Bad(member, "an integer in range");
    out = static_cast<Int>(value);
}

}  // namespace

std::size_t LocationVo::Hash() const {
    std::size_t h = 0;
    bool first = true;
    ForEachField(*this, [&](const char*, const char*, const auto& field) {
        // The first field's hash is taken as it is. After that, h = 2 and a next hash of 3 give
        // 794 ^ 3 = 793; overflow wraps, as the type is unsigned.
        h = first ? HashOf(field) : (h * 397) ^ HashOf(field);
        first = false;
    });
    return (h * 397) ^ static_cast<std::size_t>(TimestampSec);
}

std::string LocationVo::ToString() const {
    std::string out;
    ForEachField(*this, [&](const char* name, const char*, const auto& field) {
        if (!out.empty())
            out += ", ";
        out += name;
        out += ": ";
        // Decided at compile time, because std::to_string has no overload for std::string.
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>)
            out += field;
        else
            out += std::to_string(field);
    });
    return out + ", TimestampSec: " + std::to_string(TimestampSec);
}

LocationVo LocationVo::FromJson(const nlohmann::json& json, const std::string& prefix) {
    if (!json.is_object())
        throw std::runtime_error(ErrorPrefix<LocationVo>() + "expected a JSON object");
    LocationVo v;
    ForEachField(v, [&](const char*, const char* suffix, auto& field) {
        const std::string member = prefix + "_" + suffix;
        if (auto it = json.find(member); it != json.end())
            Read(*it, member, field);
    });
    if (auto it = json.find("ts"); it != json.end())
        Read(*it, "ts", v.TimestampSec);
    return v;
}

LocationVo LocationVo::Parse(const std::string& text, const std::string& prefix) {
    // Malformed text raises the JSON library's own exception, which derives from std::exception,
    // before FromJson runs.
    return FromJson(nlohmann::json::parse(text), prefix);
}

nlohmann::json LocationVo::ToJson(const std::string& prefix) const {
    nlohmann::json j = nlohmann::json::object();
    ForEachField(*this, [&](const char*, const char* suffix, const auto& field) {
        j[prefix + "_" + suffix] = field;
    });
    j["ts"] = TimestampSec;
    return j;
}

}  // namespace utils::services
