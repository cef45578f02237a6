#pragma once
// The trace members of the game's flow, read from the run's composition: "windows" (the names
// of the open windows, the current scene's Local stack bottom to top and then the Project
// stack's, so the top one is last), "covered" (the black screen is open) and "level" (the level
// stored in the player's progress). They are there during scene loads too, when no scene
// context runs.
#include <nlohmann/json.hpp>

namespace game::composition::project {

class ProjectContext;

/// Empty when the project context does not run.
nlohmann::json FlowTraceMembers(const ProjectContext& project);

}  // namespace game::composition::project
