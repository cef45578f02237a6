/*
 * Adds an indexed list to the base collection's template handling: Create makes a view, passes its
 * parameters, shows it and appends a weak reference. A view destroyed elsewhere keeps its entry,
 * so Count still includes it and later indices do not shift until the entry is removed.
 */
#pragma once
// The list collection: item views in creation order, destroyed when removed or cleared.
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/collections/UiCollectionBase.h"

namespace ui::collections {

template <class TView>
class UiListCollectionBase : public UiCollectionBase<TView>,
                             public virtual IUiListCollectionBase<TView> {
public:
    int Count() const override { return static_cast<int>(_views.size()); }
    std::vector<TView*> Views() const override { return Impl::Live(_views); }
    TView* operator[](int index) const override { return _views.at(Checked(index)).Get(); }

    /// Destroys every view (at the end of the frame), then empties the list.
    void Clear() override {
        // An entry whose view is already gone yields null, which DestroyView ignores.
        for (auto& v : _views)
            this->DestroyView(v.Get());
        _views.clear();
    }
    void RemoveAt(int index) override {
        // Checked comes first, so a bad index throws before anything is destroyed.
        std::size_t i = Checked(index);
        this->DestroyView(_views[i].Get());
        _views.erase(_views.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // IndexOf gives -1 for a view not in the list, and Checked turns that into std::out_of_range.
    void Remove(TView& view) override { RemoveAt(Impl::IndexOf(_views, view)); }

    static void Describe(engine::assets::TypeBuilder<UiListCollectionBase>& type) {
        type.template Base<UiCollectionBase<TView>>();
    }

protected:
    std::size_t Checked(int index) const {
        // The test is made on the signed value; after the cast a negative index would be a huge
        // position.
        if (index < 0 || index >= Count())
            throw std::out_of_range(this->Who() + " index " + std::to_string(index) +
                                    " is out of range (count " + std::to_string(Count()) + ")");
        return static_cast<std::size_t>(index);
    }

    std::vector<engine::core::Ref<TView>> _views;
};

/// Creates views with parameters P... handed to the view's Parametrize.
template <class TView, class... TParams>
class UiListCollection : public UiListCollectionBase<TView>,
                         public virtual IUiListCollection<TView, TParams...> {
public:
    TView& Create(TParams... params) override {
        TView& view = this->InstantiateView();
        // Parameters must arrive before OnCreated shows the view. Without parameters this cast is
        // not compiled, so the view need not derive from IParametrizedView.
        if constexpr (sizeof...(TParams) > 0)
            static_cast<IParametrizedView<TParams...>&>(view).Parametrize(params...);
        this->OnCreated(view);
        this->_views.push_back(view.template SelfRef<TView>());
        return view;
    }

    static void Describe(engine::assets::TypeBuilder<UiListCollection>& type) {
        type.template Base<UiListCollectionBase<TView>>();
    }
};

}  // namespace ui::collections
