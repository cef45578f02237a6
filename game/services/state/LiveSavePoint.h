#pragma once
// LiveSavePoint: when the running level is saved and when its snapshot is dropped. Bound in
// the game scene's composition; the executable tells it about the app's life.
//
// A phone player leaves a level by sending the app to the background or closing it, and
// expects to find the level as it was when the app comes back, even if the system ended it
// meanwhile. So:
//  - AppLeaving(closing): the app is going to the background (or, closing = true, quitting).
//    While the level is in Play or Pause this puts SaveGameEventComponent on the stage entity,
//    so the next pass's SaveGameSystem stores the snapshot, and returns true. In any other
//    stage (Start, Complete, Lose) nothing is saved and it returns false.
//  - Once the level has ended (Complete or Lose, seen in Tick()) its snapshot is removed: a
//    finished level never comes back from one.
//  - When the level's composition ends for any reason but the app closing (a restart, the
//    next level, the menu), its snapshot is removed as well: a restarted level starts from its
//    scene. Closing keeps it for the next run.
// A snapshot that was restored is removed by the restore itself (GameInitializeSystem).
#include <memory>

#include "engine/di/Deps.h"
#include "engine/di/Lifecycle.h"
#include "engine/ecs/World.h"
#include "game/ecs/save/GameState.h"
#include "game/ecs/save/IGameStateService.h"

namespace game::services::state {

class LiveSavePoint final : public engine::di::ITickable, public engine::di::IDisposable {
public:
    using Inject = engine::di::Deps<engine::ecs::World, IGameStateService<ecs::save::GameState>>;
    using Interfaces = engine::di::Implements<engine::di::ITickable, engine::di::IDisposable>;

    LiveSavePoint(std::shared_ptr<engine::ecs::World> world,
                  std::shared_ptr<IGameStateService<ecs::save::GameState>> state);

    bool AppLeaving(bool closing);
    /// The run ends without a close the player asked for (a frame limit, a tool's run): the
    /// level is neither saved nor its snapshot removed.
    void AppEnding() { _closing = true; }
    void Tick() override;
    void Dispose() override;

private:
    std::shared_ptr<engine::ecs::World> _world;
    std::shared_ptr<IGameStateService<ecs::save::GameState>> _state;
    bool _closing = false;
    bool _ended = false;
    bool _disposed = false;
};

}  // namespace game::services::state
