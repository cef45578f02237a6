#pragma once
// The "[Class] " prefix that opens every error text of the engine and the game, taken from
// the type itself: a renamed class renames its messages, and a prefix cannot be misspelt,
// because the compiler checks the type it is read from.
//
//     throw std::logic_error(ErrorPrefix<Systems>() + "Run needs Init first");
//     // "[Systems] Run needs Init first"
#include <string>
#include <string_view>

namespace engine::core {

namespace detail {

template <class T>
constexpr std::string_view SignatureNaming() {
    return __PRETTY_FUNCTION__;
}

/// The type's spelling inside a signature of SignatureNaming<T>, as g++ and clang write it:
/// "... [with T = ns::Type; ...]" and "... [T = ns::Type]".
constexpr std::string_view TypeSpelling(std::string_view signature) {
    constexpr std::string_view marker = "T = ";
    const auto begin = signature.find(marker) + marker.size();
    auto end = signature.find(';', begin);
    if (end == std::string_view::npos)
        end = signature.rfind(']');
    return signature.substr(begin, end - begin);
}

/// The last name of a spelling without its namespaces, enclosing classes or template
/// arguments: "a::Outer<int>::Inner<b::C>" -> "Inner".
constexpr std::string_view LastName(std::string_view spelling) {
    std::size_t begin = 0;
    std::size_t end = std::string_view::npos;
    int depth = 0;
    for (std::size_t i = 0; i < spelling.size(); ++i) {
        const char c = spelling[i];
        if (c == '<') {
            if (depth == 0 && end == std::string_view::npos)
                end = i;
            ++depth;
        } else if (c == '>') {
            --depth;
        } else if (depth == 0 && c == ':' && i + 1 < spelling.size() && spelling[i + 1] == ':') {
            begin = i + 2;
            end = std::string_view::npos;
            ++i;
        }
    }
    if (end == std::string_view::npos)
        end = spelling.size();
    return spelling.substr(begin, end - begin);
}

}  // namespace detail

/// The class's own name, as it opens its error texts ("Container" for engine::di::Container,
/// "Filter" for engine::ecs::Filter<A, B>).
template <class T>
constexpr std::string_view ClassName() {
    constexpr std::string_view name =
        detail::LastName(detail::TypeSpelling(detail::SignatureNaming<T>()));
    return name;
}

/// "[Name] " for code that is no class of its own (a program's entry, free functions).
inline std::string ErrorPrefix(std::string_view name) {
    std::string prefix;
    prefix.reserve(name.size() + 3);
    prefix += '[';
    prefix += name;
    prefix += "] ";
    return prefix;
}

/// "[Name] " for the class T.
template <class T>
std::string ErrorPrefix() {
    return ErrorPrefix(ClassName<T>());
}

}  // namespace engine::core
