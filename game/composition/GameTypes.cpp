#include "game/composition/GameTypes.h"

#include "game/data/catalogues/FxBase.h"
#include "game/ecs/views/ViewTypes.h"
#include "game/input/InputTypes.h"

namespace game::composition {

void RegisterGameTypes(engine::assets::TypeRegistry& registry) {
    ecs::views::RegisterViewTypes(registry);
    input::RegisterInputTypes(registry);
    data::catalogues::RegisterCatalogueTypes(registry);
}

}  // namespace game::composition
