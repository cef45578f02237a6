#pragma once
// GameConfig: the run-wide game configuration asset, bound under IGameConfig for the whole
// run. It declares no fields yet (nothing in the game reads one), so its file is
//   {"type": "GameConfig"}
// and any other member fails the load with the file and the member named.
#include "engine/assets/SettingsAsset.h"
#include "engine/assets/TypeRegistry.h"

namespace game::data::settings {

class IGameConfig {
public:
    virtual ~IGameConfig() = default;
};

class GameConfig : public engine::assets::SettingsAsset, public IGameConfig {
public:
    static constexpr const char* ASSET_PATH = "settings/GameConfig.json";
    static void Describe(engine::assets::TypeBuilder<GameConfig>&) {}
};

}  // namespace game::data::settings
