#pragma once
// Binding extensions for compositions and tools (no installer of the game calls them):
//
//   DiUtil::IFactory<TContract, P...>      creates a TContract from P...
//   DiUtil::BindFactoryInterface<TContract, TFactory, P...>(c)
//                                          binds IFactory<TContract, P...> to TFactory (single)
//   DiUtil::RebindValue<T>(c, factory)     T becomes what `factory` makes, or the T bound
//                                          before when the factory makes nothing
//   DiUtil::DecoratorContext / Run(decorator, c)
//                                          adds bindings to a running context's container:
//                                          its scene bindings, installers and late installers,
//                                          in this order
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/ErrorText.h"
#include "engine/di/Container.h"
#include "engine/di/Installer.h"
#include "engine/signals/TypeName.h"

namespace game::composition::DiUtil {

template <class TContract, class... P>
class IFactory {
public:
    virtual ~IFactory() = default;
    /// May return nullptr ("nothing made").
    virtual std::shared_ptr<TContract> Create(P... parameters) = 0;
};

/// Binds IFactory<TContract, P...> to TFactory, one per container.
template <class TContract, class TFactory, class... P>
void BindFactoryInterface(engine::di::Container& container) {
    static_assert(std::is_base_of_v<IFactory<TContract, P...>, TFactory>,
                  "TFactory must implement IFactory<TContract, P...>");
    container.Bind<IFactory<TContract, P...>>().template To<TFactory>().AsSingle();
}

/// Resolves the T bound now as the default, then rebinds T (single) to what `factory` makes,
/// falling back to the default when it makes nothing. Throws engine::di::ResolveError when no
/// T is bound to begin with.
template <class T>
void RebindValue(engine::di::Container& container, std::shared_ptr<IFactory<T>> factory) {
    if (!factory)
        throw std::invalid_argument(engine::core::ErrorPrefix("DiUtil") + "RebindValue of " +
                                    engine::signals::TypeName<T>() + " needs a factory");
    std::shared_ptr<T> fallback = container.Resolve<T>();
    container.Rebind<T>()
        .FromMethod([factory, fallback](engine::di::Container&) -> std::shared_ptr<T> {
            std::shared_ptr<T> made = factory->Create();
            return made ? made : fallback;
        })
        .AsSingle();
}

/// Bindings added to a context that already runs (its container given at Run): a tool's or a
/// test's additions to a scene, kept apart from the scene's own list.
class DecoratorContext {
public:
    using Bindings = std::function<void(engine::di::Container&)>;
    void AddSceneBindings(Bindings bindings) { _sceneBindings.push_back(std::move(bindings)); }
    void AddInstaller(std::shared_ptr<engine::di::Installer> installer) {
        _installers.push_back(std::move(installer));
    }
    void AddLateInstaller(std::shared_ptr<engine::di::Installer> installer) {
        _lateInstallers.push_back(std::move(installer));
    }
    /// Remembers the container; the first step of Run.
    void Initialize(engine::di::Container& container) { _container = &container; }
    engine::di::Container* GetContainer() const { return _container; }

    void InstallDecoratorSceneBindings() {
        for (auto& bindings : _sceneBindings)
            bindings(Require());
    }
    void InstallDecoratorInstallers() {
        for (auto& installer : _installers)
            installer->InstallBindings(Require());
    }
    void InstallLateDecoratorInstallers() {
        for (auto& installer : _lateInstallers)
            installer->InstallBindings(Require());
    }

private:
    engine::di::Container& Require() const {
        if (!_container)
            throw std::logic_error(engine::core::ErrorPrefix<DecoratorContext>() +
                                   "Not initialised with a container");
        return *_container;
    }
    std::vector<Bindings> _sceneBindings;
    std::vector<std::shared_ptr<engine::di::Installer>> _installers;
    std::vector<std::shared_ptr<engine::di::Installer>> _lateInstallers;
    engine::di::Container* _container = nullptr;
};

/// Starts `decorator` on `container`: initialise, then its scene bindings, installers and late
/// installers, in this order.
inline void Run(DecoratorContext& decorator, engine::di::Container& container) {
    decorator.Initialize(container);
    decorator.InstallDecoratorSceneBindings();
    decorator.InstallDecoratorInstallers();
    decorator.InstallLateDecoratorInstallers();
}

}  // namespace game::composition::DiUtil
