#pragma once
// Container: bindings from contracts (interfaces or classes) to the objects that fulfil them.
//
// A container may have a parent (a scene's container falls back to the project's for every
// contract it does not bind itself). Bindings keep the order in which they were made; lists
// resolve in that order and a context initialises, ticks and disposes in it (see Context).
//
//   c.Bind<ScreenVariables>().FromInstance(vars);                    // an existing object
//   c.BindInterfacesTo<LocalStorageDao<Settings>>().AsTransient().WithArguments("playerSettings");
//   c.BindInterfacesAndSelfTo<GameHudWindow>().AsSingle();
//   c.Bind<IPrefsManager>().To<PersistentPrefsManager>().AsSingle();
//   c.Bind<Camera>().FromInstance(camera).WithId(ECameraType::GameCamera).NonLazy();
//   c.BindInterfacesTo<AudioSources>().FromInstance(src).WhenInjectedInto<Audio>();
//   c.Bind<IFoo>().FromMethod([](Container& c) { return std::make_shared<Foo>(...); });
//   c.BindExecutionOrder<WindowsController>(-1000);
//   c.DeclareSignal<SignalHpUpdate>();              // on the bus bound here or in a parent
//
// Scope: transient (the default: a new object for every request) or single (one object per
// binding, made on first request, or at start for NonLazy). FromInstance is always single.
// How a class declares its injections is described in Deps.h.
//
// Failures are ResolveError (std::runtime_error), texts beginning with "[Container]": a
// missing binding names the contract and the class that asked for it, a dependency cycle lists
// the chain, two bindings that both match a single request are reported as ambiguous.
// Main-thread only.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ErrorText.h"
#include "engine/di/Deps.h"
#include "engine/di/Lifecycle.h"
#include "engine/rx/Disposable.h"
#include "engine/signals/SignalBus.h"
#include "engine/signals/TypeName.h"

namespace engine::di {

class ResolveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Scope { Transient, Single };

class Container;
class Context;

namespace Impl {

using ErasedPtr = std::shared_ptr<void>;
/// Turns a pointer to the binding's object type into a pointer to one of its contracts.
using Caster = ErasedPtr (*)(const ErasedPtr&);

template <class From, class To>
ErasedPtr UpCast(const ErasedPtr& p) {
    return ErasedPtr(p, static_cast<void*>(static_cast<To*>(static_cast<From*>(p.get()))));
}

struct Binding;

struct ResolveState {
    std::vector<const Binding*> Building;
};

struct InjectContext {
    Container& Owner;
    const std::vector<std::any>* Args;
    const std::type_info* Requester;
    ResolveState& State;
};

struct Binding {
    std::vector<std::pair<std::type_index, Caster>> Contracts;
    std::type_index Concrete = typeid(void);
    const std::type_info* ConcreteInfo = &typeid(void);
    Scope Lifetime = Scope::Transient;
    bool NonLazy = false;
    std::function<ErasedPtr(InjectContext&)> Factory;
    std::vector<std::function<void(const ErasedPtr&)>> OnCreated;
    ErasedPtr Instance;
    std::vector<std::any> Args;
    std::vector<std::type_index> WhenInjectedInto;
    bool HasId = false;
    std::int64_t IdValue = 0;
    std::size_t Order = 0;
    bool Creating = false;
    Caster AsInitializable = nullptr;
    Caster AsTickable = nullptr;
    Caster AsLateTickable = nullptr;
    Caster AsDisposable = nullptr;

    Caster CasterFor(std::type_index contract) const {
        for (const auto& [type, cast] : Contracts)
            if (type == contract)
                return cast;
        return nullptr;
    }
};

struct Request {
    std::type_index Contract;
    const std::type_info* ContractInfo;
    bool HasId = false;
    std::int64_t IdValue = 0;
    const std::type_info* Requester = nullptr;
};

template <class T>
std::shared_ptr<T> Typed(const ErasedPtr& p) {
    return std::shared_ptr<T>(p, static_cast<T*>(p.get()));
}

template <class D>
struct DepTraits;

template <class C>
constexpr bool HasInject = requires {
    typename C::Inject;
};
template <class C>
constexpr bool HasInjectMethod = requires {
    typename C::InjectMethod;
};
template <class C>
constexpr bool HasOnInjected = requires(C& c) {
    c.OnInjected();
};
template <class C>
constexpr bool HasInterfaces = requires {
    typename C::Interfaces;
};
template <class C>
constexpr bool Creatable =
    !std::is_abstract_v<C> && (HasInject<C> || std::is_default_constructible_v<C>);

}  // namespace Impl

template <class T>
class Binder;

/// The binding operations that do not depend on the bound type (for code that chooses the
/// bound class at run time, such as a substitution registry).
class BindingHandle {
public:
    BindingHandle(Container& container, Impl::Binding& binding)
        : _container(&container), _binding(&binding) {}

    BindingHandle& AsSingle() {
        _binding->Lifetime = Scope::Single;
        return *this;
    }
    BindingHandle& AsTransient();
    BindingHandle& NonLazy() {
        _binding->NonLazy = true;
        return *this;
    }
    template <class... A>
    BindingHandle& WithArguments(A&&... args) {
        (_binding->Args.push_back(MakeArg(std::forward<A>(args))), ...);
        return *this;
    }
    template <class... Us>
    BindingHandle& WhenInjectedInto() {
        (_binding->WhenInjectedInto.push_back(std::type_index(typeid(Us))), ...);
        return *this;
    }
    template <class I>
    requires std::is_enum_v<I> || std::is_integral_v<I> BindingHandle& WithId(I id) {
        _binding->HasId = true;
        _binding->IdValue = static_cast<std::int64_t>(id);
        return *this;
    }

    Container& Owner() const { return *_container; }
    Impl::Binding& Record() const { return *_binding; }

    /// How WithArguments stores a value (string literals become std::string).
    template <class A>
    static std::any MakeArg(A&& a) {
        using D = std::decay_t<A>;
        if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>)
            return std::any(std::string(a));
        else
            return std::any(D(std::forward<A>(a)));
    }

protected:
    Container* _container;
    Impl::Binding* _binding;
};

class Container {
public:
    explicit Container(Container* parent = nullptr, std::string name = {});
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    Container* Parent() const { return _parent; }
    const std::string& Name() const { return _name; }

    // ---- binding ---------------------------------------------------------------------------

    /// Binds T to itself; follow with To<Concrete>(), FromInstance or FromMethod for others.
    template <class T>
    Binder<T> Bind();
    /// Binds T under the contracts of `T::Interfaces` and its lifecycle interfaces.
    template <class T>
    Binder<T> BindInterfacesTo();
    /// As BindInterfacesTo, and under T itself.
    template <class T>
    Binder<T> BindInterfacesAndSelfTo();
    /// Removes this container's bindings of contract T (a binding keeps its other contracts).
    template <class T>
    bool Unbind() {
        return UnbindContract(std::type_index(typeid(T)));
    }
    template <class T>
    Binder<T> Rebind() {
        Unbind<T>();
        return Bind<T>();
    }
    /// Initialise/tick/dispose order of T's bindings (default 0; lower first). Binding order
    /// breaks ties. Looked up here, then in the parents.
    template <class T>
    void BindExecutionOrder(int order) {
        _executionOrder[std::type_index(typeid(T))] = order;
    }
    int ExecutionOrderOf(const Impl::Binding& binding) const;

    // ---- resolving -------------------------------------------------------------------------

    template <class T>
    std::shared_ptr<T> Resolve() {
        Impl::ResolveState state;
        return Impl::Typed<T>(ResolveErased(RequestOf<T>(), state, false));
    }
    template <class T, class I>
    requires std::is_enum_v<I> || std::is_integral_v<I> std::shared_ptr<T> Resolve(I id) {
        Impl::ResolveState state;
        auto req = RequestOf<T>();
        req.HasId = true;
        req.IdValue = static_cast<std::int64_t>(id);
        return Impl::Typed<T>(ResolveErased(req, state, false));
    }
    /// Null when nothing binds T (other failures still throw).
    template <class T>
    std::shared_ptr<T> TryResolve() {
        Impl::ResolveState state;
        return Impl::Typed<T>(ResolveErased(RequestOf<T>(), state, true));
    }
    /// Every binding of T in binding order: this container's, or the nearest parent's that
    /// has any.
    template <class T>
    std::vector<std::shared_ptr<T>> ResolveAll() {
        Impl::ResolveState state;
        std::vector<std::shared_ptr<T>> out;
        for (auto& p : ResolveAllErased(RequestOf<T>(), state))
            out.push_back(Impl::Typed<T>(p));
        return out;
    }
    /// Resolves the contract named at run time and returns it as I; the binding found must
    /// also be bound under I (e.g. a window class bound to itself and its interfaces).
    template <class I>
    std::shared_ptr<I> ResolveAs(std::type_index contract) {
        Impl::ResolveState state;
        return Impl::Typed<I>(
            ResolveAsErased(contract, std::type_index(typeid(I)), &typeid(I), state));
    }
    template <class T>
    bool HasBinding() const {
        return HasContract(std::type_index(typeid(T)));
    }

    /// A new T built with injection (constructor, then members), not bound anywhere. `args`
    /// serve its Arg<> entries.
    template <class T, class... A>
    std::shared_ptr<T> Instantiate(A&&... args);
    /// Member injection (InjectMethod / OnInjected) into an object made elsewhere.
    template <class T>
    void Inject(T& object);

    // ---- signals and owned disposables -----------------------------------------------------

    /// Declares T on the signal bus this container resolves; withdrawn when it is cleared.
    template <class T>
    void DeclareSignal() {
        AddDisposable(Resolve<engine::signals::SignalBus>()->DeclareSignal<T>());
    }
    template <class T, class I>
    void DeclareSignal(I id) {
        AddDisposable(Resolve<engine::signals::SignalBus>()->DeclareSignal<T>(id));
    }
    void AddDisposable(engine::rx::Disposable disposable) {
        _owned.push_back(std::move(disposable));
    }

    /// Disposes the owned disposables and releases every instance, newest binding first, and
    /// removes all bindings. The owning Context calls it when it ends.
    void Clear();

    // ---- used by the injection templates and Context ---------------------------------------

    Impl::Binding& AddBinding(const std::type_info& concrete);
    void AddContract(Impl::Binding& binding, std::type_index contract, Impl::Caster caster);
    Impl::ErasedPtr Produce(Impl::Binding& binding, Impl::ResolveState& state);
    Impl::ErasedPtr ResolveErased(const Impl::Request& request, Impl::ResolveState& state,
                                  bool optional);
    std::vector<Impl::ErasedPtr> ResolveAllErased(const Impl::Request& request,
                                                  Impl::ResolveState& state);
    Impl::ErasedPtr ResolveAsErased(std::type_index contract, std::type_index as,
                                    const std::type_info* asInfo, Impl::ResolveState& state);
    [[noreturn]] void ThrowMissingArgument(const std::type_info& argument,
                                           const std::type_info* requester) const;
    const std::vector<std::unique_ptr<Impl::Binding>>& Bindings() const { return _bindings; }

    template <class T>
    static Impl::Request RequestOf(const std::type_info* requester = nullptr) {
        return Impl::Request{std::type_index(typeid(T)), &typeid(T), false, 0, requester};
    }

private:
    std::vector<Impl::Binding*> Matches(const Impl::Request& request) const;
    bool HasContract(std::type_index contract) const;
    bool UnbindContract(std::type_index contract);
    std::string Where(const std::type_info* requester) const;

    Container* _parent;
    std::string _name;
    std::vector<std::unique_ptr<Impl::Binding>> _bindings;
    std::unordered_map<std::type_index, std::vector<Impl::Binding*>> _byContract;
    std::unordered_map<std::type_index, int> _executionOrder;
    std::vector<engine::rx::Disposable> _owned;
    friend class Context;
};

// ---- dependency kinds ------------------------------------------------------------------------

namespace Impl {

template <class D>
struct DepTraits {
    using Result = std::shared_ptr<D>;
    static Result Get(InjectContext& ctx) {
        return Typed<D>(
            ctx.Owner.ResolveErased(Container::RequestOf<D>(ctx.Requester), ctx.State, false));
    }
};
template <class D>
struct DepTraits<Optional<D>> {
    using Result = std::shared_ptr<D>;
    static Result Get(InjectContext& ctx) {
        return Typed<D>(
            ctx.Owner.ResolveErased(Container::RequestOf<D>(ctx.Requester), ctx.State, true));
    }
};
template <class D>
struct DepTraits<List<D>> {
    using Result = std::vector<std::shared_ptr<D>>;
    static Result Get(InjectContext& ctx) {
        Result out;
        for (auto& p :
             ctx.Owner.ResolveAllErased(Container::RequestOf<D>(ctx.Requester), ctx.State))
            out.push_back(Typed<D>(p));
        return out;
    }
};
template <class D, auto V>
struct DepTraits<Id<D, V>> {
    using Result = std::shared_ptr<D>;
    static Result Get(InjectContext& ctx) {
        auto req = Container::RequestOf<D>(ctx.Requester);
        req.HasId = true;
        req.IdValue = static_cast<std::int64_t>(V);
        return Typed<D>(ctx.Owner.ResolveErased(req, ctx.State, false));
    }
};
template <class D>
struct DepTraits<Arg<D>> {
    using Result = D;
    static Result Get(InjectContext& ctx) {
        if (ctx.Args)
            for (const auto& a : *ctx.Args)
                if (const D* v = std::any_cast<D>(&a))
                    return *v;
        ctx.Owner.ThrowMissingArgument(typeid(D), ctx.Requester);
    }
};
template <>
struct DepTraits<Container> {
    using Result = Container&;
    static Result Get(InjectContext& ctx) { return ctx.Owner; }
};

template <class C, class... Ds>
std::shared_ptr<C> ConstructWith(Deps<Ds...>, InjectContext& ctx) {
    // A braced list evaluates left to right, so dependencies are made in declaration order.
    std::tuple<typename DepTraits<Ds>::Result...> args{DepTraits<Ds>::Get(ctx)...};
    return std::apply(
        [](auto&&... a) { return std::make_shared<C>(std::forward<decltype(a)>(a)...); },
        std::move(args));
}

template <class C, class... Ds>
void CallConstruct(C& object, Deps<Ds...>, InjectContext& ctx) {
    std::tuple<typename DepTraits<Ds>::Result...> args{DepTraits<Ds>::Get(ctx)...};
    std::apply([&object](auto&&... a) { object.Construct(std::forward<decltype(a)>(a)...); },
               std::move(args));
}

template <class C>
void InjectMembers(C& object, InjectContext& ctx) {
    if constexpr (HasInjectMethod<C>)
        CallConstruct(object, typename C::InjectMethod{}, ctx);
    if constexpr (HasOnInjected<C>)
        object.OnInjected();
}

template <class C>
std::shared_ptr<C> Construct(InjectContext& ctx) {
    std::shared_ptr<C> object;
    if constexpr (HasInject<C>) {
        object = ConstructWith<C>(typename C::Inject{}, ctx);
    } else {
        static_assert(std::is_default_constructible_v<C>,
                      "declare `using Inject = engine::di::Deps<...>;` and a matching "
                      "constructor, or make the class default-constructible");
        object = std::make_shared<C>();
    }
    InjectMembers(*object, ctx);
    return object;
}

[[noreturn]] void ThrowNotCreatable(const std::type_info& type);

template <class C>
std::function<ErasedPtr(InjectContext&)> DefaultFactory() {
    if constexpr (Creatable<C>) {
        return [](InjectContext& ctx) -> ErasedPtr { return Construct<C>(ctx); };
    } else {
        return [](InjectContext&) -> ErasedPtr { ThrowNotCreatable(typeid(C)); };
    }
}

template <class C, class... Is>
void AddInterfaces(Container& c, Binding& b, Implements<Is...>) {
    static_assert((std::is_base_of_v<Is, C> && ...),
                  "every type listed in Interfaces must be a base of the class");
    (c.AddContract(b, std::type_index(typeid(Is)), &UpCast<C, Is>), ...);
}

template <class C>
void AddLifecycle(Container& c, Binding& b) {
    if constexpr (std::is_base_of_v<IInitializable, C>) {
        b.AsInitializable = &UpCast<C, IInitializable>;
        c.AddContract(b, typeid(IInitializable), b.AsInitializable);
    }
    if constexpr (std::is_base_of_v<ITickable, C>) {
        b.AsTickable = &UpCast<C, ITickable>;
        c.AddContract(b, typeid(ITickable), b.AsTickable);
    }
    if constexpr (std::is_base_of_v<ILateTickable, C>) {
        b.AsLateTickable = &UpCast<C, ILateTickable>;
        c.AddContract(b, typeid(ILateTickable), b.AsLateTickable);
    }
    if constexpr (std::is_base_of_v<IDisposable, C>) {
        b.AsDisposable = &UpCast<C, IDisposable>;
        c.AddContract(b, typeid(IDisposable), b.AsDisposable);
    }
}

}  // namespace Impl

// ---- the typed binder ----------------------------------------------------------------------

template <class T>
class Binder : public BindingHandle {
public:
    Binder(Container& container, Impl::Binding& binding) : BindingHandle(container, binding) {}

    /// Builds C (derived from T) instead of T. Only after Bind<T>().
    template <class C>
    Binder<C> To() {
        static_assert(std::is_base_of_v<T, C>, "To<C>() needs C to derive from the contract");
        auto& b = *_binding;
        for (auto& entry : b.Contracts)
            entry.second = &Impl::UpCast<C, T>;
        b.Concrete = std::type_index(typeid(C));
        b.ConcreteInfo = &typeid(C);
        b.Factory = Impl::DefaultFactory<C>();
        return Binder<C>(*_container, b);
    }
    /// An existing object, shared with the container.
    Binder& FromInstance(std::shared_ptr<T> instance) {
        if (!instance)
            throw ResolveError(engine::core::ErrorPrefix<Container>() + "FromInstance of '" +
                               engine::signals::TypeName<T>() + "' was given no object");
        _binding->Instance = Impl::ErasedPtr(instance, static_cast<void*>(instance.get()));
        _binding->Lifetime = Scope::Single;
        return *this;
    }
    /// An existing object the container does not own (a scene object); it must outlive the
    /// container's use of it.
    Binder& FromInstance(T& instance) {
        return FromInstance(std::shared_ptr<T>(std::shared_ptr<void>(), &instance));
    }
    /// `method` takes the owning Container& or nothing and returns a std::shared_ptr to T or
    /// to a class derived from it. Its result gets no injection.
    template <class F>
    Binder& FromMethod(F method) {
        _binding->Factory =
            [method = std::move(method)](Impl::InjectContext& ctx) mutable -> Impl::ErasedPtr {
            std::shared_ptr<T> made;
            if constexpr (std::is_invocable_v<F&, Container&>)
                made = method(ctx.Owner);
            else
                made = method();
            if (!made)
                throw ResolveError(engine::core::ErrorPrefix<Container>() +
                                   "The method bound for '" + engine::signals::TypeName<T>() +
                                   "' returned no object");
            return Impl::ErasedPtr(made, static_cast<void*>(made.get()));
        };
        return *this;
    }
    /// Called with each new object right after it is made and injected.
    Binder& OnInstantiated(std::function<void(T&)> callback) {
        _binding->OnCreated.push_back([cb = std::move(callback)](const Impl::ErasedPtr& p) {
            cb(*static_cast<T*>(p.get()));
        });
        return *this;
    }

    Binder& AsSingle() {
        BindingHandle::AsSingle();
        return *this;
    }
    Binder& AsTransient() {
        BindingHandle::AsTransient();
        return *this;
    }
    Binder& NonLazy() {
        BindingHandle::NonLazy();
        return *this;
    }
    template <class... A>
    Binder& WithArguments(A&&... args) {
        BindingHandle::WithArguments(std::forward<A>(args)...);
        return *this;
    }
    template <class... Us>
    Binder& WhenInjectedInto() {
        BindingHandle::WhenInjectedInto<Us...>();
        return *this;
    }
    template <class I>
    requires std::is_enum_v<I> || std::is_integral_v<I> Binder& WithId(I id) {
        BindingHandle::WithId(id);
        return *this;
    }
};

// ---- template definitions ------------------------------------------------------------------

template <class T>
Binder<T> Container::Bind() {
    auto& b = AddBinding(typeid(T));
    AddContract(b, std::type_index(typeid(T)), &Impl::UpCast<T, T>);
    b.Factory = Impl::DefaultFactory<T>();
    return Binder<T>(*this, b);
}

template <class T>
Binder<T> Container::BindInterfacesTo() {
    auto& b = AddBinding(typeid(T));
    if constexpr (Impl::HasInterfaces<T>)
        Impl::AddInterfaces<T>(*this, b, typename T::Interfaces{});
    Impl::AddLifecycle<T>(*this, b);
    b.Factory = Impl::DefaultFactory<T>();
    return Binder<T>(*this, b);
}

template <class T>
Binder<T> Container::BindInterfacesAndSelfTo() {
    auto binder = BindInterfacesTo<T>();
    AddContract(binder.Record(), std::type_index(typeid(T)), &Impl::UpCast<T, T>);
    return binder;
}

template <class T, class... A>
std::shared_ptr<T> Container::Instantiate(A&&... args) {
    std::vector<std::any> list;
    (list.push_back(BindingHandle::MakeArg(std::forward<A>(args))), ...);
    Impl::ResolveState state;
    Impl::InjectContext ctx{*this, &list, &typeid(T), state};
    return Impl::Construct<T>(ctx);
}

template <class T>
void Container::Inject(T& object) {
    Impl::ResolveState state;
    Impl::InjectContext ctx{*this, nullptr, &typeid(T), state};
    Impl::InjectMembers(object, ctx);
}

}  // namespace engine::di
