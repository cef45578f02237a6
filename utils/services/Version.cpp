/*
 * Converts versions between text and three integers, and reduces their ordering to -1, 0 or 1.
 * Comparison relies on the header's defaulted operator, which compares numbers and not text, so
 * 1.10.0 ranks above 1.9.5.
 */
#include "utils/services/Version.h"

#include <charconv>
#include <stdexcept>
#include <vector>

namespace utils::services {

Version Version::FromString(std::string_view version) {
    auto fail = [&]() -> std::invalid_argument {
        return std::invalid_argument("version " + std::string(version) + " has wrong format");
    };
    std::int32_t parts[3] = {0, 0, 0};
    std::size_t start = 0;
    for (int index = 0;; ++index) {
        const std::size_t dot = version.find('.', start);
        const std::string_view piece = version.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Later pieces are stepped over unparsed: "1.2.3.beta" gives 1.2.3, while "1.2.beta"
        // throws.
        if (index < 3) {
            std::string_view digits = piece;
            if (!digits.empty() && digits.front() == '+')
                digits.remove_prefix(1);  // an explicit sign is still a decimal integer
            std::int32_t value = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            // from_chars stops at the first non-digit, so the end test rejects "3a"; ec reports
            // overflow, as for 2147483648.
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
                throw fail();
            parts[index] = value;
        }
        if (dot == std::string_view::npos)
            break;
        // After a trailing dot, start equals the text's length, which substr accepts; "1."
        // therefore has an empty second piece and throws.
        start = dot + 1;
    }
    return Version{parts[0], parts[1], parts[2]};
}

std::string Version::ToString() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

int Version::CompareTo(const Version& other) const {
    if (*this == other)
        return 0;
    return *this > other ? 1 : -1;
}

}  // namespace utils::services
