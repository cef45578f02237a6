/*
 * Builds the settings from a JSON file in two steps: Load reads the text, then passes the path on
 * as the name Parse puts in its messages. Parse checks the overall shape before it looks up
 * members, and the first problem found ends the work.
 */
#include "utils/services/WebServiceSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/platform/files/Files.h"

using engine::core::ErrorPrefix;

namespace utils::services {

WebServiceSettings WebServiceSettings::Load(const std::string& path) {
    std::string text;
    try {
        text = engine::platform::files::Files::ReadAll(path);
    } catch (const engine::platform::files::FileError& e) {
        // Rethrown as the type Parse raises, with the cause kept in the text.
        throw std::runtime_error(ErrorPrefix<WebServiceSettings>() +
                                 "Can't read settings file: " + path + ": " + e.what());
    }
    return Parse(text, path);
}

WebServiceSettings WebServiceSettings::Parse(const std::string& json, const std::string& what) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(ErrorPrefix<WebServiceSettings>() + what +
                                 ": not valid JSON: " + e.what());
    }
    // Text such as [] or 5 is valid JSON but has no members to look up.
    if (!j.is_object())
        throw std::runtime_error(ErrorPrefix<WebServiceSettings>() + what +
                                 ": expected a JSON object");
    auto text = [&](const char* member) {
        auto it = j.find(member);
        if (it == j.end())
            throw std::runtime_error(ErrorPrefix<WebServiceSettings>() + what +
                                     ": missing member \"" + member + "\"");
        // The type test must come first, because get<std::string>() on a non-string throws
        // nlohmann's own exception, without the member's name.
        if (!it->is_string() || it->get<std::string>().empty())
            throw std::runtime_error(ErrorPrefix<WebServiceSettings>() + what + ": member \"" +
                                     member + "\" must be a non-empty string");
        return it->get<std::string>();
    };
    WebServiceSettings s;
    s.GeoLocationUrl = text("geoLocationUrl");
    s.GeoLocationMemberPrefix = text("geoLocationMemberPrefix");
    s.IpEchoUrl = text("ipEchoUrl");
    // When the member is absent, the 10.0 from the struct's initialiser stays. A member that is
    // present but null, 0 or negative throws instead of falling back to it.
    if (auto it = j.find("timeoutSeconds"); it != j.end()) {
        if (!it->is_number() || it->get<double>() <= 0.0)
            throw std::runtime_error(ErrorPrefix<WebServiceSettings>() + what +
                                     ": member \"timeoutSeconds\" must be a positive number");
        s.TimeoutSeconds = it->get<double>();
    }
    return s;
}

}  // namespace utils::services
