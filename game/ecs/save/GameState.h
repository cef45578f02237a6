#pragma once
// The live level state: one SaveState per uid-bearing entity, in the JSON array "SaveState".
// A fresh state holds an empty list (written as []); an absent list (null) is left out.
#include <optional>
#include <tuple>
#include <vector>

#include "game/ecs/save/SaveState.h"

namespace game::ecs::save {

class GameState {
public:
    std::optional<std::vector<::game::ecs::save::SaveState>> SaveState;

    static auto JsonFields() {
        return std::tuple{utils::storage::JsonField("SaveState", &GameState::SaveState)};
    }
};

}  // namespace game::ecs::save
