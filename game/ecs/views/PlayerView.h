#pragma once
// PlayerView: the player's character. Set up in the "Player" template: the animator, the
// physics body (moved by velocity changes), the model root (turned to face where the player
// walks or leaps), the push trigger (armed only during a leap), the renderer and its damaged
// material, the shackle the rope hangs from, and the tuning values of walking and leaping.
#include <cstdint>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/Material.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/Rigidbody.h"
#include "engine/render/Renderers.h"
#include "game/ecs/core/IPause.h"
#include "game/ecs/views/AnimationStages.h"
#include "game/ecs/views/IWalkableView.h"
#include "game/ecs/views/LinkableView.h"
#include "game/ecs/views/PausedBodies.h"

namespace game::ecs::views {

class PlayerView : public LinkableView,
                   public IWalkableView,
                   public AnimationStages,
                   public core::IPause {
public:
    /// Stores the handle, makes the body dynamic, sets the entity's HpComponent to _hp (unless
    /// it already holds hit points above 0: a player restored from a saved level) and
    /// keeps a copy of the renderer's current material as the original look. Throws
    /// std::logic_error naming the object when _rigidbody or _renderer is not set.
    void Link(engine::ecs::Entity entity) override;

    // The animation setters throw std::logic_error when _animator is not set.
    void SetIdleAnimation() override;
    void SetWalkAnimation() override;
    void SetJumpToBallAnimation();
    void SetDeathAnimation();
    void SetTakeHitAnimation();

    /// The body stands still while the level is paused and goes on with its velocity after.
    void Pause() override { _paused.Hold({_rigidbody.Get()}); }
    void UnPause() override { _paused.Release(); }

    engine::scene::Transform* GetRoot() const { return _root.Get(); }
    float& GetSensitivity() { return _sensitivity; }
    /// Largest joystick offset per axis, viewport units.
    float& GetMovementLimit() { return _movementLimit; }
    float& GetInteractionDistance() { return _interactionDistance; }
    float& GetInteractionDuration() { return _interactionDuration; }
    engine::physics::components::Rigidbody* GetRigidbody() const { return _rigidbody.Get(); }
    float& GetMovementSpeed() { return _movementSpeed; }
    float& GetRigidbodyPushForceMultiplier() { return _rigidbodyPushForceMultiplier; }
    engine::physics::components::Collider* GetPushTrigger() const { return _pushTrigger.Get(); }
    float& GetAfterDamageInvincibleDuration() { return _afterDamageInvincibleDuration; }
    std::shared_ptr<engine::assets::Material>& GetOriginMaterial() { return _originMaterial; }
    std::shared_ptr<engine::assets::Material> GetDamagedMaterial() const {
        return _damagedMaterial.Shared();
    }
    engine::render::SkinnedCharacterRenderer* GetRenderer() const { return _renderer.Get(); }
    engine::scene::Transform* GetShackle() const { return _shackle.Get(); }
    std::int32_t& GetMaxHp() { return _maxHp; }
    std::int32_t GetHp() const { return _hp; }
    engine::anim::Animator* GetAnimator() const { return _animator.Get(); }

    static void Describe(engine::assets::TypeBuilder<PlayerView>& type);

private:
    engine::anim::Animator& Animator() const;

    engine::core::Ref<engine::anim::Animator> _animator;
    engine::core::Ref<engine::physics::components::Rigidbody> _rigidbody;
    engine::core::Ref<engine::scene::Transform> _root;
    engine::core::Ref<engine::physics::components::Collider> _pushTrigger;
    engine::core::Ref<engine::render::SkinnedCharacterRenderer> _renderer;
    engine::assets::AssetRef<engine::assets::Material> _damagedMaterial;
    engine::core::Ref<engine::scene::Transform> _shackle;
    float _interactionDistance = 2.5f;
    float _interactionDuration = 0.4f;
    float _sensitivity = 0.4f;
    float _movementLimit = 0.045f;
    float _movementSpeed = 0.0f;
    float _rigidbodyPushForceMultiplier = 0.0f;
    std::int32_t _hp = 100;
    std::int32_t _maxHp = 100;
    float _afterDamageInvincibleDuration = 0.5f;
    std::shared_ptr<engine::assets::Material> _originMaterial;
    PausedBodies _paused;
};

}  // namespace game::ecs::views
