#pragma once
// CollectionExtensions: small array/list helpers and name lookups over engine objects.
//
// Engine objects are passed as pointer-like elements (T*, engine::core::Ref<T>,
// std::shared_ptr<T>): a lookup that finds nothing returns a default-constructed element
// (null), and null or expired elements never match. An object's name is read from a
// Name() or GetName() member returning something convertible to std::string_view.
// Case-insensitive comparisons fold ASCII letters only.
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace utils::extensions {

namespace detail {

template <class P>
const auto* ObjectOf(const P& p) {
    if constexpr (requires { p.Get(); })
        return p.Get();
    else if constexpr (requires { p.get(); })
        return p.get();
    else
        return p;
}

template <class P>
bool NameOf(const P& p, std::string_view& out) {
    const auto* o = ObjectOf(p);
    if (!o)
        return false;
    if constexpr (requires { std::string_view(o->Name()); })
        out = o->Name();
    else
        out = o->GetName();
    return true;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
std::string ToLowerInvariant(std::string_view s);

}  // namespace detail

class CollectionExtensions {
public:
    /// New array: array's elements followed by addition's.
    template <class T>
    static std::vector<T> AddAndReturn(const std::vector<T>& array,
                                       const std::vector<T>& addition) {
        std::vector<T> out;
        out.reserve(array.size() + addition.size());
        out.insert(out.end(), array.begin(), array.end());
        out.insert(out.end(), addition.begin(), addition.end());
        return out;
    }

    /// Appends element unless the list already holds an equal one; true when appended.
    template <class T>
    static bool AddIfNotPresent(std::vector<T>& list, const T& element) {
        if (std::find(list.begin(), list.end(), element) != list.end())
            return false;
        list.push_back(element);
        return true;
    }

    /// First object named exactly `name`, or null.
    template <class P>
    static P GetByName(const std::vector<P>& list, std::string_view name) {
        return FirstWhere(list, [&](std::string_view n) { return n == name; });
    }

    /// Whether GetByName finds one.
    template <class P>
    static bool ContainsName(const std::vector<P>& list, std::string_view name) {
        return static_cast<bool>(GetByName(list, name));
    }

    /// Whether an object's name equals `name` ignoring case.
    template <class P>
    static bool Contains(const std::vector<P>& list, std::string_view name) {
        return static_cast<bool>(GetWithName(list, name));
    }

    /// First object whose name equals `name` ignoring case, or null.
    template <class P>
    static P GetWithName(const std::vector<P>& list, std::string_view name) {
        return FirstWhere(list,
                          [&](std::string_view n) { return detail::EqualsIgnoreCase(n, name); });
    }

    /// First object whose name contains `name` (case-sensitive), or null.
    template <class P>
    static P GetWithNameContaining(const std::vector<P>& list, std::string_view name) {
        return FirstWhere(
            list, [&](std::string_view n) { return n.find(name) != std::string_view::npos; });
    }

    /// The value stored under the lower-cased `name`, or a default (null) value. The map's
    /// keys are expected in lower case.
    template <class M>
    static typename M::mapped_type GetWithCaseInsensitiveNameOrNull(const M& map,
                                                                    std::string_view name) {
        auto it = map.find(detail::ToLowerInvariant(name));
        return it == map.end() ? typename M::mapped_type{} : it->second;
    }

    /// First component whose object is inactive, or null. `isActive(component)` reads the
    /// activity the caller means (usually its object's active-in-hierarchy flag).
    template <class P, class IsActive>
    static P GetFirstInactiveOrNull(const std::vector<P>& list, IsActive&& isActive) {
        for (const auto& p : list)
            if (detail::ObjectOf(p) && !isActive(p))
                return p;
        return P{};
    }

    /// The same for scene components: the first whose object's own active flag is off.
    template <class P>
    requires requires(const P& p) { detail::ObjectOf(p)->GetGameObject().ActiveSelf(); }
    static P GetFirstInactiveOrNull(const std::vector<P>& list) {
        return GetFirstInactiveOrNull(
            list, [](const P& p) { return detail::ObjectOf(p)->GetGameObject().ActiveSelf(); });
    }

    /// String equality ignoring case.
    static bool Contains(const std::vector<std::string>& array, std::string_view element);
    static bool ContainsIgnoreCase(const std::vector<std::string>& list, std::string_view element);

    /// Base64 of the UTF-8 bytes of plainText (standard alphabet, padded).
    static std::string Base64Encode(std::string_view plainText);
    /// The text whose Base64 is base64EncodedData. Whitespace is skipped; any other character
    /// outside the alphabet, or bad padding, raises std::invalid_argument naming the position.
    static std::string Base64Decode(std::string_view base64EncodedData);

private:
    template <class P, class Match>
    static P FirstWhere(const std::vector<P>& list, Match&& match) {
        for (const auto& p : list) {
            std::string_view n;
            if (detail::NameOf(p, n) && match(n))
                return p;
        }
        return P{};
    }
};

}  // namespace utils::extensions
