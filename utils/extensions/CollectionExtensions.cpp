/*
 * Compares strings with ASCII case folding and converts bytes to and from Base64. Encoding cuts
 * groups of three bytes into four indices into ALPHABET; decoding turns characters back into
 * six-bit values with Sextet and collects them in a bit buffer. No state is kept between calls.
 */
#include "utils/extensions/CollectionExtensions.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace utils::extensions {

namespace detail {

namespace {
// Independent of the locale; bytes of multi-byte UTF-8 characters pass through unchanged.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

std::string ToLowerInvariant(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = Lower(c);
    return out;
}

}  // namespace detail

// Ignores case as well, despite the plain name: "Music" matches "music".
bool CollectionExtensions::Contains(const std::vector<std::string>& array,
                                    std::string_view element) {
    return ContainsIgnoreCase(array, element);
}

bool CollectionExtensions::ContainsIgnoreCase(const std::vector<std::string>& list,
                                              std::string_view element) {
    for (const auto& s : list)
        if (detail::EqualsIgnoreCase(s, element))
            return true;
    return false;
}

namespace {
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of ALPHABET, so the two must change together; -1 marks a character outside it.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
}  // namespace

std::string CollectionExtensions::Base64Encode(std::string_view plainText) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((plainText.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Without the unsigned cast, a byte from 0x80 up could sign-extend and overwrite its
    // neighbours' bits in v.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(plainText[k]); };
    // "Man" is 0x4D616E, which splits into 19, 22, 5, 46 and gives "TWFu".
    for (; i + 3 <= plainText.size(); i += 3) {
        unsigned v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += ALPHABET[(v >> 6) & 63];
        out += ALPHABET[v & 63];
    }
    const std::size_t rest = plainText.size() - i;
    // Eight bits need two characters, the second filled up with zero bits: "M" gives "TQ==".
    if (rest == 1) {
        unsigned v = byte(i) << 16;
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        // Sixteen bits need three characters: "Ma" gives "TWE=".
        unsigned v = (byte(i) << 16) | (byte(i + 1) << 8);
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += ALPHABET[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string CollectionExtensions::Base64Decode(std::string_view data) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    int digits = 0;   // alphabet characters seen
    int padding = 0;  // '=' seen
    for (std::size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        if (c == '=') {
            ++padding;
            if (padding > 2)
                throw std::invalid_argument(ErrorPrefix<CollectionExtensions>() +
                                            "Base64Decode: too much padding at position " +
                                            std::to_string(i));
            continue;
        }
        const int v = Sextet(c);
        // Once a '=' has been seen, only whitespace or a second '=' may follow.
        if (v < 0 || padding > 0)
            throw std::invalid_argument(ErrorPrefix<CollectionExtensions>() +
                                        "Base64Decode: invalid character at "
                                        "position " +
                                        std::to_string(i));
        // Only the low `bits` bits are still pending; older ones shift out of the unsigned buffer
        // harmlessly.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        ++digits;
        // At most 6 bits wait here, so one character completes at most one byte; over a group of
        // four, 6, 4, 2, then 0 bits remain.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // Padding is required: "TQ==" passes, "TQ" throws. Empty input passes and gives an empty
    // string.
    if ((digits + padding) % 4 != 0 || digits % 4 == 1)
        throw std::invalid_argument(ErrorPrefix<CollectionExtensions>() +
                                    "Base64Decode: truncated input of " + std::to_string(digits) +
                                    " digits");
    return out;
}

}  // namespace utils::extensions
