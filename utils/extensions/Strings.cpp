/*
 * Joins paths and formats second counts as text; both helpers are stateless and return a new
 * string.
 */
#include <cstdio>
#include <filesystem>

#include "utils/extensions/ExtensionFormat.h"
#include "utils/extensions/StringExtension.h"

namespace utils::extensions {

std::string StringExtension::AddPath(const std::string& s, const std::string& path) {
    return (std::filesystem::path(s) / std::filesystem::path(path)).string();
}

std::string ExtensionFormat::TimeLeftFormat(int seconds) {
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    char buffer[32];
    // Division truncates toward zero, so -65 gives -1 and -5; the literal minus keeps two padded
    // digits: "-1:-05".
    if (rest < 0)
        std::snprintf(buffer, sizeof buffer, "%d:-%02d", minutes, -rest);
    else
        std::snprintf(buffer, sizeof buffer, "%d:%02d", minutes, rest);
    return buffer;
}

}  // namespace utils::extensions
