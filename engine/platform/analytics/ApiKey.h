#pragma once
// ApiKey: the analytics API key, a secret. It prints as "(hidden)" so it cannot end up in a
// log by accident; Reveal() is for the one place that sends it.
#include <functional>
#include <ostream>
#include <string>

namespace engine::platform::analytics {

class ApiKey {
public:
    static constexpr const char* ENV_VARIABLE = "BALLAST_ANALYTICS_KEY";
    using EnvLookup = std::function<const char*(const char*)>;

    ApiKey() = default;
    explicit ApiKey(std::string value) : _value(std::move(value)) {}

    /// The key from the environment variable BALLAST_ANALYTICS_KEY when it is set and not
    /// empty, else from the setting file `settingFile` (its content, surrounding white space
    /// removed; an empty path or a missing file gives no key). A file that exists but cannot
    /// be read raises std::runtime_error naming the file (never the key).
    static ApiKey Load(const std::string& settingFile, const EnvLookup& env = {});

    bool Empty() const { return _value.empty(); }
    const std::string& Reveal() const { return _value; }

    friend std::ostream& operator<<(std::ostream& os, const ApiKey&) { return os << "(hidden)"; }

private:
    std::string _value;
};

}  // namespace engine::platform::analytics
