/*
 * Copies component values between an entity and its saved record. WriteState fills members from
 * the components that exist, and ReadState puts the present members back on an entity.
 */
#include "game/ecs/save/SaveState.h"

#include "engine/ecs/World.h"

#include "game/ecs/core/EventAddComponent.h"
#include "game/ecs/core/HpComponent.h"
#include "game/ecs/core/PositionComponent.h"
#include "game/ecs/core/PrefabComponent.h"
#include "game/ecs/core/RotationComponent.h"
#include "game/ecs/core/TimerComponent.h"
#include "game/ecs/core/UIdComponent.h"

namespace game::ecs::save {

using namespace game::ecs::core;

void SaveState::WriteState(engine::ecs::Entity entity) {
    // Has is checked first because Get adds a missing component, and saving must not change the
    // entity.
    if (entity.Has<TimerComponent>())
        Timer = entity.Get<TimerComponent>().Value;
    if (entity.Has<PositionComponent>())
        Position = entity.Get<PositionComponent>().Value;
    if (entity.Has<PrefabComponent>())
        Prefab = entity.Get<PrefabComponent>().Value;
    if (entity.Has<RotationComponent>())
        Rotation = entity.Get<RotationComponent>().Value;
    if (entity.Has<UIdComponent>())
        Uid = entity.Get<UIdComponent>().Value;
    if (entity.Has<HpComponent>())
        Hp = entity.Get<HpComponent>().Value;
}

// Absent members are skipped, so components the entity already has for them stay untouched.
void SaveState::ReadState(engine::ecs::Entity entity) const {
    if (Timer)
        entity.Get<TimerComponent>().Value = *Timer;
    if (Position)
        entity.Get<PositionComponent>().Value = *Position;
    if (Rotation)
        entity.Get<RotationComponent>().Value = *Rotation;
    if (Uid)
        entity.Get<UIdComponent>().Value = *Uid;
    if (Hp)
        entity.Get<HpComponent>().Value = *Hp;
    // Handled last, so the position, rotation and other restored values are already on the entity
    // when the event announcing the template is added.
    if (Prefab) {
        entity.Get<PrefabComponent>().Value = *Prefab;
        entity.Get<EventAddComponent<PrefabComponent>>();
    }
}

}  // namespace game::ecs::save
