#pragma once
// Enumerations used as bit sets. GetFirst/GetLast read the enumerators from EnumTraits<T>.
#include <algorithm>
#include <type_traits>

#include "utils/extensions/EnumTraits.h"

namespace utils::extensions {

class FlagUtils {
public:
    /// The enumerator with the smallest value.
    template <class T>
    static constexpr T GetFirst() {
        const auto& v = EnumTraits<T>::Values;
        return *std::min_element(v.begin(), v.end(), Less<T>);
    }

    /// The enumerator with the largest value.
    template <class T>
    static constexpr T GetLast() {
        const auto& v = EnumTraits<T>::Values;
        return *std::max_element(v.begin(), v.end(), Less<T>);
    }

    /// e with only its lowest set bit kept (e AND -e); 0 stays 0.
    template <class T>
    static constexpr T GetRightmostFlag(T e) {
        auto u = Bits(e);
        return static_cast<T>(u & (~u + 1));
    }

    /// flags AND NOT removed.
    template <class T>
    static constexpr T RemoveFlag(T flags, T removed) {
        return static_cast<T>(Bits(flags) & ~Bits(removed));
    }

    /// flag shifted left by one bit (the top bit falls off).
    template <class T>
    static constexpr T GetNextFlag(T flag) {
        return static_cast<T>(Bits(flag) << 1);
    }

    /// flag shifted right by one bit.
    template <class T>
    static constexpr T GetPreviousFlag(T flag) {
        return static_cast<T>(Bits(flag) >> 1);
    }

private:
    // Unsigned arithmetic keeps the shifts and the negation free of undefined behaviour.
    template <class T>
    static constexpr auto Bits(T e) {
        return static_cast<std::make_unsigned_t<std::underlying_type_t<T>>>(e);
    }
    template <class T>
    static constexpr bool Less(T a, T b) {
        return static_cast<std::underlying_type_t<T>>(a) <
               static_cast<std::underlying_type_t<T>>(b);
    }
};

}  // namespace utils::extensions
