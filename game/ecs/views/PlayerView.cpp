/*
 * Binds the player's scene object to its entity and drives its animator. The scene data fills the
 * fields through Describe, then Link checks the parts it needs, seeds the hit points and records
 * the original material. The animation setters all write the one Stage integer, so the last write
 * wins.
 */
#include "game/ecs/views/PlayerView.h"

#include "engine/ecs/World.h"
#include "game/ecs/core/HpComponent.h"

namespace game::ecs::views {

void PlayerView::Describe(engine::assets::TypeBuilder<PlayerView>& type) {
    // The strings are the field names looked up in the level data; renaming a member is harmless,
    // but changing its string breaks the match with existing data.
    type.Base<LinkableView>()
        .Field("_animator", &PlayerView::_animator)
        .Field("_rigidbody", &PlayerView::_rigidbody)
        .Field("_root", &PlayerView::_root)
        .Field("_pushTrigger", &PlayerView::_pushTrigger)
        .Field("_renderer", &PlayerView::_renderer)
        .Field("_damagedMaterial", &PlayerView::_damagedMaterial)
        .Field("_shackle", &PlayerView::_shackle)
        .Field("_interactionDistance", &PlayerView::_interactionDistance)
        .Field("_interactionDuration", &PlayerView::_interactionDuration)
        .Field("_sensitivity", &PlayerView::_sensitivity)
        .Field("_movementLimit", &PlayerView::_movementLimit)
        .Field("_movementSpeed", &PlayerView::_movementSpeed)
        .Field("_rigidbodyPushForceMultiplier", &PlayerView::_rigidbodyPushForceMultiplier)
        .Field("_hp", &PlayerView::_hp)
        .Field("_maxHp", &PlayerView::_maxHp)
        .Field("_afterDamageInvincibleDuration", &PlayerView::_afterDamageInvincibleDuration);
}

// The steps run in order and are not undone on a throw: a missing body leaves the handle stored,
// and a missing renderer leaves the hit points set as well. A fresh entity with 0 points gets _hp,
// for instance 100, while a restored 40 stays 40. The entity must already have its HpComponent.
void PlayerView::Link(engine::ecs::Entity entity) {
    LinkableView::Link(entity);
    Require(_rigidbody, "PlayerView", "_rigidbody").SetIsKinematic(false);
    // A player restored from a saved level already holds its hit points (always above 0).
    if (int& hp = entity.Get<core::HpComponent>().Value; hp <= 0)
        hp = _hp;
    // A copy, so later tints of the renderer's own material do not change the original look.
    std::shared_ptr<engine::assets::Material> current =
        Require(_renderer, "PlayerView", "_renderer").GetMaterial();
    // A renderer without a material yields a default one, so the original look is never null after
    // a successful Link.
    _originMaterial = current ? std::make_shared<engine::assets::Material>(*current)
                              : std::make_shared<engine::assets::Material>();
}

engine::anim::Animator& PlayerView::Animator() const {
    return Require(_animator, "PlayerView", "_animator");
}

void PlayerView::SetIdleAnimation() {
    if (Animator().GetInteger(Stage) != Idle)
        Animator().SetInteger(Stage, Idle);
}

void PlayerView::SetWalkAnimation() {
    if (Animator().GetInteger(Stage) != Walk)
        Animator().SetInteger(Stage, Walk);
}

// Unlike idle and walk, this and the next two setters write without comparing first.
void PlayerView::SetJumpToBallAnimation() {
    Animator().SetInteger(Stage, JumpToBall);
}

// Nothing here locks the stage: a later idle or walk call sees a different value and replaces
// Death, so callers must stop making them.
void PlayerView::SetDeathAnimation() {
    Animator().SetInteger(Stage, Death);
}

void PlayerView::SetTakeHitAnimation() {
    Animator().SetInteger(Stage, TakeHit);
}

}  // namespace game::ecs::views
