/*
 * Owns the run's project context and the scene contexts beneath it. Start() composes and runs the
 * project context, then gives the scene manager a runner that leads to RunSceneContext. That
 * stores each new context in _scenes and puts a SceneContextLink on the scene's object, whose
 * OnDestroy comes back through EndSceneContext. The _alive flag is shared with the links, so one
 * that outlives this object does not call into it.
 */
#include "game/composition/project/ProjectContext.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/composition/EventAnalyticsInstaller.h"
#include "game/composition/SceneInstallers.h"
#include "game/composition/SignalInstaller.h"
#include "game/composition/project/AudioInstaller.h"
#include "game/composition/project/ProjectInstaller.h"
#include "game/composition/project/ProjectUiPrefabInstaller.h"
#include "ui/install/PaneloInstaller.h"

using engine::core::ErrorPrefix;

namespace game::composition::project {

// Put on a scene's composition object: when the object goes (its scene unloads, or it is
// destroyed), the scene context it started ends with it.
class ProjectContext::SceneContextLink final : public engine::scene::Component {
public:
    void Bind(ProjectContext& owner, engine::di::Context& context) {
        _owner = &owner;
        _ownerAlive = owner._alive;
        _context = &context;
    }
    void OnDestroy() override {
        // The flag turns false when Dispose() begins and the weak pointer expires with the owner.
        // In both cases _owner must not be called, because Dispose() itself ends the contexts.
        if (auto alive = _ownerAlive.lock(); alive && *alive)
            _owner->EndSceneContext(_context);
    }

private:
    ProjectContext* _owner = nullptr;
    std::weak_ptr<bool> _ownerAlive;
    engine::di::Context* _context = nullptr;
};

ProjectContext::ProjectContext(ProjectPlatform platform, ProjectPrefabs prefabs)
    : _platform(platform), _prefabs(std::move(prefabs)) {
    // Checked up front because Start() and Dispose() dereference the platform's pointers without
    // testing them.
    _platform.Validate();
}

ProjectContext::~ProjectContext() {
    Dispose();
}

void ProjectContext::AddInstaller(std::shared_ptr<engine::di::Installer> installer) {
    if (_project)
        throw std::logic_error(ErrorPrefix<ProjectContext>() +
                               "Installers are added before Start()");
    _extra.push_back(std::move(installer));
}

void ProjectContext::Start() {
    if (_project)
        throw std::logic_error(ErrorPrefix<ProjectContext>() +
                               "The project context has already started");
    _project = std::make_unique<engine::di::Context>(PROJECT_CONTEXT);
    _project->AddInstaller(std::make_shared<ProjectInstaller>(_platform));
    _project->AddInstaller(std::make_shared<EventAnalyticsInstaller>());
    _project->AddInstaller(std::make_shared<ProjectPrefabsInstaller>(*_platform.Assets, _prefabs));
    _project->AddInstaller(std::make_shared<ProjectUiPrefabInstaller>(*_platform.Assets));
    _project->AddInstaller(std::make_shared<SignalInstaller>());
    _project->AddInstaller(std::make_shared<AudioInstaller>(*_platform.Assets));
    _project->AddInstaller(
        std::make_shared<ui::framework::PaneloInstaller>(ui::framework::EWindowLayer::Project));
    for (auto& installer : _extra)
        _project->AddInstaller(installer);
    try {
        _project->Run();
    } catch (...) {
        // The disposed context stays in _project, so another Start() throws as already started
        // even after a failed one.
        _project->Dispose();
        throw;
    }
    // Comes last, so no scene is composed under a project context whose start failed. The lambda
    // captures this, so it must not stay set once this object is gone.
    _platform.Scenes->SetContextRunner(
        [this](engine::scene::SceneContextObject& object) { RunSceneContext(object); });
}

void ProjectContext::RunSceneContext(engine::scene::SceneContextObject& object) {
    const std::string& name = object.GetGameObject().Name();
    auto context = std::make_unique<engine::di::Context>(name, _project.get());
    try {
        AddSceneInstallers(*context, object);
        context->Run();
    } catch (...) {
        context.reset();  // disposes what it started and leaves the project's children
        throw;
    }
    // The link is added only after Run() succeeded, so a failed context leaves no pointer behind.
    // The raw pointer stays valid when _scenes grows, since the vector moves the owning pointers
    // and not the contexts.
    object.GetGameObject().AddComponent<SceneContextLink>().Bind(*this, *context);
    _scenes.push_back(std::move(context));
    ++_composed;
}

void ProjectContext::EndSceneContext(engine::di::Context* context) {
    auto it = std::find_if(_scenes.begin(), _scenes.end(),
                           [&](const auto& c) { return c.get() == context; });
    if (it == _scenes.end())
        return;
    // Taken out of the list before it is disposed, so code that runs during the disposal and looks
    // through _scenes no longer meets this context.
    std::unique_ptr<engine::di::Context> ending = std::move(*it);
    _scenes.erase(it);
    ending.reset();
}

void ProjectContext::Tick() {
    if (_project && _project->IsRunning())
        _project->Tick();
}

void ProjectContext::LateTick() {
    if (_project && _project->IsRunning())
        _project->LateTick();
}

// May run twice, by hand and then from the destructor: the second call finds no scenes and no
// project context. The flag falls first, so links destroyed during the teardown leave _scenes
// alone while it is being emptied.
void ProjectContext::Dispose() {
    *_alive = false;
    while (!_scenes.empty()) {
        _scenes.back().reset();
        _scenes.pop_back();
    }
    if (_project) {
        // The runner uses _project as the parent of new contexts, so it comes off before the
        // project context is destroyed.
        if (_platform.Scenes->GetContextRunner())
            _platform.Scenes->SetContextRunner({});
        _project.reset();
    }
}

engine::di::Context& ProjectContext::Project() const {
    if (!_project)
        throw std::logic_error(ErrorPrefix<ProjectContext>() +
                               "The project context has not started");
    return *_project;
}

engine::di::Context* ProjectContext::CurrentSceneContext() const {
    // New contexts are appended, so the search goes from the back. With A, B and C composed in
    // that order and C not running, the result is B.
    for (auto it = _scenes.rbegin(); it != _scenes.rend(); ++it)
        if ((*it)->IsRunning())
            return it->get();
    return nullptr;
}

}  // namespace game::composition::project
