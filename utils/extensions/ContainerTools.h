#pragma once
// ContainerTools: collection operations that answer with a caller-given fallback instead of
// raising an error.
//
// "Null" containers: every read-only operation accepts a container by reference, a pointer to
// one (nullptr reads as null), a std::optional of one or a std::shared_ptr to one, so records
// whose lists may be absent can be passed as they are. Sequences are anything iterable with a
// size (std::vector, std::array, C arrays, std::span, std::deque); dictionaries are
// std::map / std::unordered_map. Mutating operations take the container by reference.
// No operation keeps a reference to its arguments.
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ErrorText.h"
#include "utils/extensions/EngineRandomProvider.h"

namespace utils::extensions {

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

/// Pointer to the container behind `c`, nullptr when it is null.
template <class C>
constexpr auto Resolve(const C& c) {
    using D = std::remove_cvref_t<C>;
    if constexpr (std::is_pointer_v<D>)
        return static_cast<std::add_pointer_t<std::add_const_t<std::remove_pointer_t<D>>>>(c);
    else if constexpr (IsOptional<D>::value || IsSharedPtr<D>::value)
        return c ? &*c : nullptr;
    else
        return &c;
}

template <class C>
using Target = std::remove_cvref_t<decltype(*Resolve(std::declval<const C&>()))>;
template <class C>
using Elem = std::ranges::range_value_t<Target<C>>;

template <class C>
concept Dictionary = requires {
    typename Target<C>::mapped_type;
};
template <class C>
concept Sequence = std::ranges::sized_range<Target<C>> && !Dictionary<C>;

/// Whether `v` is a null value of a nullable type (pointer, smart pointer, optional, Ref).
template <class T>
bool IsNull(const T& v) {
    if constexpr (requires { v == nullptr; })
        return v == nullptr;
    else if constexpr (IsOptional<T>::value)
        return !v.has_value();
    else
        return false;
}

}  // namespace detail

class ContainerTools {
public:
    // ---- element access -------------------------------------------------------------------

    /// The element at `index`, or `ifNotInRange` when the container is null or index is
    /// outside 0..count-1.
    template <class C>
    requires detail::Sequence<C>
    static detail::Elem<C> At(const C& c, std::ptrdiff_t index, detail::Elem<C> ifNotInRange) {
        const auto* p = detail::Resolve(c);
        if (!p || index < 0 || index >= static_cast<std::ptrdiff_t>(std::ranges::size(*p)))
            return ifNotInRange;
        return *std::next(std::ranges::begin(*p), index);
    }

    /// The value stored under `key`, or `ifAbsent` when the dictionary is null or lacks it.
    template <class C>
    requires detail::Dictionary<C>
    static typename detail::Target<C>::mapped_type At(
        const C& c, const typename detail::Target<C>::key_type& key,
        typename detail::Target<C>::mapped_type ifAbsent) {
        const auto* p = detail::Resolve(c);
        if (!p)
            return ifAbsent;
        auto it = p->find(key);
        return it == p->end() ? ifAbsent : it->second;
    }

    /// An element at an index drawn uniformly by the engine's shared generator, or `ifEmpty`.
    template <class C>
    requires detail::Sequence<C>
    static detail::Elem<C> AtRandom(const C& c, detail::Elem<C> ifEmpty) {
        const auto* p = detail::Resolve(c);
        if (!p || std::ranges::size(*p) == 0)
            return ifEmpty;
        EngineRandomProvider random;
        int index = random.Range(0, static_cast<int>(std::ranges::size(*p)));
        return *std::next(std::ranges::begin(*p), index);
    }

    /// The last element, or `ifEmpty`.
    template <class C>
    requires detail::Sequence<C>
    static detail::Elem<C> Last(const C& c, detail::Elem<C> ifEmpty) {
        const auto* p = detail::Resolve(c);
        if (!p || std::ranges::size(*p) == 0)
            return ifEmpty;
        return *std::prev(std::ranges::end(*p));
    }

    // ---- transforms -----------------------------------------------------------------------

    /// New list of the elements matching `predicate`, in order (empty for null).
    template <class C, class P>
    requires detail::Sequence<C>
    static std::vector<detail::Elem<C>> Filter(const C& c, P&& predicate) {
        std::vector<detail::Elem<C>> out;
        if (const auto* p = detail::Resolve(c))
            for (const auto& e : *p)
                if (predicate(e))
                    out.push_back(e);
        return out;
    }

    /// New list of func(element) or func(element, index), in order (empty for null).
    template <class C, class F>
    requires detail::Sequence<C>
    static auto Map(const C& c, F&& func) {
        using E = detail::Elem<C>;
        constexpr bool withIndex = std::is_invocable_v<F&, const E&, int>;
        using R = std::remove_cvref_t<
            typename std::conditional_t<withIndex, std::invoke_result<F&, const E&, int>,
                                        std::invoke_result<F&, const E&>>::type>;
        std::vector<R> out;
        if (const auto* p = detail::Resolve(c)) {
            out.reserve(std::ranges::size(*p));
            int i = 0;
            for (const auto& e : *p) {
                if constexpr (withIndex)
                    out.push_back(func(e, i++));
                else
                    out.push_back(func(e));
            }
        }
        return out;
    }

    /// New list of the dictionary's values in its enumeration order.
    template <class C>
    requires detail::Dictionary<C>
    static std::vector<typename detail::Target<C>::mapped_type> ToList(const C& c) {
        std::vector<typename detail::Target<C>::mapped_type> out;
        if (const auto* p = detail::Resolve(c))
            for (const auto& [k, v] : *p)
                out.push_back(v);
        return out;
    }

    /// acc, then func(acc, element) for every element in order.
    template <class C, class F, class A>
    requires detail::Sequence<C>
    static A Fold(const C& c, F&& func, A acc) {
        if (const auto* p = detail::Resolve(c))
            for (const auto& e : *p)
                acc = func(acc, e);
        return acc;
    }

    /// Starts from the first element (the default when empty) and applies func with every
    /// element, the first included: func(first, first) is the first step.
    template <class C, class F>
    requires detail::Sequence<C>
    static detail::Elem<C> Fold(const C& c, F&& func) {
        const auto* p = detail::Resolve(c);
        if (!p || std::ranges::size(*p) == 0)
            return detail::Elem<C>{};
        detail::Elem<C> acc = *std::ranges::begin(*p);
        for (const auto& e : *p)
            acc = func(acc, e);
        return acc;
    }

    /// acc plus func(element) for every element.
    template <class C, class F, class A>
    requires detail::Sequence<C>
    static A Sum(const C& c, F&& func, A acc) {
        if (const auto* p = detail::Resolve(c))
            for (const auto& e : *p)
                acc = acc + func(e);
        return acc;
    }

    /// The element with the smallest score; on equal scores the later one wins.
    template <class C, class S>
    requires detail::Sequence<C>
    static detail::Elem<C> MinValue(const C& c, S&& score, detail::Elem<C> ifEmpty) {
        return Extreme(c, score, std::move(ifEmpty),
                       [](const auto& a, const auto& b) { return a <= b; });
    }

    /// The element with the largest score; on equal scores the later one wins.
    template <class C, class S>
    requires detail::Sequence<C>
    static detail::Elem<C> MaxValue(const C& c, S&& score, detail::Elem<C> ifEmpty) {
        return Extreme(c, score, std::move(ifEmpty),
                       [](const auto& a, const auto& b) { return a >= b; });
    }

    // ---- queries --------------------------------------------------------------------------

    template <class C, class P>
    requires detail::Sequence<C>
    static int Count(const C& c, P&& predicate) {
        int n = 0;
        if (const auto* p = detail::Resolve(c))
            for (const auto& e : *p)
                if (predicate(e))
                    ++n;
        return n;
    }

    /// Whether any element matches; stops at the first match. False for null.
    template <class C, class P>
    requires detail::Sequence<C>
    static bool Any(const C& c, P&& predicate) {
        if (const auto* p = detail::Resolve(c))
            for (const auto& e : *p)
                if (predicate(e))
                    return true;
        return false;
    }

    /// Whether every element matches; stops at the first failure. True for null and empty.
    template <class C, class P>
    requires detail::Sequence<C>
    static bool All(const C& c, P&& predicate) {
        if (const auto* p = detail::Resolve(c))
            for (const auto& e : *p)
                if (!predicate(e))
                    return false;
        return true;
    }

    /// Index of the first match, or `ifAbsent`.
    template <class C, class P>
    requires detail::Sequence<C>
    static int IndexOf(const C& c, P&& predicate, int ifAbsent) {
        if (const auto* p = detail::Resolve(c)) {
            int i = 0;
            for (const auto& e : *p) {
                if (predicate(e))
                    return i;
                ++i;
            }
        }
        return ifAbsent;
    }

    /// The first match, or `ifAbsent`.
    template <class C, class P>
    requires detail::Sequence<C>
    static detail::Elem<C> Find(const C& c, P&& predicate, detail::Elem<C> ifAbsent) {
        if (const auto* p = detail::Resolve(c))
            for (const auto& e : *p)
                if (predicate(e))
                    return e;
        return ifAbsent;
    }

    /// Walks from startIndex to endIndex inclusive (upwards or downwards as they require)
    /// and returns the first match, or `ifAbsent`. Both indices must lie in 0..count-1 of a
    /// non-null list; otherwise std::out_of_range.
    template <class C, class P>
    requires detail::Sequence<C>
    static detail::Elem<C> FindInRange(const C& c, int startIndex, int endIndex, P&& predicate,
                                       detail::Elem<C> ifAbsent) {
        const auto* p = detail::Resolve(c);
        const int count = p ? static_cast<int>(std::ranges::size(*p)) : 0;
        if (startIndex < 0 || startIndex >= count || endIndex < 0 || endIndex >= count)
            throw std::out_of_range(engine::core::ErrorPrefix<ContainerTools>() +
                                    "FindInRange: indices " + std::to_string(startIndex) + ".." +
                                    std::to_string(endIndex) + " outside a list of " +
                                    std::to_string(count));
        const int step = endIndex >= startIndex ? 1 : -1;
        auto begin = std::ranges::begin(*p);
        for (int i = startIndex;; i += step) {
            const auto& e = *std::next(begin, i);
            if (predicate(e))
                return e;
            if (i == endIndex)
                break;
        }
        return ifAbsent;
    }

    /// Values whose entry matches predicate(key, value), in enumeration order.
    template <class C, class P>
    requires detail::Dictionary<C>
    static std::vector<typename detail::Target<C>::mapped_type> FindAll(const C& c, P&& predicate) {
        std::vector<typename detail::Target<C>::mapped_type> out;
        if (const auto* p = detail::Resolve(c))
            for (const auto& [k, v] : *p)
                if (predicate(k, v))
                    out.push_back(v);
        return out;
    }

    /// True for null or for no elements (sequences and dictionaries alike).
    template <class C>
    static bool IsNullOrEmpty(const C& c) {
        const auto* p = detail::Resolve(c);
        return !p || std::ranges::empty(*p);
    }

    /// Element equality.
    template <class C, class T>
    requires detail::Sequence<C>
    static bool Contains(const C& c, const T& item) {
        if (const auto* p = detail::Resolve(c))
            for (const auto& e : *p)
                if (e == item)
                    return true;
        return false;
    }

    /// Calls action(element) or action(element, index) for every element in order.
    template <class C, class F>
    requires detail::Sequence<C>
    static void ForEach(const C& c, F&& action) {
        const auto* p = detail::Resolve(c);
        if (!p)
            return;
        int i = 0;
        for (const auto& e : *p) {
            if constexpr (std::is_invocable_v<F&, const detail::Elem<C>&, int>)
                action(e, i++);
            else
                action(e);
        }
    }

    // ---- mutation -------------------------------------------------------------------------

    /// Removes and returns the last element, or returns `ifEmpty`.
    template <class T>
    static T Pop(std::vector<T>& list, T ifEmpty) {
        if (list.empty())
            return ifEmpty;
        T last = std::move(list.back());
        list.pop_back();
        return last;
    }

    /// Removes the first element matching `predicate`; nothing when none does.
    template <class T, class P>
    static void Remove(std::vector<T>& list, P&& predicate) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (predicate(*it)) {
                list.erase(it);
                return;
            }
        }
    }

    /// Moves the value of fromKey to toKey, replacing a value already there. fromKey must
    /// exist (std::invalid_argument otherwise, the dictionary unchanged).
    template <class M>
    requires requires { typename M::mapped_type; }
    static void RenameKey(M& dictionary, const typename M::key_type& fromKey,
                          const typename M::key_type& toKey) {
        auto it = dictionary.find(fromKey);
        if (it == dictionary.end())
            throw std::invalid_argument(engine::core::ErrorPrefix<ContainerTools>() +
                                        "RenameKey: no key to rename");
        if (fromKey == toKey)
            return;
        auto value = std::move(it->second);
        dictionary.erase(it);
        dictionary.insert_or_assign(toKey, std::move(value));
    }

    /// Appends value unless it is null (pointer, smart pointer, optional, Ref); returns it.
    template <class T, class V>
    static const V& AddNotNull(std::vector<T>& list, const V& value) {
        if (!detail::IsNull(value))
            list.push_back(value);
        return value;
    }

private:
    template <class C, class S, class Better>
    static detail::Elem<C> Extreme(const C& c, S& score, detail::Elem<C> ifEmpty, Better better) {
        const auto* p = detail::Resolve(c);
        if (!p || std::ranges::size(*p) == 0)
            return ifEmpty;
        auto best = std::ranges::begin(*p);
        auto bestScore = score(*best);
        for (auto it = std::next(best); it != std::ranges::end(*p); ++it) {
            auto s = score(*it);
            if (better(s, bestScore)) {
                best = it;
                bestScore = s;
            }
        }
        return *best;
    }
};

}  // namespace utils::extensions
