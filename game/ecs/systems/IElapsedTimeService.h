#pragma once
// IElapsedTimeService: where the play-time clock publishes the length of the last played
// frame (seconds of play time, >= 0). Bound once per game scene; ElapsedTimeSystem writes it
// every played frame. Main-thread only.

namespace game::ecs::systems {

class IElapsedTimeService {
public:
    virtual ~IElapsedTimeService() = default;
    /// The last published delta; 0 before the first played frame.
    virtual float GetElapsedTime() const = 0;
    virtual void SetElapsedTime(float elapsedTime) = 0;
};

}  // namespace game::ecs::systems
