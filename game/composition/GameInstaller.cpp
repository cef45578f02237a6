/*
 * Declares what a game scene's container can hand out; apart from the container's own work on
 * non-lazy bindings, nothing is constructed in these lines. Each binding is a single, so the
 * windows, input and services that ask for one type share one object. Types bound with their self
 * can be resolved by concrete class, the others only through their interfaces.
 */
#include "game/composition/GameInstaller.h"

#include "engine/di/Container.h"
#include "game/composition/ButtonClickSounds.h"
#include "game/composition/GameInitializer.h"
#include "game/ecs/systems/ElapsedTimeService.h"
#include "game/ecs/views/SpawnService.h"
#include "game/input/DeviceControls.h"
#include "game/input/MenuButtons.h"
#include "game/screens/hud/HudWindows.h"
#include "game/screens/menus/MenuWindows.h"
#include "game/services/pause/PauseService.h"
#include "game/services/state/LiveSavePoint.h"

namespace game::composition {

void GameInstaller::InstallBindings(engine::di::Container& container) {
    namespace hud = game::screens::hud;
    namespace menus = game::screens::menus;
    container.BindInterfacesAndSelfTo<menus::ConsentWindow>().AsSingle();
    container.BindInterfacesAndSelfTo<hud::InGameMenuWindow>().AsSingle();
    container.BindInterfacesAndSelfTo<hud::GameHudWindow>().AsSingle();
    container.BindInterfacesAndSelfTo<menus::GameOverWindow>().AsSingle();
    container.BindInterfacesAndSelfTo<menus::LevelCompleteWindow>().AsSingle();
    container.BindInterfacesAndSelfTo<hud::StartToPlayWindow>().AsSingle();
    container.BindInterfacesAndSelfTo<hud::InGameButtonsWindow>().AsSingle();

    // Keys and pads steer through the touch pad and reach the heads-up windows' menu buttons.
    container.BindInterfacesAndSelfTo<input::MenuButtons>().AsSingle();
    // The self binding is needed: PlaySession::UpdateDevices resolves this concrete type to feed
    // it input.
    container.BindInterfacesAndSelfTo<input::DeviceControls>().AsSingle();
    container.BindInterfacesTo<ecs::views::SpawnService>().AsSingle();
    container.BindInterfacesTo<services::pause::Impl::PauseService>().AsSingle();
    container.BindInterfacesTo<ecs::systems::Impl::ElapsedTimeService>().AsSingle();
    // Non-lazy, as this and the click sounds must exist even if no other object asks for them.
    container.BindInterfacesAndSelfTo<services::state::LiveSavePoint>().AsSingle().NonLazy();
    container.BindInterfacesAndSelfTo<ButtonClickSounds>().AsSingle().NonLazy();
    // The order is given separately from the binding below; without it the initialiser would run
    // among the default-order objects.
    container.BindExecutionOrder<GameInitializer>(GameInitializer::EXECUTION_ORDER);
    container.BindInterfacesAndSelfTo<GameInitializer>().AsSingle();
}

}  // namespace game::composition
