/*
 * Ties each heads-up component class to the type name that files use for it, so renaming a class
 * here must leave its string unchanged.
 */
#include "game/screens/hud/HudTypes.h"

#include "game/screens/hud/InGameButtonsView.h"
#include "game/screens/hud/InGameMenuView.h"
#include "game/screens/hud/ProgressBar.h"
#include "game/screens/hud/StartToPlayView.h"

namespace game::screens::hud {

void RegisterHudTypes(engine::assets::TypeRegistry& registry) {
    registry.Register<ProgressBar>("ProgressBar");
    registry.Register<InGameButtonsView>("InGameButtonsView");
    registry.Register<InGameMenuView>("InGameMenuView");
    registry.Register<StartToPlayView>("StartToPlayView");
}

}  // namespace game::screens::hud
