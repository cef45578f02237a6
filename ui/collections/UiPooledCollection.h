#pragma once
// The pooled collection: despawned views are hidden and kept, and Create reuses the one
// despawned longest ago before making a new one. It never destroys a view itself.
#include <stdexcept>
#include <vector>

#include "ui/collections/UiCollectionBase.h"

namespace ui::collections {

template <class TView>
class UiPooledCollectionBase : public UiCollectionBase<TView>,
                               public virtual IUiPooledCollectionBase<TView> {
public:
    int Count() const override { return static_cast<int>(_views.size()); }
    std::vector<TView*> Views() const override { return Impl::Live(_views); }
    /// Views waiting for reuse, oldest first.
    int PooledCount() const { return static_cast<int>(_pool.size()); }

    /// Despawns the first view until none is left.
    void Clear() override {
        while (!_views.empty())
            DespawnAt(0);
    }
    void Despawn(TView& view) override {
        int index = Impl::IndexOf(_views, view);
        if (index < 0)
            throw std::out_of_range(this->Who() + " cannot despawn a view it does not hold");
        DespawnAt(static_cast<std::size_t>(index));
    }

    static void Describe(engine::assets::TypeBuilder<UiPooledCollectionBase>& type) {
        type.template Base<UiCollectionBase<TView>>();
    }

protected:
    /// Called for each despawned view after it is hidden, before it joins the pool.
    virtual void OnDespawn(TView& view) { (void)view; }

    /// The oldest pooled view still alive, taken out of the pool, or null.
    TView* TakePooled() {
        while (!_pool.empty()) {
            TView* view = _pool.front().Get();
            _pool.erase(_pool.begin());
            if (view)
                return view;
        }
        return nullptr;
    }

    std::vector<engine::core::Ref<TView>> _pool;
    std::vector<engine::core::Ref<TView>> _views;

private:
    void DespawnAt(std::size_t index) {
        engine::core::Ref<TView> ref = _views[index];
        _views.erase(_views.begin() + static_cast<std::ptrdiff_t>(index));
        TView* view = ref.Get();
        if (!view)
            return;  // destroyed elsewhere: nothing to keep
        view->Hide();
        OnDespawn(*view);
        _pool.push_back(ref);
    }
};

template <class TView, class... TParams>
class UiPooledCollection : public UiPooledCollectionBase<TView>,
                           public virtual IUiPooledCollection<TView, TParams...> {
public:
    TView& Create(TParams... params) override {
        TView* pooled = this->TakePooled();
        TView& view = pooled ? *pooled : this->InstantiateView();
        if constexpr (sizeof...(TParams) > 0)
            static_cast<IParametrizedView<TParams...>&>(view).Parametrize(params...);
        this->OnCreated(view);
        this->_views.push_back(view.template SelfRef<TView>());
        return view;
    }

    static void Describe(engine::assets::TypeBuilder<UiPooledCollection>& type) {
        type.template Base<UiPooledCollectionBase<TView>>();
    }
};

}  // namespace ui::collections
