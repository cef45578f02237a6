#pragma once
// The text form of vectors and rotations: the components x, y(, z(, w)) in the general 7-digit
// number format of NumberFormat, joined by "|" with no spaces: (1, 2, 3) is "1|2|3".
//
// Reading splits the string at every "|" and parses the first 2, 3 or 4 pieces; further
// pieces are ignored. A token that is not a string, too few pieces or a piece that is not a
// number throws JsonError. The optional forms write null when empty and read null as empty.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "utils/storage/JsonConverter.h"
#include "utils/storage/NumberFormat.h"

namespace utils::storage {

/// Shared text handling of the vector converters.
class VectorText {
public:
    static std::string Join(const float* components, int count, const NumberFormat& format);
    /// Parses `count` components of a string token into `out`; `typeName` goes into errors.
    static void Split(const Json& token, float* out, int count, const NumberFormat& format,
                      const char* typeName);
};

#define BALLAST_VECTOR_CONVERTER(NAME, TYPE)                                \
    class NAME : public JsonConverter<TYPE> {                               \
    public:                                                                 \
        explicit NAME(NumberFormat format = NumberFormat::FromUserLocale()) \
            : _format(std::move(format)) {}                                 \
                                                                            \
    protected:                                                              \
        Json Write(const TYPE& value) const override;                       \
        TYPE Read(const Json& token) const override;                        \
                                                                            \
    private:                                                                \
        NumberFormat _format;                                               \
    };

BALLAST_VECTOR_CONVERTER(Vector2JsonConverter, engine::core::Vector2)
BALLAST_VECTOR_CONVERTER(NullableVector2JsonConverter, std::optional<engine::core::Vector2>)
BALLAST_VECTOR_CONVERTER(Vector3JsonConverter, engine::core::Vector3)
BALLAST_VECTOR_CONVERTER(NullableVector3JsonConverter, std::optional<engine::core::Vector3>)
BALLAST_VECTOR_CONVERTER(QuaternionJsonConverter, engine::core::Quaternion)
BALLAST_VECTOR_CONVERTER(NullableQuaternionJsonConverter, std::optional<engine::core::Quaternion>)

#undef BALLAST_VECTOR_CONVERTER

}  // namespace utils::storage
