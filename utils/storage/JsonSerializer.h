#pragma once
// A JSON writer and reader over the public fields of records, with per-type converters.
//
// A record lists its fields once, in declaration order, in a static member function:
//
//     struct Progress {
//         int Level = 4;
//         std::optional<std::string> Name;
//         static auto JsonFields() {
//             return std::tuple{JsonField("Level", &Progress::Level), JsonField("Name",
//             &Progress::Name)};
//         }
//     };
//
// Built-in forms: bool; integers and enumerations as JSON integers; float and double as JSON
// numbers (floats with their shortest round-trip digits); std::string; std::optional<V> as V
// or null; std::vector<V> as an array; records as objects in field order; Vector2, Vector3
// and Quaternion as objects of their components ("x", "y", "z", "w") unless a converter
// claims them. Other types specialise JsonAdapter<V> (static Write(const V&, settings) and
// Read(const json&, V&, settings)).
//
// Settings decide what is left out: with IgnoreNulls a member whose JSON is null is not
// written; with IgnoreDefaults a member equal to its type's default (0, false, an empty
// optional, a value equal to V{} for comparable types) is not written. Reading ignores
// members the record does not declare and leaves missing members at their constructed value.
// Errors throw JsonError naming the member path (for example "SaveState[2].Position").
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/ErrorText.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "utils/storage/JsonConverter.h"
#include "utils/storage/JsonParse.h"

namespace utils::storage {

struct JsonSerializerSettings {
    bool IgnoreNulls = false;
    bool IgnoreDefaults = false;
    /// Asked in this order; the first that claims a type handles it.
    std::vector<std::shared_ptr<const IJsonConverter>> Converters;

    const IJsonConverter* Find(std::type_index type) const {
        for (const auto& c : Converters)
            if (c->CanConvert(type))
                return c.get();
        return nullptr;
    }
};

template <class T, class M>
struct JsonFieldRef {
    const char* Name;
    M T::*Member;
};

template <class T, class M>
constexpr JsonFieldRef<T, M> JsonField(const char* name, M T::*member) {
    return {name, member};
}

/// Specialise for types that are neither built in nor records.
template <class V>
struct JsonAdapter;

class JsonSerializer;  // names the errors of the helpers below

namespace detail {

template <class V>
struct IsOptional : std::false_type {};
template <class V>
struct IsOptional<std::optional<V>> : std::true_type {};
template <class V>
struct IsVector : std::false_type {};
template <class V, class A>
struct IsVector<std::vector<V, A>> : std::true_type {};

template <class V>
concept Record = requires {
    V::JsonFields();
};
template <class V>
concept Adapted = requires(const V& v, const Json& j, V& out, const JsonSerializerSettings& s) {
    { JsonAdapter<V>::Write(v, s) } -> std::convertible_to<Json>;
    JsonAdapter<V>::Read(j, out, s);
};

double FloatToJson(float value);
std::string Describe(const Json& token);

inline std::string Member(const std::string& path, const char* name) {
    return path.empty() ? std::string(name) : path + "." + name;
}

[[noreturn]] inline void Fail(const std::string& path, const std::string& what) {
    throw JsonError(engine::core::ErrorPrefix<JsonSerializer>() +
                    (path.empty() ? std::string("(root)") : path) + ": " + what);
}

template <class V>
bool IsDefault(const V& value) {
    if constexpr (IsOptional<V>::value)
        return !value.has_value();
    else if constexpr (IsVector<V>::value || std::is_same_v<V, std::string>)
        return false;  // a present list or text is never the "nothing" default
    else if constexpr (std::is_default_constructible_v<V> && std::equality_comparable<V>)
        return value == V{};
    else
        return false;
}

template <class V>
Json Write(const V& value, const JsonSerializerSettings& s);
template <class V>
void Read(const Json& token, V& out, const JsonSerializerSettings& s, const std::string& path);

template <class V>
Json WriteBuiltIn(const V& value, const JsonSerializerSettings& s) {
    using engine::core::Quaternion;
    using engine::core::Vector2;
    using engine::core::Vector3;
    if constexpr (std::is_same_v<V, bool>) {
        return value;
    } else if constexpr (std::is_enum_v<V>) {
        return static_cast<std::int64_t>(value);
    } else if constexpr (std::is_integral_v<V>) {
        return value;
    } else if constexpr (std::is_same_v<V, float>) {
        return FloatToJson(value);
    } else if constexpr (std::is_floating_point_v<V>) {
        return value;
    } else if constexpr (std::is_same_v<V, std::string>) {
        return value;
    } else if constexpr (IsOptional<V>::value) {
        return value ? Write(*value, s) : Json(nullptr);
    } else if constexpr (IsVector<V>::value) {
        Json array = Json::array();
        for (const auto& item : value)
            array.push_back(Write(item, s));
        return array;
    } else if constexpr (Record<V>) {
        Json object = Json::object();
        std::apply(
            [&](const auto&... field) {
                (
                    [&] {
                        const auto& member = value.*(field.Member);
                        if (s.IgnoreDefaults && IsDefault(member))
                            return;
                        Json j = Write(member, s);
                        if (s.IgnoreNulls && j.is_null())
                            return;
                        object[field.Name] = std::move(j);
                    }(),
                    ...);
            },
            V::JsonFields());
        return object;
    } else if constexpr (Adapted<V>) {
        return JsonAdapter<V>::Write(value, s);
    } else if constexpr (std::is_same_v<V, Vector2>) {
        return {{"x", FloatToJson(value.x)}, {"y", FloatToJson(value.y)}};
    } else if constexpr (std::is_same_v<V, Vector3>) {
        return {
            {"x", FloatToJson(value.x)}, {"y", FloatToJson(value.y)}, {"z", FloatToJson(value.z)}};
    } else if constexpr (std::is_same_v<V, Quaternion>) {
        return {{"x", FloatToJson(value.x)},
                {"y", FloatToJson(value.y)},
                {"z", FloatToJson(value.z)},
                {"w", FloatToJson(value.w)}};
    } else {
        static_assert(sizeof(V) == 0, "JsonSerializer: no JSON form for this type");
    }
}

template <class V>
Json Write(const V& value, const JsonSerializerSettings& s) {
    if (const IJsonConverter* c = s.Find(typeid(V)))
        return c->WriteJson(&value);
    return WriteBuiltIn(value, s);
}

template <class F>
void ReadFloat(const Json& token, F& out, const std::string& path) {
    if (!token.is_number())
        Fail(path, "expected a number, got " + Describe(token));
    out = token.get<F>();
}

template <class V>
void ReadBuiltIn(const Json& token, V& out, const JsonSerializerSettings& s,
                 const std::string& path) {
    using engine::core::Quaternion;
    using engine::core::Vector2;
    using engine::core::Vector3;
    if constexpr (std::is_same_v<V, bool>) {
        if (!token.is_boolean())
            Fail(path, "expected true or false, got " + Describe(token));
        out = token.get<bool>();
    } else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>) {
        using Int = typename std::conditional_t<std::is_enum_v<V>, std::underlying_type<V>,
                                                std::type_identity<V>>::type;
        long double v = 0;
        if (token.is_number_unsigned())
            v = static_cast<long double>(token.get<std::uint64_t>());
        else if (token.is_number_integer())
            v = static_cast<long double>(token.get<std::int64_t>());
        else if (token.is_number_float() && std::trunc(token.get<double>()) == token.get<double>())
            v = static_cast<long double>(token.get<double>());
        else
            Fail(path, "expected an integer, got " + Describe(token));
        if (v < static_cast<long double>(std::numeric_limits<Int>::min()) ||
            v > static_cast<long double>(std::numeric_limits<Int>::max()))
            Fail(path, "integer " + token.dump() + " is out of range");
        out = static_cast<V>(static_cast<Int>(v));
    } else if constexpr (std::is_floating_point_v<V>) {
        ReadFloat(token, out, path);
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!token.is_string())
            Fail(path, "expected a string, got " + Describe(token));
        out = token.get<std::string>();
    } else if constexpr (IsOptional<V>::value) {
        if (token.is_null()) {
            out.reset();
        } else {
            typename V::value_type inner{};
            Read(token, inner, s, path);
            out = std::move(inner);
        }
    } else if constexpr (IsVector<V>::value) {
        if (!token.is_array())
            Fail(path, "expected an array, got " + Describe(token));
        V items;
        items.reserve(token.size());
        for (std::size_t i = 0; i < token.size(); ++i) {
            typename V::value_type item{};
            Read(token[i], item, s, path + "[" + std::to_string(i) + "]");
            items.push_back(std::move(item));
        }
        out = std::move(items);
    } else if constexpr (Record<V>) {
        if (!token.is_object())
            Fail(path, "expected an object, got " + Describe(token));
        std::apply(
            [&](const auto&... field) {
                (
                    [&] {
                        auto it = token.find(field.Name);
                        if (it != token.end())
                            Read(*it, out.*(field.Member), s, Member(path, field.Name));
                    }(),
                    ...);
            },
            V::JsonFields());
    } else if constexpr (Adapted<V>) {
        try {
            JsonAdapter<V>::Read(token, out, s);
        } catch (const JsonError& e) {
            Fail(path, e.what());
        }
    } else if constexpr (std::is_same_v<V, Vector2> || std::is_same_v<V, Vector3> ||
                         std::is_same_v<V, Quaternion>) {
        if (!token.is_object())
            Fail(path, "expected an object, got " + Describe(token));
        auto component = [&](const char* name, float& c) {
            auto it = token.find(name);
            if (it != token.end())
                ReadFloat(*it, c, Member(path, name));
        };
        component("x", out.x);
        component("y", out.y);
        if constexpr (!std::is_same_v<V, Vector2>)
            component("z", out.z);
        if constexpr (std::is_same_v<V, Quaternion>)
            component("w", out.w);
    } else {
        static_assert(sizeof(V) == 0, "JsonSerializer: no JSON form for this type");
    }
}

template <class V>
void Read(const Json& token, V& out, const JsonSerializerSettings& s, const std::string& path) {
    if (const IJsonConverter* c = s.Find(typeid(V))) {
        try {
            c->ReadJson(token, &out);
        } catch (const JsonError& e) {
            Fail(path, e.what());
        }
        return;
    }
    ReadBuiltIn(token, out, s, path);
}

}  // namespace detail

class JsonSerializer {
public:
    template <class T>
    static Json ToJson(const T& value, const JsonSerializerSettings& settings) {
        return detail::Write(value, settings);
    }

    /// Compact JSON (no indentation), UTF-8. Invalid UTF-8 inside strings is replaced by
    /// U+FFFD rather than failing the whole record.
    template <class T>
    static std::string Serialize(const T& value, const JsonSerializerSettings& settings) {
        return ToJson(value, settings).dump(-1, ' ', false, Json::error_handler_t::replace);
    }

    /// Fills `out` from a parsed document. Throws JsonError.
    template <class T>
    static void FromJson(const Json& token, T& out, const JsonSerializerSettings& settings) {
        detail::Read(token, out, settings, "");
    }

    /// A T built by its constructor and then filled from `text`. Throws JsonError for text
    /// that is not JSON or does not fit T.
    template <class T>
    static T Deserialize(std::string_view text, const JsonSerializerSettings& settings) {
        Json document = ParseJsonLinear(text);
        T value{};
        FromJson(document, value, settings);
        return value;
    }
};

}  // namespace utils::storage
