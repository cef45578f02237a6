#pragma once
// The collection contracts. Collections hold their item views weakly (a view destroyed by
// someone else reads as null at its index and is skipped by Views()). Indices are 0-based.
// Parameter packs come last in C++, so a factory of views V with parameters P1..Pn is
// IUiFactory<V, P1, ..., Pn> (0 to 7 parameters); keyed ones take the key, then V, then
// 0 to 6 further parameters.
#include <cstddef>
#include <vector>

namespace ui::collections {

template <class TView>
class IUiCollectionBase {
public:
    virtual ~IUiCollectionBase() = default;
    virtual int Count() const = 0;
    virtual void Clear() = 0;
    /// The live views in the collection's order.
    virtual std::vector<TView*> Views() const = 0;
};

template <class... Ts>
class IUiFactory;

/// The common base of every factory.
template <>
class IUiFactory<> {
public:
    virtual ~IUiFactory() = default;
};

template <class TView, class... TParams>
class IUiFactory<TView, TParams...> : public virtual IUiFactory<> {
public:
    static_assert(sizeof...(TParams) <= 7, "at most seven creation parameters");
    /// A new view, shown under the collection's root and added to it.
    virtual TView& Create(TParams... params) = 0;
};

template <class TView, class... TParams>
class IUiCollection : public virtual IUiCollectionBase<TView>,
                      public virtual IUiFactory<TView, TParams...> {};

template <class TView>
class IUiListCollectionBase : public virtual IUiCollectionBase<TView> {
public:
    /// The view at `index` (null if it was destroyed elsewhere); std::out_of_range outside
    /// 0..Count()-1.
    virtual TView* operator[](int index) const = 0;
    /// Destroys the view and removes it; a view not in the list is std::out_of_range.
    virtual void Remove(TView& view) = 0;
    virtual void RemoveAt(int index) = 0;
};

template <class TView, class... TParams>
class IUiListCollection : public virtual IUiListCollectionBase<TView>,
                          public virtual IUiCollection<TView, TParams...> {};

template <class TView>
class IUiPooledCollectionBase : public virtual IUiCollectionBase<TView> {
public:
    /// Hides the view and keeps it for the next Create; a view not in the collection is
    /// std::out_of_range.
    virtual void Despawn(TView& view) = 0;
};

template <class TView, class... TParams>
class IUiPooledCollection : public virtual IUiPooledCollectionBase<TView>,
                            public virtual IUiCollection<TView, TParams...> {};

template <class TView>
class IUiResizableListCollectionBase : public virtual IUiListCollectionBase<TView> {
public:
    /// Grows by making views at the end, shrinks by destroying views from the front.
    virtual void Resize(int size) = 0;
};

template <class TView>
class IUiStaticCollection : public virtual IUiListCollectionBase<TView> {};

template <class TKey, class TView>
class IUiUniqueCollectionBase : public virtual IUiCollectionBase<TView> {
public:
    /// The view under `key`; what a missing key gives depends on the member.
    virtual TView* operator[](const TKey& key) const = 0;
    /// Destroys the view under `key` and removes it; a missing key is std::out_of_range.
    virtual void Remove(const TKey& key) = 0;
    virtual bool Contains(const TKey& key) const = 0;
};

template <class TKey, class TView, class... TParams>
class IUiUniqueCollection : public virtual IUiUniqueCollectionBase<TKey, TView>,
                            public virtual IUiFactory<TView, TKey, TParams...> {
    static_assert(sizeof...(TParams) <= 6, "at most six parameters after the key");
};

template <class TKey, class TView>
class IUiUniqueStaticCollection : public virtual IUiUniqueCollectionBase<TKey, TView> {};

}  // namespace ui::collections
