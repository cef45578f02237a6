#pragma once
// WebServiceSettings: the addresses of the outside web services the device services use.
// They are settings, read from a JSON file, so that no address is fixed in code:
//
//   { "geoLocationUrl": "https://...", "geoLocationMemberPrefix": "...",
//     "ipEchoUrl": "https://...", "timeoutSeconds": 10 }
//
// Every member but timeoutSeconds is required.
#include <string>

namespace utils::services {

struct WebServiceSettings {
    std::string GeoLocationUrl;
    /// The common prefix of the geolocation reply's members (without the underscore).
    std::string GeoLocationMemberPrefix;
    std::string IpEchoUrl;
    double TimeoutSeconds = 10.0;

    /// Reads the file. A missing file, malformed JSON, a missing member or a member of the
    /// wrong type raises std::runtime_error naming the file and the member.
    static WebServiceSettings Load(const std::string& path);
    static WebServiceSettings Parse(const std::string& json, const std::string& what);
};

}  // namespace utils::services
