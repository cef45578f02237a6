#pragma once
// How the vector converters write and read single-precision numbers.
//
// Writing uses the general format at 7 significant digits: fixed notation when the decimal
// exponent e of the rounded value satisfies -5 < e < 7 (0.1, -2.25, 1234567, 0.0001), else
// scientific with a signed exponent of at least two digits (1E-05, 1.234568E+07). Trailing
// zeros are dropped; negative zero is written as 0; NaN and the infinities as "NaN",
// "Infinity" and "-Infinity".
//
// The decimal separator and the negative sign are the locale's. The program's locale is
// its C LC_NUMERIC category (FromProcessLocale); tests and tools pass a format explicitly.
// Reading accepts the locale's separator and also '.', since this format has no digit
// grouping and a file written under another locale should still load.
#include <string>
#include <string_view>

namespace utils::storage {

struct NumberFormat {
    std::string DecimalSeparator = ".";
    std::string NegativeSign = "-";

    /// Point and hyphen-minus, whatever the locale.
    static NumberFormat Invariant() { return {}; }
    /// The decimal separator of the process's current LC_NUMERIC locale.
    static NumberFormat FromProcessLocale();

    std::string FormatGeneral7(float value) const;
    /// Parses one number; throws std::invalid_argument naming the text when it is not one.
    float ParseFloat(std::string_view text) const;
};

}  // namespace utils::storage
