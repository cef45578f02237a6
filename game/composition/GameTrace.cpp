/*
 * Takes a read-only snapshot of a level as JSON by running one filter per member over the world.
 * Positions and speed go from an entity's LinkComponent to its view, while stage and hit points
 * come straight from components. Nothing is cached between calls, so each result reflects the
 * world at that moment.
 */
#include "game/composition/GameTrace.h"

#include "game/ecs/core/Components.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"

namespace game::composition {

using nlohmann::json;

namespace {

const char* StageName(ecs::core::EGameStage stage) {
    switch (stage) {
        case ecs::core::EGameStage::Start:
            return "Start";
        case ecs::core::EGameStage::Play:
            return "Play";
        case ecs::core::EGameStage::Pause:
            return "Pause";
        case ecs::core::EGameStage::Complete:
            return "Complete";
        case ecs::core::EGameStage::Lose:
            return "Lose";
    }
    // Reached only by a value outside the listed enumerators; the switch has no default.
    return "?";
}

json Position(const engine::scene::Component& view) {
    engine::core::Vector3 p = view.GetTransform().Position();
    return json::array({p.x, p.y, p.z});
}

// The view of the last entity of the set (a level has one player and one ball), or nullptr.
template <class V, class F>
V* LastView(const F& filter) {
    if (filter.Count() == 0)
        return nullptr;
    // Indices run from 0 to Count() - 1, so the empty check above must come first. The result is
    // still null if the link holds no view of type V.
    return filter.template Get<ecs::core::LinkComponent>(filter.Count() - 1).template Get<V>();
}

}  // namespace

json GameTraceMembers(engine::ecs::World& world) {
    json out = json::object();
    using namespace ecs::core;
    using engine::ecs::Inc;
    auto stages = world.GetFilter<Inc<GameStageComponent>>();
    // A default-constructed json is null, which keeps the key present when there is no stage
    // entity.
    out["stage"] =
        stages.Count() > 0 ? json(StageName(stages.Get<GameStageComponent>(0).Value)) : json();
    auto players = world.GetFilter<Inc<PlayerComponent, LinkComponent>>();
    auto* player = LastView<ecs::views::PlayerView>(players);
    out["player"] = player ? Position(*player) : json();
    auto balls = world.GetFilter<Inc<BallComponent, LinkComponent>>();
    auto* ball = LastView<ecs::views::BallView>(balls);
    out["ball"] = ball ? Position(*ball) : json();
    // Guards two steps: no ball gives no body, and a ball without a body also gives a null speed.
    auto* body = ball ? ball->GetRigidbody() : nullptr;
    out["ballSpeed"] = body ? json(body->Velocity().Magnitude()) : json();
    auto hp = world.GetFilter<Inc<PlayerComponent, HpComponent>>();
    out["hp"] = hp.Count() > 0 ? json(hp.Get<HpComponent>(hp.Count() - 1).Value) : json();
    auto enemies = world.GetFilter<Inc<EnemyComponent, LinkComponent>>();
    int live = 0;
    // Counts from zero, so this member is a number even with no enemies. With three linked
    // enemies, one killed and one without an EnemyView, the result is 1.
    for (std::int32_t i = 0; i < enemies.Count(); ++i) {
        auto* enemy = enemies.Get<LinkComponent>(i).Get<ecs::views::EnemyView>();
        if (enemy && !enemy->IsKilled())
            ++live;
    }
    out["enemies"] = live;
    return out;
}

}  // namespace game::composition
