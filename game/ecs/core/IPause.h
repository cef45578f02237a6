#pragma once
// IPause: a view that reacts to the level pausing. GamePauseSystem calls Pause() when stage
// Pause is requested and UnPause() for any other request, on every linked view that has it.
// A view may be told Pause() twice in a row (two pause requests) or UnPause() without a pause
// (Play after Start): both must leave it as one call would.
namespace game::ecs::core {

class IPause {
public:
    virtual ~IPause() = default;
    virtual void Pause() = 0;
    virtual void UnPause() = 0;
};

}  // namespace game::ecs::core
