/*
 * Checks how an entity becomes a saved record and comes back: the JSON form of the records, the
 * copying between components and records, and the system that fills the list on request. The
 * record tests call the serializer, WriteState and ReadState directly. The system tests run
 * SaveGameSystem against a fake service that keeps the text of each save in memory, so no storage
 * is involved. The last test joins the two halves by restoring that text into a second world.
 * Expected JSON is compared as whole strings, so member order and omitted members are part of what
 * is checked.
 */
#include <gtest/gtest.h>

#include "engine/ecs/World.h"
#include "game/ecs/core/EventAddComponent.h"
#include "game/ecs/core/PositionComponent.h"
#include "game/ecs/core/PrefabComponent.h"
#include "game/ecs/core/RotationComponent.h"
#include "game/ecs/core/SaveGameEventComponent.h"
#include "game/ecs/core/TimerComponent.h"
#include "game/ecs/core/UIdComponent.h"
#include "game/ecs/save/GameState.h"
#include "game/ecs/save/SaveGameSystem.h"
#include "storage/StorageJsonSettings.h"

using engine::core::Quaternion;
using engine::core::Vector3;
using engine::ecs::Entity;
using engine::ecs::World;
using namespace game::ecs::core;
using namespace game::ecs::save;
using utils::storage::JsonSerializer;

namespace {

// The settings are built on the first call and shared by the later ones, so the fake service and
// the expectations use the same JSON form.
const utils::storage::JsonSerializerSettings& Settings() {
    static auto settings =
        storage::MakeStorageJsonSettings(utils::storage::NumberFormat::Invariant());
    return *settings;
}

// Stands in for the stored state. GetData hands out a reference, so what the system writes lands
// in Data directly, and Save turns Data into text at that moment, which keeps earlier entries of
// Saved unchanged by later saves.
class FakeGameStateService : public game::services::state::IGameStateService<GameState> {
public:
    GameState& GetData() override { return Data; }
    void Remove() override { Data = GameState{}; }
    // The reason is ignored and no copy is kept; only the reset of the state is imitated.
    void SetAside(const std::string&) override { Remove(); }
    void Save() override { Saved.push_back(JsonSerializer::Serialize(Data, Settings())); }
    GameState Data;
    std::vector<std::string> Saved;
};

}  // namespace

TEST(SaveState, JsonFormsWithTheStorageSettings) {
    struct Case {
        const char* Name;
        SaveState Record;
        const char* Json;
    };
    // A value that is set but zero still appears, as an empty object: the zero timer gives
    // "Timer":{} because its zero members are left out. An unset value leaves no member at all, as
    // the "nothing" case shows.
    SaveState timerEntity;
    timerEntity.Timer = Timer();
    timerEntity.Uid = utils::Uid(5);
    SaveState full;
    full.Prefab = "Player";
    // The arguments are minutes, seconds, hours, so this is 1 h 2 min 30 s, while the JSON lists
    // the hours first.
    full.Timer = Timer(2, 30, 1);
    full.Rotation = Quaternion(0, 0.7071068f, 0, 0.7071068f);
    full.Uid = utils::Uid(0);
    full.Position = Vector3(1.5f, 0, -2);
    Case cases[] = {
        {"zero timer and uid 5", timerEntity, R"({"Timer":{},"Uid":{"_value":5}})"},
        {"everything, zero uid", full,
         R"({"Prefab":"Player","Timer":{"Hours":1,"Minutes":2,"Seconds":30},"Rotation":"0|0.7071068|0|0.7071068","Uid":{},"Position":"1.5|0|-2"})"},
        {"nothing", SaveState{}, "{}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonSerializer::Serialize(c.Record, Settings()), c.Json) << c.Name;

    // An empty list and a missing list must stay distinct: the first is written as [], the second
    // is omitted.
    GameState fresh;
    fresh.SaveState = std::vector<SaveState>();
    EXPECT_EQ(JsonSerializer::Serialize(fresh, Settings()), R"({"SaveState":[]})");
    EXPECT_EQ(JsonSerializer::Serialize(GameState{}, Settings()), "{}");
}

TEST(SaveState, ReadsBackItsJsonIncludingIsCamera) {
    auto state = JsonSerializer::Deserialize<GameState>(
        R"({"SaveState":[{"Timer":{"Seconds":7},"Uid":{"_value":5}},{"IsCamera":true,"Uid":{},"Position":"1|2|3"}]})",
        Settings());
    ASSERT_TRUE(state.SaveState.has_value());
    ASSERT_EQ(state.SaveState->size(), 2u);
    const SaveState& a = (*state.SaveState)[0];
    // Members missing from the JSON read as zero, here the minutes beside "Seconds":7.
    EXPECT_EQ(a.Timer->Seconds, 7);
    EXPECT_EQ(a.Timer->Minutes, 0);
    EXPECT_EQ(a.Uid, utils::Uid(5));
    EXPECT_FALSE(a.Position.has_value());
    const SaveState& b = (*state.SaveState)[1];
    EXPECT_TRUE(b.IsCamera);
    // "Uid":{} reads as a uid that is present with value 0, the counterpart of how uid 0 is
    // written.
    EXPECT_EQ(b.Uid, utils::Uid(0));
    EXPECT_EQ(b.Position, Vector3(1, 2, 3));
    // A number given as a string is refused with a JsonError, not converted.
    EXPECT_THROW(JsonSerializer::Deserialize<GameState>(R"({"SaveState":[{"Uid":{"_value":"5"}}]})",
                                                        Settings()),
                 utils::storage::JsonError);
}

TEST(SaveState, WriteStateTakesOnlyTheComponentsTheEntityHas) {
    World world;
    Entity full = world.NewEntity();
    full.Get<TimerComponent>().Value = Timer(1, 2, 3);
    full.Get<PositionComponent>().Value = Vector3(4, 5, 6);
    full.Get<PrefabComponent>().Value = "Ball";
    full.Get<RotationComponent>().Value = Quaternion(0, 1, 0, 0);
    full.Get<UIdComponent>().Value = utils::Uid(9);
    SaveState a;
    a.WriteState(full);
    EXPECT_EQ(a.Timer->Minutes, 1);
    EXPECT_EQ(a.Timer->Hours, 3);
    EXPECT_EQ(a.Position, Vector3(4, 5, 6));
    EXPECT_EQ(a.Prefab, "Ball");
    EXPECT_EQ(a.Rotation, Quaternion(0, 1, 0, 0));
    EXPECT_EQ(a.Uid, utils::Uid(9));

    // Components the entity lacks must leave their fields unset; a default-filled field would show
    // up in this JSON.
    Entity onlyUid = world.NewEntity();
    onlyUid.Get<UIdComponent>().Value = utils::Uid(2);
    SaveState b;
    b.WriteState(onlyUid);
    EXPECT_EQ(JsonSerializer::Serialize(b, Settings()), R"({"Uid":{"_value":2}})");
}

TEST(SaveState, ReadStateOfAUidOnlyRecordGivesTheUidAlone) {
    World world;
    SaveState record;
    record.Uid = utils::Uid(3);
    record.IsCamera = true;  // read, but it has no effect
    Entity e = world.NewEntity();
    record.ReadState(e);
    EXPECT_EQ(e.Get<UIdComponent>().Value, utils::Uid(3));
    // The count proves that ReadState added no components for the unset fields, nor one for
    // IsCamera.
    EXPECT_EQ(world.ComponentCount(e), 1);
}

TEST(SaveState, ReadStateWithAPrefabRaisesItsAddedEvent) {
    World world;
    SaveState record;
    record.Prefab = "Player";
    record.Position = Vector3(1, 0, 2);
    record.Rotation = Quaternion(0, 0, 0, 1);
    record.Timer = Timer(0, 10, 0);
    record.Uid = utils::Uid(1);
    Entity e = world.NewEntity();
    record.ReadState(e);
    EXPECT_EQ(e.Get<PrefabComponent>().Value, "Player");
    EXPECT_TRUE(e.Has<EventAddComponent<PrefabComponent>>());
    EXPECT_EQ(e.Get<PositionComponent>().Value, Vector3(1, 0, 2));
    EXPECT_EQ(e.Get<TimerComponent>().Value.Seconds, 10);
    // Six are prefab, its added event, position, rotation, timer and uid. The rotation is covered
    // by this count alone, as its value is not compared above.
    EXPECT_EQ(world.ComponentCount(e), 6);
}

TEST(SaveGameSystem, EachSaveReplacesTheListWithTheUidEntities) {
    World world;
    FakeGameStateService service;
    SaveGameSystem system(world, service);
    Entity stage = world.NewEntity();  // no uid: never saved
    stage.Get<PositionComponent>().Value = Vector3(9, 9, 9);
    // Starting at 0 includes the uid that is written as {}, so a zero uid must not be taken for a
    // missing one.
    for (int i = 0; i < 3; ++i) {
        Entity e = world.NewEntity();
        e.Get<UIdComponent>().Value = utils::Uid(i);
        e.Get<PositionComponent>().Value = Vector3(static_cast<float>(i), 0, 0);
    }
    Entity request = world.NewEntity();
    request.Get<SaveGameEventComponent>();
    system.Run();
    ASSERT_EQ(service.Saved.size(), 1u);
    EXPECT_EQ(
        service.Saved[0],
        R"({"SaveState":[{"Uid":{},"Position":"0|0|0"},{"Uid":{"_value":1},"Position":"1|0|0"},{"Uid":{"_value":2},"Position":"2|0|0"}]})");
    EXPECT_FALSE(world.IsAlive(request));  // the event was its only component

    system.Run();  // no event: nothing happens
    EXPECT_EQ(service.Saved.size(), 1u);

    // The request may sit on an entity with other components: here only the event is removed and
    // the stage lives on, still left out of the list for want of a uid.
    stage.Get<SaveGameEventComponent>();
    system.Run();
    ASSERT_EQ(service.Saved.size(), 2u);
    EXPECT_EQ(service.Saved[1], service.Saved[0]);  // the same list, not appended
    EXPECT_EQ(service.Data.SaveState->size(), 3u);
    EXPECT_FALSE(stage.Has<SaveGameEventComponent>());
}

TEST(SaveGameSystem, SavedStateRestoresIntoANewWorld) {
    FakeGameStateService service;
    {
        World world;
        SaveGameSystem system(world, service);
        Entity ball = world.NewEntity();
        ball.Get<UIdComponent>().Value = utils::Uid(0);
        ball.Get<PrefabComponent>().Value = "Ball";
        ball.Get<PositionComponent>().Value = Vector3(0.1f, 2, -3);
        world.NewEntity().Get<SaveGameEventComponent>();
        system.Run();
    }
    // Only the saved text crosses over; the first world and its entities are gone by now. The
    // entity that carried the request had no uid, so the text holds the ball's record alone.
    auto restored = JsonSerializer::Deserialize<GameState>(service.Saved.at(0), Settings());
    World world;
    for (const auto& record : *restored.SaveState)
        record.ReadState(world.NewEntity());
    // Requiring the event as well as the prefab shows that a restored prefab is announced like a
    // newly added one.
    auto prefabs =
        world.GetFilter<engine::ecs::Inc<PrefabComponent, EventAddComponent<PrefabComponent>>>();
    ASSERT_EQ(prefabs.Count(), 1);
    Entity ball = prefabs.GetEntity(0);
    EXPECT_EQ(ball.Get<PrefabComponent>().Value, "Ball");
    EXPECT_EQ(ball.Get<PositionComponent>().Value, Vector3(0.1f, 2, -3));
    EXPECT_EQ(ball.Get<UIdComponent>().Value, utils::Uid(0));
}
