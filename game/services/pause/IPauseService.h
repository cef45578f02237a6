#pragma once
// IPauseService: the pause request the in-game menu makes. PauseGame(true) requests stage
// Pause, PauseGame(false) stage Play; the request is applied by the next pipeline pass.
namespace game::screens::hud {

class IPauseService {
public:
    virtual ~IPauseService() = default;
    virtual void PauseGame(bool pause) = 0;
};

}  // namespace game::screens::hud
