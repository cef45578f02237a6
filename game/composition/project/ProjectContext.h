#pragma once
// ProjectContext: the run's composition. Created once per run before any scene is composed,
// disposed at shutdown.
//
// Start() runs the project context "[PROJECT CONTEXT]" with, in order: ProjectInstaller,
// EventAnalyticsInstaller (before any scene can send an event), ProjectPrefabsInstaller,
// ProjectUiPrefabInstaller, SignalInstaller, AudioInstaller, the window framework on the Project
// layer (the black screen's stack), then any extra installers given (they see every project
// binding). Its initialisers run then (the stored live state is loaded). It then becomes the scene
// manager's context runner: a scene composition object run through SceneContextObject::Run (the
// scene-loading manager does it at step six of a load, the executable for its start scene) gets a
// scene context under the project context, named as the object, that runs the installers the object
// lists (SceneInstallers.h); an empty list or an unknown name fails naming the scene, the object
// and the installer.
//
// A scene context ends when its composition object is destroyed, which is the first thing
// unloading its scene does (the object is the scene's first root), so its systems and windows
// are disposed before the views they drive go away. Tick() / LateTick() run the project's
// tickables and then every running scene context's (the game pipeline's pass).
//
// Dispose() (or the destructor): scene contexts newest first, then the project context (its
// executors join their threads), then the runner is taken off the scene manager.
// Main-thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/di/Context.h"
#include "engine/scene/SceneContextObject.h"
#include "game/composition/project/ProjectPlatform.h"
#include "game/composition/project/ProjectPrefabsInstaller.h"

namespace game::composition::project {

class ProjectContext {
public:
    static constexpr const char* PROJECT_CONTEXT = "[PROJECT CONTEXT]";
    static constexpr const char* GAME_CONTEXT = "[GAME CONTEXT]";

    /// Throws std::invalid_argument naming the first missing member of `platform`.
    explicit ProjectContext(ProjectPlatform platform, ProjectPrefabs prefabs = {});
    ~ProjectContext();
    ProjectContext(const ProjectContext&) = delete;
    ProjectContext& operator=(const ProjectContext&) = delete;

    /// Added after the window framework's installer; only before Start().
    void AddInstaller(std::shared_ptr<engine::di::Installer> installer);
    /// Runs the project context and sets the context runner. Errors of the installers and the
    /// container propagate; the context is then disposed and the runner not set. Once.
    void Start();
    void Tick();
    void LateTick();
    void Dispose();

    bool IsRunning() const { return _project && _project->IsRunning(); }
    /// Valid after Start().
    engine::di::Context& Project() const;
    /// The newest scene context that still runs, or nullptr.
    engine::di::Context* CurrentSceneContext() const;
    /// How many scene contexts have been composed in this run (a reload adds one).
    int ComposedSceneContexts() const { return _composed; }

private:
    class SceneContextLink;
    void RunSceneContext(engine::scene::SceneContextObject& object);
    void EndSceneContext(engine::di::Context* context);

    ProjectPlatform _platform;
    ProjectPrefabs _prefabs;
    std::vector<std::shared_ptr<engine::di::Installer>> _extra;
    std::unique_ptr<engine::di::Context> _project;
    std::vector<std::unique_ptr<engine::di::Context>> _scenes;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    int _composed = 0;
};

}  // namespace game::composition::project
