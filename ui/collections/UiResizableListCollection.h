#pragma once
// The resizable list: a number of like views without parameters, set with Resize. Growing
// makes views at the end; shrinking destroys views from the front.
#include <stdexcept>
#include <string>

#include "ui/collections/UiListCollection.h"

namespace ui::collections {

template <class TView>
class UiResizableListCollection : public UiListCollectionBase<TView>,
                                  public virtual IUiResizableListCollectionBase<TView> {
public:
    /// `size` >= 0, else std::invalid_argument.
    void Resize(int size) override {
        if (size < 0)
            throw std::invalid_argument(this->Who() + " cannot hold " + std::to_string(size) +
                                        " views");
        while (this->Count() < size) {
            TView& view = this->InstantiateView();
            this->OnCreated(view);
            this->_views.push_back(view.template SelfRef<TView>());
        }
        while (this->Count() > size)
            this->RemoveAt(0);
    }

    static void Describe(engine::assets::TypeBuilder<UiResizableListCollection>& type) {
        type.template Base<UiListCollectionBase<TView>>();
    }
};

}  // namespace ui::collections
