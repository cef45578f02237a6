#include "game/composition/SignalInstaller.h"

#include "engine/di/Container.h"
#include "game/ecs/systems/SignalHpUpdate.h"
#include "game/ecs/systems/SignalJoystickUpdate.h"

namespace game::composition {

void SignalInstaller::InstallBindings(engine::di::Container& container) {
    container.DeclareSignal<ecs::systems::SignalJoystickUpdate>();
    container.DeclareSignal<ecs::systems::SignalHpUpdate>();
}

}  // namespace game::composition
