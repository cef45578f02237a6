/*
 * Registers four HUD component types, each under a text name equal to its class name. The text is
 * independent of the class, so renaming a class leaves the registered name unchanged.
 */
#include "ui/screens/hud/HudTypes.h"

#include "ui/screens/hud/InGameButtonsView.h"
#include "ui/screens/hud/InGameMenuView.h"
#include "ui/screens/hud/ProgressBar.h"
#include "ui/screens/hud/StartToPlayView.h"

namespace ui::screens::hud {

void RegisterHudTypes(engine::assets::TypeRegistry& registry) {
    registry.Register<ProgressBar>("ProgressBar");
    registry.Register<InGameButtonsView>("InGameButtonsView");
    registry.Register<InGameMenuView>("InGameMenuView");
    registry.Register<StartToPlayView>("StartToPlayView");
}

}  // namespace ui::screens::hud
