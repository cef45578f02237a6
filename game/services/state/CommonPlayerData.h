#pragma once
// The player's progress, stored by the simple storage under COMMON_PLAYER_DATA_KEY with every
// field, in this order. Level is the scene to play next (a new player starts at Level_1); the
// other fields are kept with the record and have no other use in the game.
#include <cstdint>
#include <tuple>

#include "engine/di/Deps.h"
#include "game/services/sceneloading/EScene.h"
#include "utils/storage/JsonSerializer.h"

namespace game::services::state {

inline constexpr const char* COMMON_PLAYER_DATA_KEY = "commonPlayerData";

class CommonPlayerData {
public:
    EScene Level = EScene::Level_1;
    std::int32_t Coins = 0;
    std::int32_t StartPrice = 4;
    std::int32_t TilesProgression = 9;
    std::int32_t TilesMaxProgression = 42;
    std::int32_t TilesForEachProgression = 2;
    std::int32_t TilesStartCount = 9;
    float FireRate = 1.0f;
    std::int32_t FireRateProgression = 0;
    std::int32_t FireRateMaxProgression = 20;
    float FireRateForEachProgression = 0.1f;
    float FireRateStart = 1.0f;

    /// 2^FireRateProgression * StartPrice, rounded to the nearest integer (halves to even).
    std::int32_t GetNextFireRatePrice() const;
    /// 2^((TilesProgression - TilesStartCount) / TilesForEachProgression) * StartPrice, with
    /// the exponent divided as integers (truncating towards zero), rounded like the fire-rate
    /// price. Throws std::domain_error when TilesForEachProgression is 0.
    std::int32_t GetNextTilesPrice() const;

    static auto JsonFields() {
        using utils::storage::JsonField;
        using D = CommonPlayerData;
        return std::tuple{JsonField("Level", &D::Level),
                          JsonField("Coins", &D::Coins),
                          JsonField("StartPrice", &D::StartPrice),
                          JsonField("TilesProgression", &D::TilesProgression),
                          JsonField("TilesMaxProgression", &D::TilesMaxProgression),
                          JsonField("TilesForEachProgression", &D::TilesForEachProgression),
                          JsonField("TilesStartCount", &D::TilesStartCount),
                          JsonField("FireRate", &D::FireRate),
                          JsonField("FireRateProgression", &D::FireRateProgression),
                          JsonField("FireRateMaxProgression", &D::FireRateMaxProgression),
                          JsonField("FireRateForEachProgression", &D::FireRateForEachProgression),
                          JsonField("FireRateStart", &D::FireRateStart)};
    }
};

}  // namespace game::services::state
