/*
 * Connects an enemy's entity to its body, agent and animator. Link must run first: it stores the
 * entity handle that Kill later writes to and prepares the components. Animation calls all set the
 * one Stage integer, so the latest call decides what is shown. Pause and UnPause act on the body
 * and the agent as a pair.
 */
#include "game/ecs/views/EnemyView.h"

#include <algorithm>

#include "engine/ecs/World.h"
#include "game/ecs/core/EcsDisableComponent.h"
#include "game/ecs/core/IsDelayCleanUpComponent.h"

namespace game::ecs::views {

void EnemyView::Describe(engine::assets::TypeBuilder<EnemyView>& type) {
    type.Base<LinkableView>()
        .Field("_IsDisabled", &EnemyView::_IsDisabled)
        .Field("_animator", &EnemyView::_animator)
        .Field("_rigidbody", &EnemyView::_rigidbody)
        .Field("_navMeshAgent", &EnemyView::_navMeshAgent)
        .Field("_root", &EnemyView::_root)
        .Field("_deathParticle", &EnemyView::_deathParticle)
        .Field("_attackDamage", &EnemyView::_attackDamage)
        .Field("_attackKnockbackForce", &EnemyView::_attackKnockbackForce)
        .Field("_attackCooldown", &EnemyView::_attackCooldown)
        .Field("_attackDistance", &EnemyView::_attackDistance)
        .Field("_approachMargin", &EnemyView::_approachMargin)
        .Field("_movementSpeedToAnim", &EnemyView::_movementSpeedToAnim);
}

void EnemyView::Link(engine::ecs::Entity entity) {
    LinkableView::Link(entity);
    Require(_rigidbody, "EnemyView", "_rigidbody").SetIsKinematic(false);
    // With an attack distance of 2 and a margin of 0.5 the agent stops at 1.5, inside its strike
    // range. A margin larger than the distance would give a negative result, so it is clamped to
    // 0.
    if (auto* agent = _navMeshAgent.Get())
        agent->SetStoppingDistance(std::max(0.0f, _attackDistance - _approachMargin));
    Animator().SetFloat(WalkMultiplier, _movementSpeedToAnim);
    if (_IsDisabled)
        entity.Get<core::EcsDisableComponent>();
}

engine::anim::Animator& EnemyView::Animator() const {
    return Require(_animator, "EnemyView", "_animator");
}

void EnemyView::SetIdleAnimation() {
    // WalkableViewSystem calls this on every pass for a walker at rest, so the value is compared
    // first and written only on a change.
    if (Animator().GetInteger(Stage) != Idle)
        Animator().SetInteger(Stage, Idle);
}

void EnemyView::SetWalkAnimation() {
    if (Animator().GetInteger(Stage) != Walk)
        Animator().SetInteger(Stage, Walk);
}

void EnemyView::SetJumpToBallAnimation() {
    // Written without a comparison, as are the attack, hit and death stages; a later idle or walk
    // call replaces it.
    Animator().SetInteger(Stage, JumpToBall);
}

void EnemyView::SetAttackAnimation() {
    Animator().SetInteger(Stage, Attack);
}

void EnemyView::SetTakeHitAnimation() {
    Animator().SetInteger(Stage, TakeHit);
}

void EnemyView::SetDeathAnimation() {
    Animator().SetInteger(Stage, Death);
}

void EnemyView::Pause() {
    _paused.Hold({_rigidbody.Get()});
    if (auto* agent = _navMeshAgent.Get())
        agent->SetFrozen(true);
}

void EnemyView::UnPause() {
    _paused.Release();
    if (auto* agent = _navMeshAgent.Get())
        agent->SetFrozen(false);
}

void EnemyView::Kill() {
    // The effect must lie outside _root's hierarchy, or hiding the root would hide it too. Both
    // references are required before the entity is touched, so a missing one throws while the
    // enemy is still enabled and not marked as killed.
    Require(_deathParticle, "EnemyView", "_deathParticle").SetActive(true);
    Require(_root, "EnemyView", "_root").GetGameObject().SetActive(false);
    Entity.Get<core::EcsDisableComponent>();
    Entity.Get<core::IsDelayCleanUpComponent>().Delay = KILL_CLEAN_UP_DELAY;
    _killed = true;
}

}  // namespace game::ecs::views
