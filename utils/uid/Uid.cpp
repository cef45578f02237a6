/*
 * Converts a Uid to and from two forms: a display text and a JSON object with a single "_value"
 * member. ToString and Parse are a pair, as are to_json and from_json, so a change to one side
 * must be made to the other. Both readers accept just the 32-bit signed range and throw
 * std::invalid_argument otherwise. The JSON functions must stay in the namespace of Uid, where
 * nlohmann::json finds them by argument-dependent lookup.
 */
#include "utils/uid/Uid.h"

#include <charconv>
#include <limits>
#include <stdexcept>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace utils {

std::string Uid::ToString() const {
    return "Uid #" + std::to_string(_value);
}

Uid Uid::Parse(std::string_view text) {
    // The length of "Uid #" as ToString writes it; "Uid #42" leaves "42".
    constexpr std::size_t PREFIX_LENGTH = 5;
    if (text.size() < PREFIX_LENGTH)
        throw std::invalid_argument(ErrorPrefix<Uid>() + "Can't parse a uid from '" +
                                    std::string(text) + "': the text is shorter than 5 characters");
    std::string_view rest = text.substr(PREFIX_LENGTH);
    // Surrounding white space and a leading '+' are accepted, as a decimal integer reader would.
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!rest.empty() && isSpace(rest.front()))
        rest.remove_prefix(1);
    while (!rest.empty() && isSpace(rest.back()))
        rest.remove_suffix(1);
    // std::from_chars rejects a plus sign, so it is dropped here. In "+-5" it stays, which makes
    // the parse fail.
    if (!rest.empty() && rest.front() == '+' && rest.size() > 1 && rest[1] != '-')
        rest.remove_prefix(1);
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // The end check refuses trailing characters, as in "12x"; the error code covers overflow, as
    // in "2147483648".
    if (rest.empty() || error != std::errc() || end != rest.data() + rest.size())
        throw std::invalid_argument(ErrorPrefix<Uid>() + "Can't parse a uid from '" +
                                    std::string(text) + "': '" + std::string(rest) +
                                    "' is not a 32-bit integer");
    return Uid(value);
}

void to_json(nlohmann::json& json, const Uid& uid) {
    json = nlohmann::json{{"_value", uid.Value()}};
}

void from_json(const nlohmann::json& json, Uid& uid) {
    if (!json.is_object())
        throw std::invalid_argument(ErrorPrefix<Uid>() +
                                    "Expected an object with \"_value\", got " + json.dump());
    auto found = json.find("_value");
    if (found == json.end())
        throw std::invalid_argument(ErrorPrefix<Uid>() + "Missing \"_value\" in " + json.dump());
    const nlohmann::json& v = *found;
    bool fits = false;
    // Tested first because is_number_integer is also true for unsigned values. Read as signed
    // 64-bit, 18446744073709551615 would turn into -1 and pass the range check. A fraction such as
    // 1.5 matches neither branch and is refused.
    if (v.is_number_unsigned())
        fits = v.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    else if (v.is_number_integer()) {
        std::int64_t n = v.get<std::int64_t>();
        fits = n >= std::numeric_limits<std::int32_t>::min() &&
               n <= std::numeric_limits<std::int32_t>::max();
    }
    if (!fits)
        throw std::invalid_argument(ErrorPrefix<Uid>() +
                                    "\"_value\" must be a 32-bit integer, got " + v.dump());
    // Assigned last, so a failed read leaves the caller's uid unchanged.
    uid = Uid(v.get<std::int32_t>());
}

}  // namespace utils
