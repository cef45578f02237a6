#pragma once
// EnemyView: an enemy placed in the level. Linked when the level's entities are built: its
// body becomes dynamic, the walk animation speed is set, and an enemy placed asleep
// (_IsDisabled) takes no part in pursuit until something wakes it. A fast enough ball kills it
// (OnBallHit): the model hides, the death effect shows, and entity and view are cleaned up
// 5 seconds of play later.
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/nav/components/NavMeshAgent.h"
#include "engine/physics/components/Rigidbody.h"
#include "game/ecs/core/IPause.h"
#include "game/ecs/views/AnimationStages.h"
#include "game/ecs/views/IWalkableView.h"
#include "game/ecs/views/LinkableView.h"
#include "game/ecs/views/PausedBodies.h"

namespace game::ecs::views {

class EnemyView : public LinkableView,
                  public IWalkableView,
                  public AnimationStages,
                  public core::IPause {
public:
    /// Seconds of play between the kill and the clean-up of entity and view.
    static constexpr float KILL_CLEAN_UP_DELAY = 5.0f;

    /// Stores the handle, makes the body dynamic, sets the agent's stopping distance to
    /// _attackDistance less _approachMargin (when the enemy has an agent), gives the animator's
    /// "WalkMultiplier" _movementSpeedToAnim, and adds EcsDisableComponent when placed asleep.
    /// Throws std::logic_error naming the object when _rigidbody or _animator is not set.
    void Link(engine::ecs::Entity entity) override;

    void SetIdleAnimation() override;
    void SetWalkAnimation() override;
    void SetJumpToBallAnimation();
    void SetAttackAnimation();
    void SetTakeHitAnimation();
    void SetDeathAnimation();

    /// While the level is paused the enemy stands where it is: its agent is frozen (keeping
    /// its destination and path) and its body held; both go on from there after.
    void Pause() override;
    void UnPause() override;

    /// The ball hit the enemy fast enough.
    void OnBallHit() { Kill(); }
    /// Shows _deathParticle, hides _root's object, disables the entity and schedules its
    /// clean-up KILL_CLEAN_UP_DELAY seconds of play later.
    void Kill();
    /// True once Kill() ran.
    bool IsKilled() const { return _killed; }

    std::int32_t& GetAttackDamage() { return _attackDamage; }
    float& GetAttackCooldown() { return _attackCooldown; }
    float& GetAttackDistance() { return _attackDistance; }
    float GetApproachMargin() const { return _approachMargin; }
    float& GetAttackKnockbackForce() { return _attackKnockbackForce; }
    engine::physics::components::Rigidbody* GetRigidbody() const { return _rigidbody.Get(); }
    engine::nav::components::NavMeshAgent* GetNavMeshAgent() const { return _navMeshAgent.Get(); }
    bool IsDisabled() const { return _IsDisabled; }
    engine::anim::Animator* GetAnimator() const { return _animator.Get(); }
    engine::scene::Transform* GetRoot() const { return _root.Get(); }
    engine::scene::GameObject* GetDeathParticle() const { return _deathParticle.Get(); }

    static void Describe(engine::assets::TypeBuilder<EnemyView>& type);

private:
    engine::anim::Animator& Animator() const;

    bool _IsDisabled = false;
    engine::core::Ref<engine::anim::Animator> _animator;
    engine::core::Ref<engine::physics::components::Rigidbody> _rigidbody;
    engine::core::Ref<engine::nav::components::NavMeshAgent> _navMeshAgent;
    engine::core::Ref<engine::scene::Transform> _root;
    engine::core::Ref<engine::scene::GameObject> _deathParticle;
    std::int32_t _attackDamage = 10;
    float _attackKnockbackForce = 0.0f;
    float _attackCooldown = 0.0f;
    float _attackDistance = 2.0f;
    // How far inside its strike range an enemy walks before it stops. Agents brake early and
    // make room for each other, so a crowd that stopped at the range itself stood round a
    // standing player just out of reach and never struck.
    float _approachMargin = 0.0f;
    float _movementSpeedToAnim = 1.46f;
    bool _killed = false;
    PausedBodies _paused;
};

}  // namespace game::ecs::views
