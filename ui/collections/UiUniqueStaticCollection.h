#pragma once
// The keyed static collection: views placed by the file (`views`, references to view
// components of the same file), looked up by each view's own Key. The map is built when the
// component wakes; a second view with a key already taken is logged as an error naming the
// object and key and left out of the map (it stays in the list). Removal and Clear destroy.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/RefField.h"
#include "engine/signals/TypeName.h"
#include "ui/collections/IParametrizedView.h"
#include "ui/collections/UiUniqueCollection.h"

namespace ui::collections {

template <class TKey, class TView>
class UiUniqueStaticCollection : public engine::scene::Component,
                                 public virtual IUiUniqueStaticCollection<TKey, TView> {
public:
    /// For screens built in code: replaces the list and rebuilds the map.
    void SetViews(std::vector<engine::core::Ref<TView>> list) {
        views = std::move(list);
        BuildMap();
    }

    int Count() const override { return static_cast<int>(_views.size()); }
    /// The mapped views in key order.
    std::vector<TView*> Views() const override {
        std::vector<TView*> out;
        for (const auto& [key, ref] : _views)
            if (TView* v = ref.Get())
                out.push_back(v);
        return out;
    }
    /// A missing key is std::out_of_range.
    TView* operator[](const TKey& key) const override {
        auto it = _views.find(key);
        if (it == _views.end())
            throw std::out_of_range(Who() + " has no view with key " + Impl::KeyText(key));
        return it->second.Get();
    }
    bool Contains(const TKey& key) const override { return _views.count(key) > 0; }
    void Remove(const TKey& key) override {
        auto it = _views.find(key);
        if (it == _views.end())
            throw std::out_of_range(Who() + " has no view with key " + Impl::KeyText(key));
        TView* view = it->second.Get();
        for (auto l = views.begin(); l != views.end(); ++l)
            if (l->Get() == view) {
                views.erase(l);
                break;
            }
        if (view)
            view->Destroy();
        _views.erase(it);
    }
    /// Destroys every mapped view, then empties the map and the list.
    void Clear() override {
        for (auto& [key, ref] : _views)
            if (TView* v = ref.Get())
                v->Destroy();
        _views.clear();
        views.clear();
    }

    static void Describe(engine::assets::TypeBuilder<UiUniqueStaticCollection>& type) {
        type.Field("views", &UiUniqueStaticCollection::views);
    }

protected:
    void Awake() override { BuildMap(); }

private:
    std::string Who() const {
        // Appended piece by piece: GCC 12 at -O2 warns falsely (-Wrestrict) on "[" + string&&.
        std::string who(1, '[');
        who += engine::signals::TypeName<TView>();
        who += " keyed static collection '";
        who += Name();
        who += "']";
        return who;
    }
    void BuildMap() {
        _views.clear();
        for (const auto& ref : views) {
            TView* view = ref.Get();
            if (!view)
                continue;
            TKey key = static_cast<const IUniqueView<TKey>&>(*view).Key();
            if (!_views.emplace(key, ref).second)
                engine::core::Log::Error(Who() + ": a second view ('" + view->Name() +
                                         "') has the key " + Impl::KeyText(key) +
                                         "; it is left out");
        }
    }

    std::vector<engine::core::Ref<TView>> views;
    std::map<TKey, engine::core::Ref<TView>> _views;
};

}  // namespace ui::collections
