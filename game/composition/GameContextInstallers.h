#pragma once
// The installers of a game scene's "[GAME CONTEXT]", in the order the scene runs them:
// GameInstaller, GameUiPrefabInstaller (the heads-up canvas, views and event system),
// EcsInstaller (the scene's ScreenVariables, the world, the systems, the pipeline), the window
// framework on the Local layer. One list for the
// executable's scene contexts and for PlaySession, so a level is composed the same way
// whichever of them starts it.
//
// The context's parent must bind what these installers take from outside the scene: the
// signal bus with the game signals declared, SceneManager (whose asset root holds the
// heads-up templates under ui/), TweenManager, FrameClock, IPrefabsBase, the live-state
// service, the player's progress service (ICommonPlayerDataService<CommonPlayerData>),
// ISceneLoadingManager and IAnalyticsService.
#include "engine/di/Context.h"
#include "engine/scene/Scene.h"
#include "game/ecs/views/ScreenVariables.h"

namespace game::composition {

/// The scene's ScreenVariables, inactive objects included; nullptr when it has none.
ecs::views::ScreenVariables* FindScreenVariables(engine::scene::Scene& scene);

/// Adds the game context's installers to `game` (not yet run). `scene` is the loaded game
/// scene; it must outlive the context. Throws std::runtime_error "[GameContext] The scene
/// <name> has no ScreenVariables" when it has none (nothing is added then).
void AddGameContextInstallers(engine::di::Context& game, engine::scene::Scene& scene);

}  // namespace game::composition
