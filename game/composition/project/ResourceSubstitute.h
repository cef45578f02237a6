#pragma once
// ResourceSubstitute: the run-wide registry through which some project bindings go, so a test
// setup (or a tool) can replace a service before the contexts start. Two tables keyed by the
// contract type: a substitute concrete type, and a substitute instance. Both start empty and
// nothing in the game registers anything, so every binding made through the registry behaves
// as the plain binding.
//
//   ResourceSubstitute::AddSubstitute<IPrefsManager, InMemoryPrefsManager>();
//   ResourceSubstitute::BindSubstituteInterfacesTo<ISceneLoadingManager, SceneLoadingManager>(c)
//       .AsSingle();
//
// The tables are process-wide (the contexts read them when their installers run); callers
// that fill them clear them (Clear) when done. Main-thread only.
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ErrorText.h"
#include "engine/di/Container.h"
#include "engine/signals/TypeName.h"

namespace game::composition::project {

class ResourceSubstitute {
public:
    /// Binds a substitute type under its interfaces (what BindSubstituteInterfacesTo uses).
    using TypeBinder = std::function<engine::di::BindingHandle(engine::di::Container&)>;

    /// Registers `TSubstitute` for `TContract`. A contract that has a type entry already is a
    /// std::logic_error "[ResourceSubstitute] ...".
    template <class TContract, class TSubstitute>
    static void AddSubstitute() {
        static_assert(std::is_base_of_v<TContract, TSubstitute>,
                      "a substitute must fulfil the contract");
        if (Types().count(Key<TContract>()))
            throw std::logic_error(Duplicate<TContract>("type"));
        Types().emplace(Key<TContract>(), MakeTypeBinder<TSubstitute>());
    }
    /// Registers `instance` for `TContract` (not null). A contract that has an instance entry
    /// already is a std::logic_error.
    template <class TContract>
    static void AddSubstitute(std::shared_ptr<TContract> instance) {
        Require(instance);
        if (Instances().count(Key<TContract>()))
            throw std::logic_error(Duplicate<TContract>("instance"));
        Instances().emplace(Key<TContract>(), std::move(instance));
    }
    /// As AddSubstitute, replacing an entry that exists.
    template <class TContract, class TSubstitute>
    static void ReplaceSubstitute() {
        static_assert(std::is_base_of_v<TContract, TSubstitute>,
                      "a substitute must fulfil the contract");
        Types()[Key<TContract>()] = MakeTypeBinder<TSubstitute>();
    }
    template <class TContract>
    static void ReplaceSubstitute(std::shared_ptr<TContract> instance) {
        Require(instance);
        Instances()[Key<TContract>()] = std::move(instance);
    }
    /// Removes the contract from both tables; true when either had it.
    template <class TContract>
    static bool RemoveSubstitute() {
        bool removed = Types().erase(Key<TContract>()) > 0;
        return (Instances().erase(Key<TContract>()) > 0) || removed;
    }
    /// Empties both tables.
    static void Clear() {
        Types().clear();
        Instances().clear();
    }
    template <class TContract>
    static bool HasSubstitute() {
        return Types().count(Key<TContract>()) || Instances().count(Key<TContract>());
    }

    /// Binds, under all its interfaces, the substitute type registered for `TContract`, or
    /// `TConcrete` when there is none. Finish the binding on the handle (AsSingle, ...).
    template <class TContract, class TConcrete>
    static engine::di::BindingHandle BindSubstituteInterfacesTo(engine::di::Container& c) {
        if (auto it = Types().find(Key<TContract>()); it != Types().end())
            return it->second(c);
        return c.BindInterfacesTo<TConcrete>();
    }
    /// Binds `TContract` to the substitute instance when one is registered, else to
    /// `TConcrete` (built by the container).
    template <class TContract, class TConcrete>
    static engine::di::BindingHandle BindFromSubstitute(engine::di::Container& c) {
        if (auto instance = InstanceOf<TContract>())
            return c.Bind<TContract>().FromInstance(std::move(instance));
        return c.Bind<TContract>().template To<TConcrete>();
    }
    /// Binds `TContract` to the substitute instance when one is registered, else to `instance`.
    template <class TContract>
    static engine::di::BindingHandle BindFromSubstitute(engine::di::Container& c,
                                                        std::shared_ptr<TContract> instance) {
        return FromSubstitute<TContract>(c.Bind<TContract>(), std::move(instance));
    }
    /// Completes `binder` with the substitute instance when one is registered, else with
    /// `instance`.
    template <class TContract>
    static engine::di::BindingHandle FromSubstitute(engine::di::Binder<TContract> binder,
                                                    std::shared_ptr<TContract> instance) {
        if (auto substitute = InstanceOf<TContract>())
            return binder.FromInstance(std::move(substitute));
        Require(instance);
        return binder.FromInstance(std::move(instance));
    }
    /// For each instance: binds its own type to it, or to the substitute registered for that
    /// type.
    template <class... Ts>
    static void BindFromSubstitutions(engine::di::Container& c, std::shared_ptr<Ts>... instances) {
        (BindFromSubstitute<Ts>(c, std::move(instances)), ...);
    }

    /// The substitute instance registered for `TContract`, or null.
    template <class TContract>
    static std::shared_ptr<TContract> InstanceOf() {
        auto it = Instances().find(Key<TContract>());
        if (it == Instances().end())
            return nullptr;
        return std::static_pointer_cast<TContract>(it->second);
    }

private:
    template <class T>
    static std::type_index Key() {
        return std::type_index(typeid(T));
    }
    template <class T>
    static std::string Duplicate(const char* kind) {
        return engine::core::ErrorPrefix<ResourceSubstitute>() + "A substitute " +
               std::string(kind) + " for " + engine::signals::TypeName<T>() +
               " is registered already";
    }
    template <class T>
    static void Require(const std::shared_ptr<T>& instance) {
        if (!instance)
            throw std::invalid_argument(engine::core::ErrorPrefix<ResourceSubstitute>() +
                                        "No instance given for " + engine::signals::TypeName<T>());
    }
    template <class TSubstitute>
    static TypeBinder MakeTypeBinder() {
        return [](engine::di::Container& c) -> engine::di::BindingHandle {
            return c.BindInterfacesTo<TSubstitute>();
        };
    }
    static std::unordered_map<std::type_index, TypeBinder>& Types();
    static std::unordered_map<std::type_index, std::shared_ptr<void>>& Instances();
};

}  // namespace game::composition::project
