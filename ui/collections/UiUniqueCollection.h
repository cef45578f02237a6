/*
 * Keeps views under unique keys in two variants, one on a std::map and one on a vector of pairs.
 * In both, Create makes a view from the template, MakeKeyed hands it the key and parameters and
 * refuses a duplicate, and only then is the view shown and stored. A key stays taken while its
 * entry exists, even if the view was destroyed elsewhere, so it must be removed before it can be
 * used again. Entries hold the key as it was at storing time, so a view must not change its key
 * later.
 */
#pragma once
// Keyed collections: views made with a key (and up to six more parameters) and stored under
// the key the view reports (IUniqueView<TKey>::Key) once parametrized.
//
//  - UiUniqueCollection: enumerates in key order (std::map, so TKey needs operator<); a
//    missing key in the indexer is std::out_of_range.
//  - UiUniqueOrderedCollection: enumerates in insertion order; the indexer gives null for a
//    missing key.
// A view whose key is already present is destroyed again and Create throws
// std::invalid_argument; the collection is unchanged.
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ui/collections/UiCollectionBase.h"

namespace ui::collections {

namespace Impl {

template <class TKey>
std::string KeyText(const TKey& key) {
    // The branch is chosen at compile time, so a key type without a stream operator can still be
    // used and only its error text is poorer. A key of 7 becomes '7' with the quotes.
    if constexpr (requires(std::ostream & o) { o << key; }) {
        std::ostringstream out;
        out << key;
        std::string text(1, '\'');
        text += out.str();
        text += '\'';
        return text;
    } else {
        return "(unprintable key)";
    }
}

/// Makes, parametrizes and checks a keyed view; `present` says whether a key is taken.
template <class TView, class TKey, class... TParams, class Base, class Present>
TView& MakeKeyed(Base& collection, TView& view, Present present, const TKey& key,
                 TParams&... params) {
    // Parametrize has to run before Key, because the check uses the key the view reports, which
    // may differ from the one passed in. A duplicate is therefore found only after a view has been
    // made.
    static_cast<IParametrizedView<TKey, TParams...>&>(view).Parametrize(key, params...);
    TKey own = static_cast<const IUniqueView<TKey>&>(view).Key();
    if (present(own)) {
        // Without this the refused view would stay under the collection root with no entry leading
        // to it. The key was copied into `own`, so the message does not depend on the view any
        // more.
        view.Destroy();
        // Who is protected in UiCollectionBase; the keyed bases make it public so that this free
        // function can call it.
        throw std::invalid_argument(collection.Who() + " already holds a view with key " +
                                    KeyText(own));
    }
    return view;
}

}  // namespace Impl

template <class TKey, class TView>
class UiUniqueCollectionBase : public UiCollectionBase<TView>,
                               public virtual IUiUniqueCollectionBase<TKey, TView> {
public:
    int Count() const override { return static_cast<int>(_views.size()); }
    // Entries whose view was destroyed elsewhere are left out, so the result can be shorter than
    // Count.
    std::vector<TView*> Views() const override {
        std::vector<TView*> out;
        for (const auto& [key, ref] : _views)
            if (TView* v = ref.Get())
                out.push_back(v);
        return out;
    }
    // A missing entry throws, but an entry whose view was destroyed elsewhere gives null, so a
    // caller has to check for null even when Contains is true.
    TView* operator[](const TKey& key) const override {
        auto it = _views.find(key);
        if (it == _views.end())
            throw std::out_of_range(this->Who() + " has no view with key " + Impl::KeyText(key));
        return it->second.Get();
    }
    bool Contains(const TKey& key) const override { return _views.count(key) > 0; }
    void Remove(const TKey& key) override {
        auto it = _views.find(key);
        if (it == _views.end())
            throw std::out_of_range(this->Who() + " has no view with key " + Impl::KeyText(key));
        // The view is reached through the iterator, so this must come before the erase. If the
        // view is already gone, the call does nothing and the erase still frees the key.
        this->DestroyView(it->second.Get());
        _views.erase(it);
    }
    void Clear() override {
        for (auto& [key, ref] : _views)
            this->DestroyView(ref.Get());
        _views.clear();
    }

    // Describes no field for the entries, since they are filled at run time by Create.
    static void Describe(engine::assets::TypeBuilder<UiUniqueCollectionBase>& type) {
        type.template Base<UiCollectionBase<TView>>();
    }

    using UiCollectionBase<TView>::Who;

protected:
    // Two keys are duplicates here when neither orders before the other, so operator< alone
    // decides and must be a strict weak ordering.
    std::map<TKey, engine::core::Ref<TView>> _views;
};

template <class TKey, class TView, class... TParams>
class UiUniqueCollection : public UiUniqueCollectionBase<TKey, TView>,
                           public virtual IUiUniqueCollection<TKey, TView, TParams...> {
public:
    TView& Create(TKey key, TParams... params) override {
        // If MakeKeyed throws, the map is untouched and OnCreated has not run.
        TView& view = Impl::MakeKeyed<TView, TKey, TParams...>(
            *this, this->InstantiateView(), [this](const TKey& k) { return this->Contains(k); },
            key, params...);
        this->OnCreated(view);
        // Stores the key the view reports, the same one that was checked. emplace would keep an
        // existing entry and drop the new reference, so the duplicate check before it matters.
        this->_views.emplace(static_cast<const IUniqueView<TKey>&>(view).Key(),
                             view.template SelfRef<TView>());
        return view;
    }

    static void Describe(engine::assets::TypeBuilder<UiUniqueCollection>& type) {
        type.template Base<UiUniqueCollectionBase<TKey, TView>>();
    }
};

// Enumerates in creation order: keys 5, 2, 9 come out as 5, 2, 9, where the map variant gives 2,
// 5, 9. Keys are compared with operator==, so TKey needs no ordering.
template <class TKey, class TView>
class UiUniqueOrderedCollectionBase : public UiCollectionBase<TView>,
                                      public virtual IUiUniqueCollectionBase<TKey, TView> {
public:
    int Count() const override { return static_cast<int>(_views.size()); }
    std::vector<TView*> Views() const override {
        std::vector<TView*> out;
        for (const auto& [key, ref] : _views)
            if (TView* v = ref.Get())
                out.push_back(v);
        return out;
    }
    /// Null for a missing key.
    TView* operator[](const TKey& key) const override {
        auto it = Find(key);
        // Null also stands for an entry whose view was destroyed elsewhere; Contains tells the two
        // cases apart.
        return it == _views.end() ? nullptr : it->second.Get();
    }
    bool Contains(const TKey& key) const override { return Find(key) != _views.end(); }
    void Remove(const TKey& key) override {
        auto it = Find(key);
        // Unlike the indexer, removal treats a missing key as an error.
        if (it == _views.end())
            throw std::out_of_range(this->Who() + " has no view with key " + Impl::KeyText(key));
        this->DestroyView(it->second.Get());
        // Later entries move down by one, which keeps their order. The iterator from Find is a
        // const_iterator, which erase accepts.
        _views.erase(it);
    }
    void Clear() override {
        for (auto& [key, ref] : _views)
            this->DestroyView(ref.Get());
        _views.clear();
    }

    static void Describe(engine::assets::TypeBuilder<UiUniqueOrderedCollectionBase>& type) {
        type.template Base<UiCollectionBase<TView>>();
    }

    using UiCollectionBase<TView>::Who;

protected:
    using Entries = std::vector<std::pair<TKey, engine::core::Ref<TView>>>;
    // Scans from the front and stops at the first match, which is the only one because Create
    // refuses duplicates.
    typename Entries::const_iterator Find(const TKey& key) const {
        for (auto it = _views.begin(); it != _views.end(); ++it)
            if (it->first == key)
                return it;
        return _views.end();
    }
    // Screens hold a handful of keyed items; a scan keeps insertion order without a second
    // index.
    Entries _views;
};

template <class TKey, class TView, class... TParams>
class UiUniqueOrderedCollection : public UiUniqueOrderedCollectionBase<TKey, TView>,
                                  public virtual IUiUniqueCollection<TKey, TView, TParams...> {
public:
    TView& Create(TKey key, TParams... params) override {
        // The lambda lets MakeKeyed run this variant's own lookup before anything is appended.
        TView& view = Impl::MakeKeyed<TView, TKey, TParams...>(
            *this, this->InstantiateView(), [this](const TKey& k) { return this->Contains(k); },
            key, params...);
        this->OnCreated(view);
        // emplace_back would accept a repeated key, and Find would then reach only the older
        // entry, so uniqueness rests entirely on the check above.
        this->_views.emplace_back(static_cast<const IUniqueView<TKey>&>(view).Key(),
                                  view.template SelfRef<TView>());
        return view;
    }

    static void Describe(engine::assets::TypeBuilder<UiUniqueOrderedCollection>& type) {
        type.template Base<UiUniqueOrderedCollectionBase<TKey, TView>>();
    }
};

}  // namespace ui::collections
