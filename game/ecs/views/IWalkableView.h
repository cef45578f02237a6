#pragma once
// The idle / walk switch of the views whose animation follows their movement.
namespace game::ecs::views {

class IWalkableView {
public:
    virtual ~IWalkableView() = default;
    /// Writes "Stage" = Idle only when it differs.
    virtual void SetIdleAnimation() = 0;
    /// Writes "Stage" = Walk only when it differs.
    virtual void SetWalkAnimation() = 0;
};

}  // namespace game::ecs::views
