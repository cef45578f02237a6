#pragma once
// Uid: the stable identity of a saved entity, one 32-bit signed value.
//
// Text form "Uid #<value>" (e.g. "Uid #12", "Uid #-1"); Parse reads it back. JSON form
// {"_value": n}, the only member written to saves. Empty is the uid -1.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace utils {

class Uid {
public:
    /// The zero uid (the value a zero-initialised component holds).
    constexpr Uid() = default;
    constexpr explicit Uid(std::int32_t value) : _value(value) {}

    static const Uid Empty;

    constexpr std::int32_t Value() const { return _value; }
    constexpr explicit operator std::int32_t() const { return _value; }

    constexpr bool Equals(const Uid& other) const { return _value == other._value; }
    /// The value itself.
    constexpr std::int32_t GetHashCode() const { return _value; }
    friend constexpr bool operator==(const Uid& a, const Uid& b) { return a._value == b._value; }

    /// "Uid #12".
    std::string ToString() const;
    /// Drops the first 5 characters and reads the rest as a 32-bit signed decimal integer, so
    /// ToString() parses back to the same uid. Throws std::invalid_argument for text shorter
    /// than 5 characters or a rest that is not such an integer.
    static Uid Parse(std::string_view text);

private:
    std::int32_t _value = 0;
};

inline constexpr Uid Uid::Empty{-1};

inline std::ostream& operator<<(std::ostream& os, const Uid& uid) {
    return os << uid.ToString();
}

/// {"_value": n}
void to_json(nlohmann::json& json, const Uid& uid);
/// Reads {"_value": n}; throws std::invalid_argument naming the problem when the member is
/// missing or not a 32-bit integer.
void from_json(const nlohmann::json& json, Uid& uid);

}  // namespace utils

template <>
struct std::hash<utils::Uid> {
    std::size_t operator()(const utils::Uid& uid) const noexcept {
        return std::hash<std::int32_t>()(uid.GetHashCode());
    }
};
