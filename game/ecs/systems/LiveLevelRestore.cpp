/*
 * Restores in two passes over the same data: Check only reads and gives a reason for refusal, and
 * Apply changes the world once that reason is empty. Because everything is verified beforehand, a
 * refused snapshot leaves the level untouched, and Apply can read the optionals Check has proved
 * present without testing them again. Both match records to entities through the uid map that
 * EntitiesByUid builds.
 */
#include "game/ecs/systems/LiveLevelRestore.h"

#include <cmath>
#include <map>

#include "engine/scene/Transform.h"
#include "game/ecs/core/Components.h"
#include "game/ecs/systems/TriggersDistanceSystem.h"
#include "game/ecs/views/DistanceTriggerView.h"
#include "utils/uid/UidGenerator.h"

namespace game::ecs::systems {

using namespace game::ecs::core;
using engine::ecs::Entity;

namespace {

// One NaN or infinite component is enough to refuse the value; put into a transform it would
// spread to everything computed from it.
bool Finite(engine::core::Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(engine::core::Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Collects the entities into a map of their own, so Apply can add components while going through
// it instead of while walking a filter. Entities without a UIdComponent are left out, and for a
// repeated uid the first one walked is kept.
std::map<std::int32_t, Entity> EntitiesByUid(engine::ecs::World& world) {
    std::map<std::int32_t, Entity> byUid;
    auto set = world.GetFilter<engine::ecs::Inc<UIdComponent>>();
    for (std::int32_t i : set.Walk())
        byUid.emplace(static_cast<std::int32_t>(set.Get<UIdComponent>(i).Value), set.GetEntity(i));
    return byUid;
}

std::string Describe(const save::SaveState& record) {
    return record.Uid ? record.Uid->ToString() : std::string("a record without a uid");
}

}  // namespace

std::string LiveLevelRestore::Check(engine::ecs::World& world, const save::GameState& state,
                                    const std::string& level) {
    if (!state.Level)
        return "the snapshot does not say which level it was taken in";
    if (*state.Level != level)
        return "the snapshot is of " + *state.Level + ", not of " + level;
    if (!state.SaveState)
        return "the snapshot has no list of entities";
    const auto byUid = EntitiesByUid(world);
    std::map<std::int32_t, bool> seen;
    for (const save::SaveState& record : *state.SaveState) {
        if (!record.Uid)
            return "a record has no uid";
        const auto uid = static_cast<std::int32_t>(*record.Uid);
        // Runs before the camera is skipped, so a camera record that shares its uid with another
        // record is refused as well. The same holds for the finite test below.
        if (!seen.emplace(uid, true).second)
            return Describe(record) + " is saved twice";
        if ((record.Position && !Finite(*record.Position)) ||
            (record.Rotation && !Finite(*record.Rotation)))
            return Describe(record) + " has a place or turn that is not a number";
        if (record.IsCamera)
            continue;
        auto it = byUid.find(uid);
        if (it == byUid.end())
            return Describe(record) + " is not an entity of " + level;
        Entity entity = it->second;
        const bool hasPrefab = entity.Has<PrefabComponent>();
        // Presence is compared first, then the name. Neither side having a template passes; a
        // template on one side only, or two different names, is refused. The message shows the
        // absent one as ''.
        if (hasPrefab != record.Prefab.has_value() ||
            (hasPrefab && entity.Get<PrefabComponent>().Value != *record.Prefab))
            return Describe(record) + " names template '" + record.Prefab.value_or("") +
                   "' where the level has '" +
                   (hasPrefab ? entity.Get<PrefabComponent>().Value : std::string()) + "'";
        // Hit points on anything but a player are refused even when positive. A record without
        // them passes, and the player then keeps the value the level gave it.
        if (record.Hp && (!entity.Has<PlayerComponent>() || *record.Hp <= 0))
            return Describe(record) + " has hit points " + std::to_string(*record.Hp) +
                   ", which a live player needs above 0";
    }
    // The loop above finds records without an entity; this one looks the other way. Only the
    // player and ball are required, since for other entities a missing record means they were
    // gone.
    for (const auto& [uid, entity] : byUid)
        if ((entity.Has<PlayerComponent>() || entity.Has<BallComponent>()) && !seen.count(uid))
            return std::string("the ") + (entity.Has<PlayerComponent>() ? "player" : "ball") +
                   " is not in the snapshot";
    return {};
}

std::string LiveLevelRestore::Apply(engine::ecs::World& world, const save::GameState& state,
                                    const std::string& level) {
    std::string refused = Check(world, state, level);
    if (!refused.empty())
        return refused;
    // Holds pointers into `state`, which outlives this call, so no record is copied.
    std::map<std::int32_t, const save::SaveState*> records;
    for (const save::SaveState& record : *state.SaveState) {
        // Done for the camera's record too, before it is left out of the map, so that its uid is
        // not handed out again either.
        utils::UidGenerator::Reserve(*record.Uid);
        if (!record.IsCamera)
            records.emplace(static_cast<std::int32_t>(*record.Uid), &record);
    }
    for (const auto& [uid, entity] : EntitiesByUid(world)) {
        auto it = records.find(uid);
        // The map is bound as const, so a copy of the handle is used to add components; the copy
        // refers to the same entity.
        Entity e = entity;
        if (it == records.end()) {
            if (e.Has<DistanceTriggerComponent>() && e.Has<LinkComponent>()) {
                if (auto* trigger = e.Get<LinkComponent>().Get<views::DistanceTriggerView>())
                    TriggersDistanceSystem::Fire(e, *trigger);
            } else {
                // The call is made for its effect: asking for the component puts the marker on the
                // entity.
                e.Get<IsDestroyedComponent>();
            }
            continue;
        }
        const save::SaveState& record = *it->second;
        if (record.Hp)
            e.Get<HpComponent>().Value = *record.Hp;
        if (e.Has<PrefabComponent>()) {
            // Spawned later from the template; level start places it.
            if (record.Position)
                e.Get<PositionComponent>().Value = *record.Position;
            if (record.Rotation)
                e.Get<RotationComponent>().Value = *record.Rotation;
        } else if (e.Has<LinkComponent>()) {
            // These views already exist in the scene, so they are moved at once. A record with a
            // place but no turn moves the view and leaves its rotation as built.
            if (ILinkable* view = e.Get<LinkComponent>().View.Get()) {
                engine::scene::Transform& t = view->GetTransform();
                if (record.Position)
                    t.SetPosition(*record.Position);
                if (record.Rotation)
                    t.SetRotation(*record.Rotation);
            }
        }
    }
    return {};
}

}  // namespace game::ecs::systems
