#pragma once
// String helpers shared by data loaders and settings code.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/ErrorText.h"
#include "utils/extensions/EnumTraits.h"

namespace utils::extensions {

class StringExtension {
public:
    /// Null (nullptr / no value) or empty.
    static bool IsNullOrEmpty(const std::string& s) { return s.empty(); }
    static bool IsNullOrEmpty(const char* s) { return s == nullptr || *s == '\0'; }
    static bool IsNullOrEmpty(const std::optional<std::string>& s) { return !s || s->empty(); }

    /// True exactly when s is "YES" (case-sensitive), the spreadsheet export's truth value.
    static bool ExelToBool(std::string_view s) { return s == "YES"; }

    /// s joined with path by the platform's path joining (an absolute path replaces s).
    static std::string AddPath(const std::string& s, const std::string& path);

    /// The default of T when s is shorter than 2 characters (empty included); otherwise the
    /// enumerator named s exactly (EnumTraits<T>::Names), or std::invalid_argument naming s.
    template <class T>
    static T ToEnum(std::string_view s) {
        if (s.size() < 2)
            return T{};
        const auto& names = EnumTraits<T>::Names;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == s)
                return EnumTraits<T>::Values[i];
        throw std::invalid_argument(engine::core::ErrorPrefix<StringExtension>() +
                                    "ToEnum: no enumerator named \"" + std::string(s) + "\"");
    }
    template <class T>
    static T ToEnum(const char* s) {
        return s ? ToEnum<T>(std::string_view(s)) : T{};
    }
};

}  // namespace utils::extensions
