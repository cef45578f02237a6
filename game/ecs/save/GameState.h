#pragma once
// The live level state: one SaveState per uid-bearing entity, in the JSON array "SaveState",
// and the name of the level it was taken in ("Level", after the list), so that a snapshot is
// only ever restored into its own level. A fresh state holds an empty list (written as []);
// an absent list or name (null) is left out.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game/ecs/save/SaveState.h"

namespace game::ecs::save {

class GameState {
public:
    std::optional<std::vector<::game::ecs::save::SaveState>> SaveState;
    std::optional<std::string> Level;

    static auto JsonFields() {
        return std::tuple{utils::storage::JsonField("SaveState", &GameState::SaveState),
                          utils::storage::JsonField("Level", &GameState::Level)};
    }
};

}  // namespace game::ecs::save
