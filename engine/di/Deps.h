#pragma once
// How a class tells the container what it needs and what it is.
//
//   class GameStateService : public IGameStateService, public engine::di::IInitializable {
//   public:
//       // constructor injection: one parameter per entry, in this order
//       using Inject = engine::di::Deps<IDao<GameState>, engine::signals::SignalBus>;
//       GameStateService(std::shared_ptr<IDao<GameState>> dao,
//                        std::shared_ptr<engine::signals::SignalBus> bus);
//       // the contracts BindInterfacesTo registers it under (lifecycle interfaces such as
//       // IInitializable are found by themselves and need not be listed)
//       using Interfaces = engine::di::Implements<IGameStateService>;
//   };
//
// A class without `Inject` must be default-constructible. Member ("field") injection runs right
// after construction, and for objects handed to Container::Inject:
//
//       using InjectMethod = engine::di::Deps<IAnalyticsService>;
//       void Construct(std::shared_ptr<IAnalyticsService> analytics);   // store into fields
//       void OnInjected();   // optional hook, runs right after Construct
//
// What each entry of Deps turns into as a parameter:
//   T                   std::shared_ptr<T>                 required
//   Optional<T>         std::shared_ptr<T>                 null when nothing is bound
//   List<T>             std::vector<std::shared_ptr<T>>    every binding of T, binding order
//   Id<T, value>        std::shared_ptr<T>                 the binding made WithId(value)
//   Arg<T>              T                                  an argument given by WithArguments
//   Container           engine::di::Container&             the container that owns the binding
#include <concepts>
#include <type_traits>

namespace engine::di {

class Container;

template <class... Ts>
struct Deps {};

template <class... Ts>
struct Implements {};

template <class T>
struct Optional {};
template <class T>
struct List {};
template <class T, auto Value>
struct Id {
    static_assert(std::is_enum_v<decltype(Value)> || std::is_integral_v<decltype(Value)>,
                  "identifiers are enums or integers");
};
template <class T>
struct Arg {};

}  // namespace engine::di
