/*
 * Builds one Sight in stages, each of which can end the read: a black screen leaves only the
 * screen size, a drawn menu or result button comes next, and the level is read only when neither
 * was found. A Sight therefore carries a button or a level, never both. The helpers report a
 * missing or hidden object as an empty value, so a half-built scene reads as nothing to act on.
 */
#include "game/autopilot/SceneSight.h"

#include <cmath>

#include "engine/nav/components/NavigationSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "game/ecs/views/AidKitView.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/CameraView.h"
#include "game/ecs/views/DestructibleBlockView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"
#include "game/ecs/views/ScreenVariables.h"
#include "game/screens/blackscreen/BlackScreenView.h"
#include "game/screens/hud/InGameButtonsView.h"
#include "game/screens/hud/InGameMenuView.h"
#include "game/screens/menus/MenuViews.h"

namespace game::autopilot {

namespace {

using engine::scene::GameObject;

// Null counts as not shown, so callers can pass an optional object straight in. The whole parent
// chain matters: an active object under an inactive parent is hidden.
bool Shown(const GameObject* o) {
    return o && o->ActiveInHierarchy();
}

// The centre of a button as drawn, when it is shown.
std::optional<Vector2> DrawnAt(const ui::controls::CustomButton* button) {
    // A missing button, a hidden one and one without a RectTransform all give an empty result, so
    // callers need no checks of their own.
    if (!button || !Shown(&button->GetGameObject()))
        return std::nullopt;
    auto* rect = button->GetGameObject().GetComponent<engine::ui::canvas::RectTransform>();
    if (!rect)
        return std::nullopt;
    return rect->WorldBounds().Center();
}

// The black screen takes every touch while it is open, faded in or not.
bool Covered(const engine::scene::SceneManager& scenes) {
    for (auto* black : scenes.FindObjectsOfType<game::screens::blackscreen::BlackScreenView>())
        if (Shown(&black->GetGameObject()))
            return true;
    return false;
}

// Takes the view type and a pointer to its button getter, so one search serves every screen. The
// first drawn button wins.
template <class View, class Button>
void ButtonOf(const engine::scene::SceneManager& scenes, Button button, const char* screen,
              Sight& sight) {
    // An earlier call's find is kept, which makes the order of the calls in ReadSight the priority
    // between screens.
    if (sight.Button)
        return;
    for (auto* view : scenes.FindObjectsOfType<View>())
        if (auto at = DrawnAt((view->*button)())) {
            sight.Button = at;
            sight.ButtonScreen = screen;
            return;
        }
}

// Gives either a level with its HUD, ball, player, camera and goal all found, or nothing. The
// enemy, crate and kit lists may be empty.
std::optional<SeenLevel> ReadLevel(const engine::scene::SceneManager& scenes,
                                   const engine::nav::components::NavigationSystem& navigation) {
    auto* hud = scenes.FindObjectOfType<game::screens::hud::InGameButtonsView>();
    auto* ball = scenes.FindObjectOfType<game::ecs::views::BallView>();
    auto* vars = scenes.FindObjectOfType<game::ecs::views::ScreenVariables>();
    auto* camera = scenes.FindObjectOfType<game::ecs::views::CameraView>();
    if (!hud || !ball || !ball->GetPlayerView() || !vars || !camera)
        return std::nullopt;
    SeenLevel level;
    // Name and mesh both come from the ball's scene, so they describe the same level even when
    // other scenes are loaded beside it.
    const auto& scene = ball->GetGameObject().GetScene();
    level.Scene = scene.Name();
    level.Mesh = navigation.MeshOf(scene);
    level.Player = ball->GetPlayerView()->GetTransform().Position();
    level.Ball = ball->GetTransform().Position();
    try {
        level.Goal = vars->GetTransformPoint("LevelEnd").Position();
    } catch (const game::ecs::views::ScreenVariablesError&) {
        return std::nullopt;  // no goal drawn: not a level a player could finish
    }
    level.PauseButton = DrawnAt(hud->InGameMenuButtonControl());
    level.Hp = hud->LastHp();
    level.MaxHp = hud->MaxHp();
    const Vector3 forward = camera->GetTransform().Forward();
    // Taking x before z makes 0 point along +Z and +X give 90. The height is left out, so a camera
    // tilted down with forward (1, -1, 0) still reads 90. Results run from -180 to 180.
    level.CameraYaw = std::atan2(forward.x, forward.z) * 180.0f / 3.14159265358979f;
    for (auto* enemy : scenes.FindObjectsOfType<game::ecs::views::EnemyView>()) {
        auto* root = enemy->GetRoot();
        // An enemy without a root object has nothing that could be hidden, so it counts as drawn.
        if (!root || Shown(&root->GetGameObject()))
            level.Enemies.push_back(enemy->GetTransform().Position());
    }
    for (auto* block : scenes.FindObjectsOfType<game::ecs::views::DestructibleBlockView>()) {
        GameObject* mesh = block->GetMesh();
        // Without a model there is no box to measure, so the crate is left out. Indices into
        // Blocks can therefore differ from the order of the views found.
        if (!mesh)
            continue;
        SeenBlock seen;
        const auto& t = mesh->GetTransform();
        seen.Center = t.Position();
        // Treats the model as one unit wide at scale 1: a scale of (2, 1, 0.5) gives half extents
        // (1, 0.5, 0.25).
        seen.HalfExtents = t.LossyScale() * 0.5f;
        seen.Rotation = t.Rotation();
        // A broken crate stays in the list with its box and only this flag cleared.
        seen.Standing = Shown(mesh);
        level.Blocks.push_back(seen);
    }
    for (auto* kit : scenes.FindObjectsOfType<game::ecs::views::AidKitView>())
        if (Shown(kit->GetGreenMesh()))
            level.Kits.push_back(kit->GetTransform().Position());
    return level;
}

}  // namespace

Sight ReadSight(const engine::scene::SceneManager& scenes,
                const engine::nav::components::NavigationSystem& navigation, Vector2 screen) {
    Sight sight;
    sight.ScreenSize = screen;
    if (Covered(scenes))
        return sight;
    using namespace game::screens::menus;
    // Results come before the pause menu and the main menu: with game over and the pause menu both
    // drawn, the game over button is reported.
    ButtonOf<LevelCompleteView>(scenes, &LevelCompleteView::NextLevelButton, "LevelComplete",
                                sight);
    ButtonOf<GameOverView>(scenes, &GameOverView::RestartButton, "GameOver", sight);
    ButtonOf<game::screens::hud::InGameMenuView>(
        scenes, &game::screens::hud::InGameMenuView::RestartButton, "InGameMenu", sight);
    ButtonOf<MainMenuView>(scenes, &MainMenuView::PlayGameButton, "MainMenu", sight);
    if (sight.Button)
        return sight;
    auto* hud = scenes.FindObjectOfType<game::screens::hud::InGameButtonsView>();
    if (hud && Shown(&hud->GetGameObject()))
        sight.Level = ReadLevel(scenes, navigation);
    return sight;
}

}  // namespace game::autopilot
