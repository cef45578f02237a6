/*
 * Declares the game's signal types on the container it is given, one call for each type.
 */
#include "game/composition/SignalInstaller.h"

#include "engine/di/Container.h"
#include "game/composition/SignalMakeHudButtonsVisible.h"
#include "game/ecs/systems/SignalHpUpdate.h"
#include "game/ecs/systems/SignalJoystickUpdate.h"
#include "game/screens/blackscreen/SignalBlackScreen.h"
#include "game/screens/menus/SignalQuestionChoice.h"
#include "game/services/sceneloading/SignalGameInit.h"

namespace game::composition {

void SignalInstaller::InstallBindings(engine::di::Container& container) {
    container.DeclareSignal<services::sceneloading::SignalGameInit>();
    container.DeclareSignal<SignalMakeHudButtonsVisible>();
    container.DeclareSignal<game::screens::blackscreen::SignalBlackScreen>();
    // Found by lookup from this namespace outwards, unlike its neighbours, which are qualified;
    // moving the type into a nested namespace means qualifying it here too.
    container.DeclareSignal<SignalQuestionChoice>();
    container.DeclareSignal<ecs::systems::SignalJoystickUpdate>();
    container.DeclareSignal<ecs::systems::SignalHpUpdate>();
}

}  // namespace game::composition
