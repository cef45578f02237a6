#include "utils/storage/JsonSerializer.h"

#include <charconv>

namespace utils::storage::detail {

double FloatToJson(float value) {
    // JSON has no NaN or infinity; such members come out as null.
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    double d = 0.0;
    std::from_chars(text, result.ptr, d);
    return d;
}

std::string Describe(const Json& token) {
    std::string text = token.dump();
    if (text.size() > 40)
        text = text.substr(0, 37) + "...";
    return text;
}

}  // namespace utils::storage::detail
