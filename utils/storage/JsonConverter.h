#pragma once
// A converter writes and reads one C++ type in its own JSON form, overriding the serialiser's
// built-in handling. Each converter claims exactly one type (std::optional<V> is a type of its
// own), and the serialiser asks its converters in registration order.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <typeindex>

namespace utils::storage {

/// The JSON document type of the storages: members keep their insertion order.
using Json = nlohmann::ordered_json;

/// A value that does not have the form its type needs. The text names the place when known.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IJsonConverter {
public:
    virtual ~IJsonConverter() = default;
    virtual bool CanConvert(std::type_index type) const = 0;
    /// `value` points to an object of the claimed type.
    virtual Json WriteJson(const void* value) const = 0;
    /// `value` points to an object of the claimed type; throws JsonError on a bad token.
    virtual void ReadJson(const Json& token, void* value) const = 0;
};

/// Typed base: derive and implement Write and Read for V.
template <class V>
class JsonConverter : public IJsonConverter {
public:
    bool CanConvert(std::type_index type) const final { return type == std::type_index(typeid(V)); }
    Json WriteJson(const void* value) const final { return Write(*static_cast<const V*>(value)); }
    void ReadJson(const Json& token, void* value) const final {
        *static_cast<V*>(value) = Read(token);
    }

protected:
    virtual Json Write(const V& value) const = 0;
    virtual V Read(const Json& token) const = 0;
};

}  // namespace utils::storage
