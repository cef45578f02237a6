/*
 * Converts single floats to text and back under a given decimal separator and negative sign.
 * FormatGeneral7 takes rounded digits and an exponent from std::to_chars and lays them out again
 * with the format's own signs; ParseFloat works the other way, rewriting localised text into the
 * spelling std::from_chars accepts. Both library calls ignore the locale, so the struct's two
 * strings alone decide what is written. FromUserLocale is the one place here that consults the
 * environment.
 */
#include "utils/storage/NumberFormat.h"

#include <langinfo.h>
#include <locale.h>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace utils::storage {

NumberFormat NumberFormat::FromUserLocale() {
    NumberFormat format;
    // A locale object of its own: setlocale() would change number formatting for the whole
    // process (and every thread) behind the back of code that expects the C locale.
    locale_t user = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr))
        return format;
    // The radix text belongs to the locale object, so it is copied into the format before
    // freelocale; after that the pointer would dangle. NegativeSign keeps its default.
    const char* radix = ::nl_langinfo_l(RADIXCHAR, user);
    if (radix && *radix)
        format.DecimalSeparator = radix;
    ::freelocale(user);
    return format;
}

std::string NumberFormat::FormatGeneral7(float value) const {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : NegativeSign + "Infinity";
    // Also true for -0.0f, which would otherwise come out with a sign.
    if (value == 0.0f)
        return "0";

    // Round to 7 significant digits once, in scientific form; the digits and the exponent of
    // that text decide the final notation, so 9999999.5 correctly becomes 1E+07.
    char sci[32];
    // Precision 6 gives one digit before the point and six after it. The longest result, such as
    // -1.234568e+07, is 13 characters, so the buffer can't overflow.
    auto res = std::to_chars(sci, sci + sizeof sci, static_cast<double>(value),
                             std::chars_format::scientific, 6);
    std::string_view text(sci, static_cast<std::size_t>(res.ptr - sci));
    bool negative = text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    auto ePos = text.find('e');
    int exponent = std::atoi(std::string(text.substr(ePos + 1)).c_str());
    std::string digits;
    for (char c : text.substr(0, ePos))
        if (c != '.')
            digits += c;
    // Stops at one digit, so the layouts below can rely on a non-empty string.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? NegativeSign : "";
    if (exponent > -5 && exponent < 7) {
        // 0.00025 has digits "25" and exponent -4: three zeros follow the separator.
        if (exponent < 0) {
            out += "0" + DecimalSeparator +
                   std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        } else {
            auto intCount = static_cast<std::size_t>(exponent + 1);
            // Too few digits means a whole number whose zeros were stripped above: 120 has digits
            // "12" and exponent 2, so one zero is put back.
            if (digits.size() <= intCount) {
                out += digits + std::string(intCount - digits.size(), '0');
            } else {
                out += digits.substr(0, intCount) + DecimalSeparator + digits.substr(intCount);
            }
        }
    } else {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += DecimalSeparator + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10)
            out += '0';
        out += std::to_string(magnitude);
    }
    return out;
}

float NumberFormat::ParseFloat(std::string_view text) const {
    const std::string original(text);
    auto fail = [&]() -> float {
        throw std::invalid_argument("'" + original + "' is not a number");
    };
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);

    // Normalise to the invariant spelling the standard parser understands.
    std::string normal;
    bool negative = false;
    // An empty sign would match any text and make every number negative, hence the check.
    if (!NegativeSign.empty() && text.substr(0, NegativeSign.size()) == NegativeSign) {
        negative = true;
        text.remove_prefix(NegativeSign.size());
    } else if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text == "NaN")
        return std::numeric_limits<float>::quiet_NaN();
    if (text == "Infinity")
        return negative ? -std::numeric_limits<float>::infinity()
                        : std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < text.size();) {
        // The separator may be several bytes long, so it is compared and skipped as a whole. An
        // empty one would match without advancing, and the loop would never end.
        if (!DecimalSeparator.empty() &&
            text.substr(i, DecimalSeparator.size()) == DecimalSeparator) {
            normal += '.';
            i += DecimalSeparator.size();
        } else if (text[i] == ',') {
            normal += '.';
            ++i;
        } else if (!NegativeSign.empty() && NegativeSign != "-" &&
                   text.substr(i, NegativeSign.size()) == NegativeSign) {
            normal += '-';  // the exponent's sign
            i += NegativeSign.size();
        } else {
            normal += text[i++];
        }
    }
    // std::from_chars itself accepts "inf", "nan" and a leading minus. This check turns those
    // away, so "--1" fails instead of being negated twice.
    if (normal.empty() ||
        !(std::isdigit(static_cast<unsigned char>(normal.front())) || normal.front() == '.'))
        return fail();
    float value = 0.0f;
    auto res = std::from_chars(normal.data(), normal.data() + normal.size(), value,
                               std::chars_format::general);
    // A double tells overflow from underflow: "1E+39" becomes infinity and "1E-50" becomes zero.
    if (res.ec == std::errc::result_out_of_range) {
        // Out of float range: the nearest representable end, like a narrowing conversion.
        double d = 0.0;
        auto wide = std::from_chars(normal.data(), normal.data() + normal.size(), d,
                                    std::chars_format::general);
        if (wide.ec != std::errc() || wide.ptr != normal.data() + normal.size())
            return fail();
        value = std::fabs(d) > 1.0 ? std::numeric_limits<float>::infinity() : 0.0f;
    } else if (res.ec != std::errc() || res.ptr != normal.data() + normal.size()) {
        return fail();
    }
    return negative ? -value : value;
}

}  // namespace utils::storage
