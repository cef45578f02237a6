#pragma once
// UiCollectionBase<TView>: the component every made-view collection derives from. It owns the
// UI template of its items (`_viewTemplate`, a template path) and the node they go under
// (`collectionRoot`, a reference to a Transform of the same file; empty: the collection's own
// object). TView is a view component (engine Component and ui::framework::IUiView) on the
// template's root.
//
// The DI container comes by member injection (container.Inject(collection)); items are made
// by the container's SceneManager and get their own members injected, so a view's
// `InjectMethod` dependencies are there before it is parametrized. Using a collection before
// it has its container or template is a std::logic_error naming the collection.
//
// Concrete collections are class types of their own (class ScoreRows : public
// UiListCollection<ScoreRowView, int>) registered with the type registry; their Describe
// starts with type.Base<UiListCollection<ScoreRowView, int>>(). Main-thread only.
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Ref.h"
#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RefField.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "engine/signals/TypeName.h"
#include "ui/collections/IParametrizedView.h"
#include "ui/collections/IUiCollection.h"
#include "ui/framework/IUiView.h"

namespace ui::collections {

namespace Impl {

/// Live views of a list of references, in order.
template <class TView>
std::vector<TView*> Live(const std::vector<engine::core::Ref<TView>>& refs) {
    std::vector<TView*> out;
    out.reserve(refs.size());
    for (const auto& r : refs)
        if (TView* v = r.Get())
            out.push_back(v);
    return out;
}

template <class TView>
int IndexOf(const std::vector<engine::core::Ref<TView>>& refs, const TView& view) {
    for (std::size_t i = 0; i < refs.size(); ++i)
        if (refs[i].Get() == &view)
            return static_cast<int>(i);
    return -1;
}

}  // namespace Impl

template <class TView>
class UiCollectionBase : public engine::scene::Component, public virtual IUiCollectionBase<TView> {
    static_assert(std::is_base_of_v<engine::scene::Component, TView> &&
                      std::is_base_of_v<ui::framework::IUiView, TView>,
                  "collection items are view components");

public:
    using InjectMethod = engine::di::Deps<engine::di::Container>;
    void Construct(engine::di::Container& container) { _container = &container; }

    void SetViewTemplate(std::shared_ptr<engine::scene::Template> viewTemplate) {
        _viewTemplate = engine::assets::AssetRef<engine::scene::Template>(std::move(viewTemplate));
    }
    void SetCollectionRoot(engine::core::Ref<engine::scene::Transform> root) {
        collectionRoot = std::move(root);
    }
    /// The node items go under: `collectionRoot`, or the collection's own object.
    engine::scene::Transform& CollectionRoot() const {
        engine::scene::Transform* root = collectionRoot.Get();
        return root ? *root : GetTransform();
    }

    static void Describe(engine::assets::TypeBuilder<UiCollectionBase>& type) {
        type.Field("_viewTemplate", &UiCollectionBase::_viewTemplate)
            .Field("collectionRoot", &UiCollectionBase::collectionRoot);
    }

protected:
    /// Parents the view under the collection root (its local placement kept, its world
    /// placement not) and shows it.
    virtual void OnCreated(TView& view) {
        view.SetParent(&CollectionRoot());
        view.Show();
    }

    /// A new view from the template, its members injected, not yet shown or stored.
    TView& InstantiateView() {
        if (!_container)
            throw std::logic_error(Who() + " has no container (it was not injected)");
        if (!_viewTemplate)
            throw std::logic_error(Who() + " has no view template");
        auto scenes = _container->Resolve<engine::scene::SceneManager>();
        auto& object = scenes->Instantiate(_viewTemplate->Root(), &CollectionRoot());
        TView* view = object.template GetComponent<TView>();
        if (!view) {
            engine::scene::Destroy(object);
            throw std::runtime_error(Who() + ": the view template " + _viewTemplate.Path() +
                                     " has no " + engine::signals::TypeName<TView>());
        }
        _container->Inject(*view);
        return *view;
    }

    static void DestroyView(TView* view) {
        if (view)
            view->Destroy();
    }

    std::string Who() const {
        // Appended piece by piece: GCC 12 at -O2 warns falsely (-Wrestrict) on "[" + string&&.
        std::string who(1, '[');
        who += engine::signals::TypeName<TView>();
        who += " collection '";
        who += Name();
        who += "']";
        return who;
    }

    engine::assets::AssetRef<engine::scene::Template> _viewTemplate;
    engine::core::Ref<engine::scene::Transform> collectionRoot;
    engine::di::Container* _container = nullptr;
};

}  // namespace ui::collections
