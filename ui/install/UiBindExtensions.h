#pragma once
// Binding helpers for installers: a controller with its view, the window signals of a
// layer, and a window stack of one's own.
//
//   UiBindExtensions::BindUiView<MainMenuViewController, MainMenuView>(c, mainMenuTemplate,
//                                                                      canvas);
//
// Views are instantiated through the engine::scene::SceneManager bound in the container (or
// a parent), from the template's root, under `parent` with the template's local placement.
// The view component is looked up on the new root; a template without it is a
// std::runtime_error naming the template and the type. The container does not own views:
// they belong to their scene, and the controller holds them weakly.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/ErrorText.h"
#include "engine/core/Ref.h"
#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/signals/TypeName.h"
#include "ui/framework/EWindowLayer.h"
#include "ui/framework/IWindowState.h"
#include "ui/framework/Signals.h"
#include "ui/selection/UiMapperManager.h"

namespace ui::framework {

struct UiBindExtensions {
    using OnSpawned = std::function<void(engine::scene::GameObject&)>;

    /// Binds controller T (single, itself and its interfaces) and view TU (single, itself and
    /// its interfaces), both made on first request. The new view object is set active when
    /// `enable` is true, inactive otherwise.
    template <class T, class TU>
    static void BindUiView(engine::di::Container& container,
                           std::shared_ptr<const engine::scene::Template> viewTemplate,
                           engine::core::Ref<engine::scene::Transform> parent,
                           bool enable = false) {
        BindView<T, TU>(container, std::move(viewTemplate), std::move(parent), nullptr, enable,
                        false);
    }

    /// As above, but both are made when the container starts, and `onSpawned` (may be
    /// empty) sees the view's object before its active flag is applied.
    template <class T, class TU>
    static void BindUiView(engine::di::Container& container,
                           std::shared_ptr<const engine::scene::Template> viewTemplate,
                           engine::core::Ref<engine::scene::Transform> parent, OnSpawned onSpawned,
                           bool enable = false) {
        BindView<T, TU>(container, std::move(viewTemplate), std::move(parent), std::move(onSpawned),
                        enable, true);
    }

    /// Declares the layer's window signals: open, open root, back, then active, focus and
    /// close. Withdrawn when the container is cleared.
    static void BindUiSignals(engine::di::Container& container, EWindowLayer windowLayer) {
        container.DeclareSignal<SignalOpenWindow>(windowLayer);
        container.DeclareSignal<SignalOpenRootWindow>(windowLayer);
        container.DeclareSignal<SignalBackWindow>(windowLayer);
        container.DeclareSignal<SignalActiveWindow>(windowLayer);
        container.DeclareSignal<SignalFocusWindow>(windowLayer);
        container.DeclareSignal<SignalCloseWindow>(windowLayer);
    }

    /// A window stack T for the layer (order -1000, single, eager) with a WindowState of its
    /// own (under its interfaces, and as WindowState only for T), and an element lookup
    /// (UiMapperManager, single, eager) for the layer.
    template <class T>
    static void BindWindowsController(engine::di::Container& container, EWindowLayer windowLayer) {
        container.BindExecutionOrder<T>(-1000);
        container.BindInterfacesTo<T>().AsSingle().WithArguments(windowLayer).NonLazy();
        auto state = std::make_shared<WindowState>();
        container.Bind<IWindowState>().FromInstance(state);
        container.Bind<WindowState>().FromInstance(state).template WhenInjectedInto<T>();
        container.BindInterfacesAndSelfTo<selection::UiMapperManager>()
            .AsSingle()
            .WithArguments(windowLayer)
            .NonLazy();
    }

private:
    template <class T, class TU>
    static void BindView(engine::di::Container& container,
                         std::shared_ptr<const engine::scene::Template> viewTemplate,
                         engine::core::Ref<engine::scene::Transform> parent, OnSpawned onSpawned,
                         bool enable, bool eager) {
        if (!viewTemplate)
            throw std::invalid_argument(engine::core::ErrorPrefix<UiBindExtensions>() +
                                        "No template given for view " +
                                        engine::signals::TypeName<TU>());
        auto controller = container.BindInterfacesAndSelfTo<T>().AsSingle();
        const bool hasParent = static_cast<bool>(parent);
        auto view = container.BindInterfacesAndSelfTo<TU>().AsSingle();
        view.FromMethod([viewTemplate, parent, hasParent, onSpawned,
                         enable](engine::di::Container& c) -> std::shared_ptr<TU> {
            auto scenes = c.Resolve<engine::scene::SceneManager>();
            if (hasParent && !parent)
                throw std::runtime_error(engine::core::ErrorPrefix<UiBindExtensions>() +
                                         "The parent node of view " +
                                         engine::signals::TypeName<TU>() + " is gone");
            auto& object = scenes->Instantiate(viewTemplate->Root(), parent.Get());
            if (onSpawned)
                onSpawned(object);
            object.SetActive(enable);
            TU* component = object.GetComponent<TU>();
            if (!component)
                throw std::runtime_error(engine::core::ErrorPrefix<UiBindExtensions>() +
                                         "The view template " + viewTemplate->Path() + " has no " +
                                         engine::signals::TypeName<TU>());
            // Not owned: the view belongs to its scene.
            return std::shared_ptr<TU>(std::shared_ptr<void>(), component);
        });
        if (eager) {
            controller.NonLazy();
            view.NonLazy();
        }
    }
};

}  // namespace ui::framework
