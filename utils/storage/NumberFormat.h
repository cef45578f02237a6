#pragma once
// How the vector converters write and read single-precision numbers.
//
// Writing uses the general format at 7 significant digits: fixed notation when the decimal
// exponent e of the rounded value satisfies -5 < e < 7 (0.1, -2.25, 1234567, 0.0001), else
// scientific with a signed exponent of at least two digits (1E-05, 1.234568E+07). Trailing
// zeros are dropped; negative zero is written as 0; NaN and the infinities as "NaN",
// "Infinity" and "-Infinity".
//
// The decimal separator and the negative sign are the locale's. The storages use the user's
// locale as the environment names it (LC_ALL, LC_NUMERIC, LANG; FromUserLocale), read without
// changing the process's own C locale, which other libraries rely on. Tests and tools pass a
// format explicitly. Reading accepts the format's separator and also '.' and ',': the texts
// have no digit grouping, so either can only be a decimal separator, and a save written
// before the player changed the device's language must still load.
#include <string>
#include <string_view>

namespace utils::storage {

struct NumberFormat {
    std::string DecimalSeparator = ".";
    std::string NegativeSign = "-";

    /// Point and hyphen-minus, whatever the locale.
    static NumberFormat Invariant() { return {}; }
    /// The decimal separator of the user's LC_NUMERIC locale from the environment; the
    /// invariant format when that locale is not installed or names no separator.
    static NumberFormat FromUserLocale();

    std::string FormatGeneral7(float value) const;
    /// Parses one number; throws std::invalid_argument naming the text when it is not one.
    float ParseFloat(std::string_view text) const;
};

}  // namespace utils::storage
