#pragma once
// IPause: a view that reacts to the level pausing. GamePauseSystem calls Pause() when stage
// Pause is requested and UnPause() for any other request, on every linked view that has it.
namespace game::ecs::systems {

class IPause {
public:
    virtual ~IPause() = default;
    virtual void Pause() = 0;
    virtual void UnPause() = 0;
};

}  // namespace game::ecs::systems
