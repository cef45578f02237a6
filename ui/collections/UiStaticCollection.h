#pragma once
// The static collection: views placed by the scene or template file (`Views`, references to
// view components of the same file). Clear only forgets them; removal destroys.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/RefField.h"
#include "engine/signals/TypeName.h"
#include "ui/collections/UiCollectionBase.h"

namespace ui::collections {

template <class TView>
class UiStaticCollection : public engine::scene::Component,
                           public virtual IUiStaticCollection<TView> {
public:
    /// For screens built in code; files set the list through "Views".
    void SetViews(std::vector<engine::core::Ref<TView>> views) { _listed = std::move(views); }

    int Count() const override { return static_cast<int>(_listed.size()); }
    std::vector<TView*> Views() const override { return Impl::Live(_listed); }
    TView* operator[](int index) const override { return _listed[Checked(index)].Get(); }
    /// Empties the list; the views stay as they are.
    void Clear() override { _listed.clear(); }
    void RemoveAt(int index) override {
        std::size_t i = Checked(index);
        if (TView* view = _listed[i].Get())
            view->Destroy();
        _listed.erase(_listed.begin() + static_cast<std::ptrdiff_t>(i));
    }
    void Remove(TView& view) override { RemoveAt(Impl::IndexOf(_listed, view)); }

    static void Describe(engine::assets::TypeBuilder<UiStaticCollection>& type) {
        type.Field("Views", &UiStaticCollection::_listed);
    }

private:
    std::vector<engine::core::Ref<TView>> _listed;

    std::size_t Checked(int index) const {
        if (index < 0 || index >= Count())
            throw std::out_of_range("[" + engine::signals::TypeName<TView>() +
                                    " static collection '" + Name() + "'] index " +
                                    std::to_string(index) + " is out of range (count " +
                                    std::to_string(Count()) + ")");
        return static_cast<std::size_t>(index);
    }
};

}  // namespace ui::collections
