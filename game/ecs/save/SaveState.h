#pragma once
// One saved entity of the live level: its template name, level timer, rotation, uid,
// position and hit points, each present only when the entity had the component.
//
// JSON members, in this order: "Prefab", "IsCamera", "Timer", "Rotation", "Uid", "Position",
// "Hp". "Hp" (the player's hit points) came after the first files: a file without it reads as
// before, and a reader that does not know it ignores it.
// With the threaded storage's settings absent members and false are left out, e.g. the timer
// entity of a level with a zero timer and uid 5 is {"Timer":{},"Uid":{"_value":5}}.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/ecs/Entity.h"
#include "game/ecs/core/Timer.h"
#include "game/ecs/save/SaveJson.h"
#include "utils/storage/JsonSerializer.h"
#include "utils/uid/Uid.h"

namespace game::ecs::save {

class SaveState {
public:
    std::optional<std::string> Prefab;
    /// Read and written with the record; never set by the game and ignored on restore.
    bool IsCamera = false;
    std::optional<::game::ecs::core::Timer> Timer;
    std::optional<engine::core::Quaternion> Rotation;
    std::optional<::utils::Uid> Uid;
    std::optional<engine::core::Vector3> Position;
    std::optional<std::int32_t> Hp;

    /// Fills the record from the entity's timer, position, template, rotation, uid and hit
    /// point components; a member whose component the entity lacks stays as it was.
    void WriteState(engine::ecs::Entity entity);
    /// Gives the entity a component for every present member (timer, position, rotation,
    /// uid, hit points, template); a template also gets its added-component event, so the
    /// instantiation system spawns and links it.
    void ReadState(engine::ecs::Entity entity) const;

    static auto JsonFields() {
        using utils::storage::JsonField;
        return std::tuple{
            JsonField("Prefab", &SaveState::Prefab), JsonField("IsCamera", &SaveState::IsCamera),
            JsonField("Timer", &SaveState::Timer),   JsonField("Rotation", &SaveState::Rotation),
            JsonField("Uid", &SaveState::Uid),       JsonField("Position", &SaveState::Position),
            JsonField("Hp", &SaveState::Hp)};
    }
};

}  // namespace game::ecs::save
