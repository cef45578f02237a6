#pragma once
// Compile-time identity and readable names of component types.
//
// A component type's id is the address of an inline variable instantiated once per type in
// the program, so it is a constant expression, unique without any registry, and costs no RTTI.
// The readable name comes from the compiler's function signature and is used in error texts.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace engine::ecs {

/// Derive a component from Tag to make it a tag: stored as presence only, no value access.
struct Tag {};

template <class T>
inline constexpr bool IS_TAG = std::is_base_of_v<Tag, T>;

using TypeId = const void*;

namespace Impl {
template <class T>
struct TypeKey {
    static constexpr char Key = 0;
};

constexpr std::string_view ExtractTypeName(std::string_view signature) {
    // "... [with T = ns::Type; std::string_view = ...]" (gcc) or "... [T = ns::Type]" (clang).
    constexpr std::string_view marker = "T = ";
    std::size_t start = signature.find(marker);
    if (start == std::string_view::npos)
        return signature;
    start += marker.size();
    std::size_t end = start;
    int depth = 0;
    for (; end < signature.size(); ++end) {
        char c = signature[end];
        if (c == '<' || c == '(' || c == '[')
            ++depth;
        else if (c == '>' || c == ')')
            --depth;
        else if ((c == ';' || c == ']') && depth <= 0)
            break;
        else if (c == ']')
            --depth;
    }
    return signature.substr(start, end - start);
}

/// The name without the namespaces of its outermost type: "ns::Event<ns::A>" -> "Event<ns::A>".
constexpr std::string_view StripOuterNamespaces(std::string_view name) {
    std::size_t cut = 0;
    int depth = 0;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        char c = name[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (depth == 0 && c == ':' && name[i + 1] == ':')
            cut = i + 2;
    }
    return name.substr(cut);
}

template <class T>
constexpr std::string_view FullTypeName() {
    return ExtractTypeName(__PRETTY_FUNCTION__);
}

// A variable, so the name is worked out once at compile time and never in a hot path.
template <class T>
inline constexpr std::string_view SHORT_TYPE_NAME = StripOuterNamespaces(FullTypeName<T>());

constexpr std::uint64_t HashName(std::string_view name) {
    std::uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001B3ull;
    }
    return h ^ (h >> 29);
}

template <class T>
inline constexpr std::uint64_t TYPE_HASH = HashName(FullTypeName<T>());
}  // namespace Impl

/// The compile-time id of a component type (cv-qualifiers ignored).
template <class T>
constexpr TypeId TypeIdOf() {
    return &Impl::TypeKey<std::remove_cv_t<T>>::Key;
}

/// A hash of the type's full name, known at compile time, so a lookup keyed by the type costs
/// no hashing at run time. Equal names (types of unnamed namespaces in different files) give
/// equal hashes: a hash picks where to look, the TypeId decides.
template <class T>
constexpr std::uint64_t TypeHash() {
    return Impl::TYPE_HASH<std::remove_cv_t<T>>;
}

/// The type's name without its outer namespaces, e.g. "PrefabComponent"; for error texts.
template <class T>
constexpr std::string_view TypeName() {
    return Impl::SHORT_TYPE_NAME<std::remove_cv_t<T>>;
}

}  // namespace engine::ecs
