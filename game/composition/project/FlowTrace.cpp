/*
 * Builds a JSON snapshot of the running game's screen flow: the open windows, whether the black
 * screen is up, and the player's stored level. Windows come from two controllers, the current
 * scene's and the project's, merged into one list.
 */
#include "game/composition/project/FlowTrace.h"

#include <memory>

#include "engine/di/Container.h"
#include "game/composition/project/ProjectContext.h"
#include "game/screens/blackscreen/BlackScreenWindow.h"
#include "game/services/sceneloading/SceneNames.h"
#include "game/services/state/CommonPlayerData.h"
#include "game/services/state/CommonPlayerDataService.h"
#include "ui/framework/IWindowsController.h"

namespace game::composition::project {

namespace {

// Bottom to top.
void AppendWindows(const ui::framework::IWindowsController& stack, nlohmann::json& names) {
    // Walked in reverse: a stack returned as C, B, A is appended as A, B, C.
    auto windows = stack.Windows();  // top first
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        names.push_back((*it)->Name());
}

}  // namespace

nlohmann::json FlowTraceMembers(const ProjectContext& project) {
    nlohmann::json members = nlohmann::json::object();
    // When the project is not running the result is an empty object, and no container is touched.
    if (!project.IsRunning())
        return members;
    engine::di::Container& container = project.Project().GetContainer();
    auto projectStack = container.TryResolve<ui::framework::IWindowsController>();
    nlohmann::json names = nlohmann::json::array();
    if (engine::di::Context* scene = project.CurrentSceneContext()) {
        auto local = scene->GetContainer().TryResolve<ui::framework::IWindowsController>();
        // The scene's lookup may yield the project's own controller; comparing the two keeps its
        // windows from being listed twice.
        if (local && local != projectStack)
            AppendWindows(*local, names);
    }
    bool covered = false;
    if (projectStack) {
        // Only the project's stack counts here, and the black screen counts at any depth, not just
        // on top.
        for (const auto& window : projectStack->Windows())
            covered = covered || window->Name() == screens::blackscreen::BlackScreenWindow::NAME;
        // Appended after the scene's windows, so the whole list reads bottom to top with the
        // project's windows above.
        AppendWindows(*projectStack, names);
    }
    members["windows"] = names;
    members["covered"] = covered;
    using Progress = services::state::ICommonPlayerDataService<services::state::CommonPlayerData>;
    // Without a progress service the member is still written, as null, so a running project always
    // reports the same three keys.
    if (auto progress = container.TryResolve<Progress>())
        members["level"] = services::sceneloading::SceneName(progress->GetData().Level);
    else
        members["level"] = nullptr;
    return members;
}

}  // namespace game::composition::project
