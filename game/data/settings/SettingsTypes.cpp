/*
 * Registers the two settings assets, neither declaring fields, under the names their JSON files
 * give as "type".
 */
#include "game/data/settings/CommonParamsBase.h"
#include "game/data/settings/GameConfig.h"

namespace game::data::settings {

void RegisterSettingsTypes(engine::assets::TypeRegistry& registry) {
    registry.Register<GameConfig>("GameConfig");
    registry.Register<CommonParamsBase>("CommonParamsBase");
}

}  // namespace game::data::settings
