#pragma once
// Version: an application version "major.minor.patch", ordered piece by piece.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace utils::services {

struct Version {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t patch = 0;

    /// Splits at every "."; the first three pieces are major, minor and patch (missing ones
    /// are 0, pieces past the third are ignored). A piece that is not a decimal 32-bit integer
    /// (an empty one included) raises std::invalid_argument "version <text> has wrong format".
    static Version FromString(std::string_view version);
    /// "major.minor.patch".
    std::string ToString() const;

    bool IsGreaterThan(const Version& other) const { return *this > other; }
    bool IsLessThan(const Version& other) const { return *this < other; }
    bool IsEqual(const Version& other) const { return *this == other; }
    bool IsGreaterThanOrEqual(const Version& other) const { return *this >= other; }
    /// 0 when equal, 1 when this version is greater, -1 otherwise.
    int CompareTo(const Version& other) const;

    auto operator<=>(const Version&) const = default;
};

}  // namespace utils::services
