// Level_0's hints, played headless by the executable's own run (app::RunApp with its modules):
// a finger walks and lets go, then the crate, the enemy and the goal are dealt with as the
// ball and the player would, and the hint box follows step by step; and wrong hint data is
// named when the level loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppModule.h"
#include "app/AppOptions.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/Rect.h"
#include "engine/ui/canvas/RectTransform.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/DestructibleBlockView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"
#include "game/ecs/views/ScreenVariables.h"
#include "game/tutorial/TutorialHints.h"
#include "tests/support/FrameHook.h"
#include "tests/support/ScratchDir.h"

namespace {

using engine::core::Vector2;
using engine::core::Vector3;
using engine::input::PointerPhase;
using game::tutorial::TutorialHints;

// What the hint box showed on one frame.
struct Seen {
    long Frame = 0;
    int Step = -1;
    bool Shown = false;
    std::string Text;
    Vector2 Spot;                   // the box's anchor, viewport units
    engine::ui::canvas::Rect Box;   // where the box is drawn, screen pixels
    engine::ui::canvas::Rect Goal;  // the goal disc's extent on screen, pixels
    Vector2 Enemy;                  // the enemy's spot 2.4 m over its feet, viewport units
};

// Plays the tutorial: walks up the screen until the first two hints are learnt, lets go,
// then (once the launch is learnt) knocks the enemy out before smashing the crate, so the
// enemy's hint is learnt out of turn, and finally puts the player on the goal. With
// `crateFirst` the crate is smashed first and the enemy's hint stays up a second before the
// enemy is knocked out.
struct Played {
    std::vector<Seen> Frames;
    Vector2 CrateSpot;  // where the crate's hint belongs, viewport units
    int Launched = -1;  // the step on show once the release had time to launch the ball
};

class TutorialPlayer {
public:
    explicit TutorialPlayer(Played& out, bool crateFirst = false)
        : _out(out), _seen(out.Frames), _crateFirst(crateFirst) {}

    void Frame(app::AppRuntime& rt) {
        auto* hints = rt.Scenes.FindObjectOfType<TutorialHints>(true);
        auto* ball = rt.Scenes.FindObjectOfType<game::ecs::views::BallView>();
        if (!hints || !ball || !ball->GetPlayerView())
            return;
        Seen s;
        s.Frame = rt.FrameNumber();
        s.Step = hints->Current();
        auto* box = hints->GetTransform().Find("Hint");
        engine::scene::GameObject* panel = box ? &box->GetGameObject() : nullptr;
        s.Shown = panel && panel->ActiveSelf();
        if (panel) {
            if (auto* label = panel->GetTransform().Find("Text"))
                if (auto* text = label->GetGameObject().GetComponent<engine::ui::canvas::Text>())
                    s.Text = text->GetText();
            if (auto* rect = panel->GetComponent<engine::ui::canvas::RectTransform>()) {
                s.Spot = rect->AnchorMin();
                s.Box = rect->WorldBounds();
            }
        }
        auto* crate = rt.Scenes.FindObjectOfType<game::ecs::views::DestructibleBlockView>();
        auto* enemy = rt.Scenes.FindObjectOfType<game::ecs::views::EnemyView>();
        auto* camera = rt.Scenes.FindObjectOfType<engine::render::Camera>();
        auto* vars = rt.Scenes.FindObjectOfType<game::ecs::views::ScreenVariables>();
        if (camera && vars) {
            // The disc is 3 m across; its four rims bound it on screen.
            const Vector3 goal = vars->GetTransformPoint("LevelEnd").Position();
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            for (const Vector3 d : {Vector3{1.5f, 0, 0}, Vector3{-1.5f, 0, 0}, Vector3{0, 0, 1.5f},
                                    Vector3{0, 0, -1.5f}}) {
                const Vector3 p = camera->WorldToScreenPoint(goal + d);
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
            s.Goal = {minX, minY, maxX - minX, maxY - minY};
            if (enemy) {
                const Vector3 v = camera->WorldToViewportPoint(enemy->GetTransform().Position() +
                                                               Vector3{0, 2.4f, 0});
                s.Enemy = {v.x, v.y};
            }
        }
        _seen.push_back(s);

        switch (_phase) {
            case 0:  // touch and walk up the screen
                _finger.Touch(rt, PointerPhase::Down, {0.5f, 0.3f});
                _finger.Touch(rt, PointerPhase::Drag, {0.5f, 0.36f});
                _phase = 1;
                break;
            case 1:  // up for a second, then right, until walking and the ball in tow are
                     // learnt; then let go while still walking away from the ball
                if (++_wait == 50)
                    _finger.Touch(rt, PointerPhase::Drag, {0.56f, 0.3f});
                if ((_wait > 50 && s.Step >= 2) || _wait > 300) {
                    _finger.Touch(rt, PointerPhase::Up, {0.56f, 0.3f});
                    _phase = 2;
                    _wait = 0;
                }
                break;
            case 2:  // the leap launches the ball
                if (s.Step == 3 || ++_wait > 120) {
                    _out.Launched = s.Step;
                    if (crate) {
                        auto* camera = rt.Scenes.FindObjectOfType<engine::render::Camera>();
                        const Vector3 v = camera->WorldToViewportPoint(
                            crate->GetTransform().Position() + Vector3{0, 2.4f, 0});
                        _out.CrateSpot = {v.x, v.y};
                    }
                    // Out of turn: the enemy is knocked out before the crate breaks.
                    if (enemy && !_crateFirst)
                        enemy->Kill();
                    if (crate && _crateFirst)
                        crate->GetMesh()->SetActive(false);
                    _phase = _crateFirst ? 6 : 3;
                    _wait = 0;
                }
                break;
            case 3:  // some frames later the crate is smashed
                if (++_wait == 20 && crate) {
                    crate->GetMesh()->SetActive(false);
                    _phase = 4;
                    _wait = 0;
                }
                break;
            case 4:  // then the player stands on the goal
                if (++_wait == 20) {
                    auto* vars = rt.Scenes.FindObjectOfType<game::ecs::views::ScreenVariables>();
                    auto& player = ball->GetPlayerView()->GetTransform();
                    player.SetPosition(vars->GetTransformPoint("LevelEnd").Position());
                    _phase = 5;
                    _wait = 0;
                }
                break;
            case 6:  // the enemy's hint a second long, then the enemy is knocked out
                if (++_wait == 60 && enemy) {
                    enemy->Kill();
                    _phase = 4;
                    _wait = 0;
                }
                break;
            default:
                if (++_wait == 30)
                    rt.RequestQuit();
        }
    }

private:
    Played& _out;
    std::vector<Seen>& _seen;
    tests::support::Finger _finger;
    bool _crateFirst = false;
    int _phase = 0;
    int _wait = 0;
};

Played PlayTutorial(bool crateFirst) {
    Played played;
    app::AppOptions options =
        app::ParseOptions({"--headless", "--scene", "Level_0", "--frames", "900", "--data-dir",
                           tests::support::TestScratchPath()});
    app::AppModules modules = app::MakeAppModules();
    auto player = std::make_shared<TutorialPlayer>(played, crateFirst);
    modules.push_back(std::make_unique<tests::support::FrameHook>(
        "tutorial player", [player](app::AppRuntime& rt) { player->Frame(rt); }));
    EXPECT_EQ(app::RunApp(options, BALLAST_SOURCE_DIR, std::move(modules)), 0);
    return played;
}

TEST(TutorialHints, Level0TeachesInOrderAndEachHintGoesOnceItIsLearnt) {
    const Played played = PlayTutorial(false);
    const std::vector<Seen>& seen = played.Frames;
    ASSERT_GT(seen.size(), 10u) << "the level never started";

    // Nothing is shown until the hints have seen the level start; then how to walk, in the box.
    std::size_t first = 0;
    while (first < seen.size() && seen[first].Step == -1) {
        EXPECT_FALSE(seen[first].Shown) << "frame " << seen[first].Frame;
        ++first;
    }
    ASSERT_LT(first, seen.size());
    EXPECT_EQ(seen[first].Step, 0);
    EXPECT_TRUE(seen[first].Shown);
    EXPECT_EQ(seen[first].Text, "Drag anywhere to walk");

    // The steps on show never go back, and they went 0, 1, 2, 3 (the crate), then straight to
    // the goal: the enemy knocked out before the crate broke was never shown.
    std::vector<int> order;
    for (std::size_t i = first; i < seen.size(); ++i) {
        if (i > first && seen[i].Step != -1) {
            EXPECT_GE(seen[i].Step, seen[i - 1].Step) << "frame " << seen[i].Frame;
        }
        if (order.empty() || order.back() != seen[i].Step)
            order.push_back(seen[i].Step);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 5, -1}));
    EXPECT_EQ(played.Launched, 3) << "letting go after the walk did not launch the ball";

    // Each hint's text is the one its step names, and the crate's hint floats over the crate.
    for (const Seen& s : seen) {
        if (s.Step == 3) {
            EXPECT_EQ(s.Text, "Launch the ball at the crate\nto smash it");
            EXPECT_NEAR(s.Spot.x, played.CrateSpot.x, 0.02f);
            EXPECT_NEAR(s.Spot.y, played.CrateSpot.y, 0.02f);
        }
        if (s.Step == 5) {
            EXPECT_EQ(s.Text, "Stand on the golden disc");
        }
    }
    // Once the goal is reached nothing is left to teach and the box is gone.
    EXPECT_EQ(seen.back().Step, -1);
    EXPECT_FALSE(seen.back().Shown);
}

TEST(TutorialHints, TheEnemysHintFloatsByTheEnemyWithoutHidingTheGoal) {
    const Played played = PlayTutorial(true);
    // The frames the enemy's hint has been up a few frames (the box is drawn where the last
    // layout put it).
    int shown = 0, checked = 0;
    for (const Seen& s : played.Frames) {
        shown = s.Step == 4 && s.Shown ? shown + 1 : 0;
        if (shown < 3)
            continue;
        ++checked;
        EXPECT_EQ(s.Text, "A launched ball knocks\nenemies out");
        EXPECT_FALSE(s.Box.Overlaps(s.Goal))
            << "frame " << s.Frame << ": the box (" << s.Box.X << ", " << s.Box.Y << ", "
            << s.Box.Width << " x " << s.Box.Height << ") covers the goal (" << s.Goal.X << ", "
            << s.Goal.Y << ", " << s.Goal.Width << " x " << s.Goal.Height << ")";
        EXPECT_NEAR(s.Spot.x, s.Enemy.x, 0.02f) << "frame " << s.Frame;
        EXPECT_GT(s.Goal.Width, 10.0f);
    }
    EXPECT_GT(checked, 30) << "the enemy's hint was not shown for the second it was left up";
}

// A level of its own with a camera, a screen canvas and the hints over it.
class HintData : public ::testing::Test {
protected:
    HintData()
        : root(scratch.Path()),
          assets((std::filesystem::create_directories(root / "scenes"),
                  app::RegisterTypes(registry, app::MakeAppModules()), root.string()),
                 registry),
          scenes(assets, registry) {
        app::AddLoaders(assets, app::MakeAppModules());
    }

    /// Loads a scene whose hints have these steps; the error of a failed load, else "".
    std::string Load(const std::string& steps) {
        std::ofstream(root / "scenes" / "Hints.json") << R"({"scene": "Hints", "objects": [
          {"name": "Camera", "id": "camera", "components": [{"type": "Camera"}]},
          {"name": "Crate", "id": "crate"},
          {"name": "Canvas", "components": [
            {"type": "RectTransform"}, {"type": "Canvas"},
            {"type": "TutorialHints", "_panel": {"ref": "panel"}, "_label": {"ref": "label"},
             "_camera": {"ref": "camera"}, "_steps": )" + steps +
                                                             R"(}],
           "children": [{"name": "Box", "components": [{"type": "RectTransform", "id": "panel"}],
             "children": [{"name": "Text", "components": [
               {"type": "RectTransform"}, {"type": "Text", "id": "label"}]}]}]}]})";
        auto op = scenes.LoadSceneAsync("Hints");
        for (int i = 0; i < 100 && !op->IsDone(); ++i) {
            scenes.Update(0.02f);
            scenes.EndOfFrame();
        }
        return op->Failed() ? op->Error() : "";
    }

    tests::support::ScratchDir scratch;
    std::filesystem::path root;
    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager scenes;
};

TEST_F(HintData, AnUnknownConditionFailsTheLoadNamingTheOnesThatWork) {
    const std::string error = Load(R"([{"Text": "Jump", "Until": "Jump"}])");
    EXPECT_NE(error.find("Hints.json"), std::string::npos) << error;
    EXPECT_NE(error.find("\"Jump\""), std::string::npos) << error;
    EXPECT_NE(error.find("Walk, BallMoves, Launch, Break, KnockOut, Reach"), std::string::npos)
        << error;
}

TEST_F(HintData, AStepAboutACrateOrAnEnemyOrAPlaceWithoutOneIsNamedWhenTheLevelWakes) {
    const struct {
        std::string Steps, Named;
    } cases[] = {
        {R"([{"Text": "a", "Until": "Walk"}, {"Text": "b", "Until": "Break"}])",
         "step 2: Break needs a Target with a DestructibleBlockView"},
        {R"([{"Text": "a", "Until": "KnockOut", "Target": {"ref": "crate"}}])",
         "step 1: KnockOut needs a Target with an EnemyView"},
        {R"([{"Text": "a", "Until": "Reach", "Amount": 1}])", "step 1: Reach needs a Target"},
    };
    for (const auto& c : cases) {
        engine::core::LogCapture log;
        EXPECT_EQ(Load(c.Steps), "") << c.Steps;
        bool named = false;
        for (const std::string& e : log.Texts(engine::core::LogLevel::Error))
            named = named || (e.find("[TutorialHints] object \"Canvas\"") != std::string::npos &&
                              e.find(c.Named) != std::string::npos);
        EXPECT_TRUE(named) << c.Steps;
        auto op = scenes.UnloadSceneAsync("Hints");
        for (int i = 0; i < 100 && !op->IsDone(); ++i)
            scenes.EndOfFrame();
    }
}

}  // namespace
