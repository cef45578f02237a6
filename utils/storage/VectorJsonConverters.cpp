/*
 * Stores vectors and rotations as one string each, with VectorText doing the work for all six
 * converters. Write copies the components into an array in x, y, z, w order and Join formats them;
 * Read has Split fill such an array and builds the value from it by position. The order in each
 * pair of methods must therefore stay the same, or saved data loads with its components swapped.
 * The optional converters deal with null themselves before they turn to VectorText.
 */
#include "utils/storage/VectorJsonConverters.h"

namespace utils::storage {

using engine::core::Quaternion;
using engine::core::Vector2;
using engine::core::Vector3;
using json = utils::storage::Json;

std::string VectorText::Join(const float* components, int count, const NumberFormat& format) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += '|';
        text += format.FormatGeneral7(components[i]);
    }
    return text;
}

void VectorText::Split(const json& token, float* out, int count, const NumberFormat& format,
                       const char* typeName) {
    // A null token also ends here, which is why the optional converters test for null before
    // calling.
    if (!token.is_string())
        throw JsonError(std::string("[") + typeName + "JsonConverter] expected a string, got " +
                        token.dump());
    const std::string& text = token.get_ref<const std::string&>();
    std::size_t start = 0;
    for (int i = 0; i < count; ++i) {
        // Only reached once the previous piece ran to the end of the text: "1|2" with three
        // components needed fails at i = 2 and reports 2 components.
        if (start > text.size())
            throw JsonError(std::string("[") + typeName + "JsonConverter] '" + text + "' has " +
                            std::to_string(i) + " components, " + std::to_string(count) +
                            " needed");
        // The piece is a view into the token's own string, so nothing is copied before parsing. In
        // "1|" the second piece is empty and ParseFloat rejects it.
        std::size_t bar = text.find('|', start);
        std::string_view piece(text.data() + start,
                               (bar == std::string::npos ? text.size() : bar) - start);
        try {
            out[i] = format.ParseFloat(piece);
        } catch (const std::invalid_argument& e) {
            // Rethrown as JsonError so that callers meet one error type, with the whole string as
            // well as the bad piece in the message.
            throw JsonError(std::string("[") + typeName + "JsonConverter] in '" + text +
                            "': " + e.what());
        }
        // One past the size marks the text as used up. The size itself can't serve, since a
        // trailing bar leaves start exactly there with an empty piece still to read.
        start = bar == std::string::npos ? text.size() + 1 : bar + 1;
    }
}

json Vector2JsonConverter::Write(const Vector2& v) const {
    float c[2] = {v.x, v.y};
    return VectorText::Join(c, 2, _format);
}
Vector2 Vector2JsonConverter::Read(const json& token) const {
    float c[2];
    VectorText::Split(token, c, 2, _format, "Vector2");
    return {c[0], c[1]};
}

json NullableVector2JsonConverter::Write(const std::optional<Vector2>& v) const {
    if (!v)
        return nullptr;
    float c[2] = {v->x, v->y};
    return VectorText::Join(c, 2, _format);
}
std::optional<Vector2> NullableVector2JsonConverter::Read(const json& token) const {
    // Must come before Split, which throws on anything but a string.
    if (token.is_null())
        return std::nullopt;
    float c[2];
    VectorText::Split(token, c, 2, _format, "NullableVector2");
    return Vector2{c[0], c[1]};
}

json Vector3JsonConverter::Write(const Vector3& v) const {
    float c[3] = {v.x, v.y, v.z};
    return VectorText::Join(c, 3, _format);
}
Vector3 Vector3JsonConverter::Read(const json& token) const {
    float c[3];
    VectorText::Split(token, c, 3, _format, "Vector3");
    return {c[0], c[1], c[2]};
}

json NullableVector3JsonConverter::Write(const std::optional<Vector3>& v) const {
    if (!v)
        return nullptr;
    float c[3] = {v->x, v->y, v->z};
    return VectorText::Join(c, 3, _format);
}
std::optional<Vector3> NullableVector3JsonConverter::Read(const json& token) const {
    if (token.is_null())
        return std::nullopt;
    float c[3];
    VectorText::Split(token, c, 3, _format, "NullableVector3");
    return Vector3{c[0], c[1], c[2]};
}

json QuaternionJsonConverter::Write(const Quaternion& q) const {
    float c[4] = {q.x, q.y, q.z, q.w};
    return VectorText::Join(c, 4, _format);
}
// The fourth piece is w, matching Write. The four numbers are passed on as read, without
// normalising.
Quaternion QuaternionJsonConverter::Read(const json& token) const {
    float c[4];
    VectorText::Split(token, c, 4, _format, "Quaternion");
    return {c[0], c[1], c[2], c[3]};
}

json NullableQuaternionJsonConverter::Write(const std::optional<Quaternion>& q) const {
    if (!q)
        return nullptr;
    float c[4] = {q->x, q->y, q->z, q->w};
    return VectorText::Join(c, 4, _format);
}
std::optional<Quaternion> NullableQuaternionJsonConverter::Read(const json& token) const {
    if (token.is_null())
        return std::nullopt;
    float c[4];
    VectorText::Split(token, c, 4, _format, "NullableQuaternion");
    return Quaternion{c[0], c[1], c[2], c[3]};
}

}  // namespace utils::storage
