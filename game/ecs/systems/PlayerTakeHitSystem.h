#pragma once
// PlayerTakeHitSystem: the player's reaction to strikes, and the health report. In stage Play
// only, each pass:
//  1. applies every pending EventAddPlayerHit of a player that is neither invincible nor dead:
//     the knock-back as an instantaneous velocity change of the body (mass ignored), the
//     damaged material, the damage on HpComponent (not clamped, may go below 0). A survived
//     hit (hit points still > 0) removes the event and starts the invincibility (Invincible-
//     Component plus an ElapsedTimeComponent at 0) with the take-hit animation. A lethal one
//     (<= 0) marks the player IsDeadComponent, plays the death animation, requests stage Lose
//     and ends the hits of this pass; its event stays and the player stays tinted;
//  2. ends the invincibility of a player whose timer reached the view's
//     _afterDamageInvincibleDuration (original material back, both components removed);
//  3. fires SignalHpUpdate for every player with EventHpUpdateComponent (the marker is never
//     removed, so every played pass), with the player's world position 6 units up projected
//     to screen pixels by the level's camera (the last camera entity).
#include <memory>

#include "engine/di/Deps.h"
#include "engine/signals/SignalBus.h"
#include "game/ecs/core/CameraComponent.h"
#include "game/ecs/core/ElapsedTimeComponent.h"
#include "game/ecs/core/EventAddPlayerHit.h"
#include "game/ecs/core/EventHpUpdateComponent.h"
#include "game/ecs/core/GameStageComponent.h"
#include "game/ecs/core/HpComponent.h"
#include "game/ecs/core/IEcsUpdateSystem.h"
#include "game/ecs/core/InvincibleComponent.h"
#include "game/ecs/core/IsDeadComponent.h"
#include "game/ecs/core/LinkComponent.h"
#include "game/ecs/core/PlayerComponent.h"
#include "game/ecs/systems/GameSounds.h"

namespace game::ecs::views {
class PlayerView;
}

namespace game::ecs::systems {

class PlayerTakeHitSystem final : public core::IEcsUpdateSystem {
public:
    /// Units above the player's position where the health bar belongs.
    static constexpr float HP_BAR_HEIGHT = 6.0f;

    using Inject = engine::di::Deps<engine::ecs::World, engine::signals::SignalBus>;
    using Interfaces = engine::di::Implements<core::IEcsUpdateSystem>;

    /// SignalHpUpdate must be declared on `signalBus` before the first played pass.
    PlayerTakeHitSystem(std::shared_ptr<engine::ecs::World> world,
                        std::shared_ptr<engine::signals::SignalBus> signalBus);
    /// The effects' audio service (member injection; none: silent).
    using InjectMethod = GameSounds::InjectMethod;
    void Construct(std::shared_ptr<utils::audio::IMiboAudio> audio) {
        _sounds.Construct(std::move(audio));
    }

    /// Throws std::logic_error naming the entity for a player without a view, and when a
    /// report is due but the level has no camera view.
    void Run() override;

private:
    void ApplyHits();
    void EndInvincibility();
    void ReportHp();
    views::PlayerView& ViewOf(engine::ecs::Entity entity) const;

    std::shared_ptr<engine::ecs::World> _world;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    engine::ecs::Filter<engine::ecs::Inc<core::GameStageComponent>> _gameStage;
    engine::ecs::Filter<engine::ecs::Inc<core::CameraComponent, core::LinkComponent>> _cameraF;
    engine::ecs::Filter<engine::ecs::Inc<core::PlayerComponent, core::LinkComponent,
                                         core::HpComponent, core::EventAddPlayerHit>,
                        engine::ecs::Exc<core::InvincibleComponent, core::IsDeadComponent>>
        _hits;
    engine::ecs::Filter<
        engine::ecs::Inc<core::PlayerComponent, core::LinkComponent, core::ElapsedTimeComponent>,
        engine::ecs::Exc<core::EventAddPlayerHit>>
        _invincible;
    engine::ecs::Filter<
        engine::ecs::Inc<core::PlayerComponent, core::LinkComponent, core::EventHpUpdateComponent>>
        _hpUpdates;
    GameSounds _sounds;
};

}  // namespace game::ecs::systems
