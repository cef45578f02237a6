/*
 * Enters the touch pad and the swipe detector in the type registry, each beside its text name.
 */
#include "game/input/InputTypes.h"

#include "game/input/SwipeManager.h"
#include "game/input/TouchpadView.h"

namespace game::input {

void RegisterInputTypes(engine::assets::TypeRegistry& registry) {
    registry.Register<TouchpadView>("TouchpadView");
    registry.Register<SwipeManager>("SwipeManager");
}

}  // namespace game::input
