/*
 * Passes one registry by reference through each module's own registration function, so their types
 * all end up in the same place. A type added to a listed module belongs in that module's function,
 * while a new module needs its own call here. The calls hand nothing to one another except the
 * registry.
 */
#include "game/composition/GameTypes.h"

#include "game/data/catalogues/FxBase.h"
#include "game/data/settings/CommonParamsBase.h"
#include "game/ecs/views/ViewTypes.h"
#include "game/input/InputTypes.h"
#include "game/screens/blackscreen/BlackScreenWindow.h"
#include "game/screens/hud/HudTypes.h"
#include "game/screens/menus/MenuTypes.h"
#include "game/tutorial/TutorialHints.h"
#include "ui/controls/RegisterControlTypes.h"
#include "ui/selection/RegisterSelectionTypes.h"

namespace game::composition {

void RegisterGameTypes(engine::assets::TypeRegistry& registry) {
    ecs::views::RegisterViewTypes(registry);
    input::RegisterInputTypes(registry);
    tutorial::RegisterTutorialTypes(registry);
    data::catalogues::RegisterCatalogueTypes(registry);
    data::settings::RegisterSettingsTypes(registry);
    ui::controls::RegisterControlTypes(registry);
    ui::selection::RegisterSelectionTypes(registry);
    game::screens::blackscreen::RegisterBlackScreenTypes(registry);
    game::screens::hud::RegisterHudTypes(registry);
    game::screens::menus::RegisterMenuTypes(registry);
}

}  // namespace game::composition
