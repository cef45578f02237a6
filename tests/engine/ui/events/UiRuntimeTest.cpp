/*
 * Runs UiRuntime over a 400 x 300 canvas scene: pointer and navigation events go in through
 * Events, which drives the controls and their fades, and Draw appends the canvas quads to a render
 * frame. The tests read the results back from the controls, the selection and the frame's overlay.
 * The last test stands apart from that scene and loads UI settings from JSON written to a scratch
 * folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/input/Input.h"
#include "engine/scene/Template.h"
#include "engine/ui/canvas/UiSettings.h"
#include "engine/ui/events/Selectable.h"
#include "engine/ui/events/UiEventTypes.h"
#include "engine/ui/events/UiRuntime.h"
#include "tests/engine/ui/events/UiTestScene.h"
#include "tests/support/ScratchDir.h"

namespace engine::ui::events {
namespace {

using core::Color;
using testing::UiTestScene;

class UiRuntimeTest : public ::testing::Test, public UiTestScene {
protected:
    UiRuntime ui{std::string(BALLAST_SOURCE_DIR) + "/assets"};
    // The scaled delta is fixed at 0 while dt goes in as the unscaled one, so a fade can advance
    // only on real time. The clock moves before it is passed, so a call with dt 0 repeats the
    // previous time.
    void Events(const std::vector<input::PointerEvent>& pointers, float dt = 0.1f) {
        ui.Events(manager, SCREEN, pointers, {}, 0.0f, dt, time += dt);
    }
};

TEST_F(UiRuntimeTest, CanvasQuadsGoOnTopOfTheOverlayAlreadyInTheFrame) {
    Element("Panel", {0, 0}, {100, 50}).GetComponent<canvas::Image>()->SetColor({0, 1, 0, 1});
    render::RenderFrame frame;
    frame.Overlay.push_back(
        render::ScreenQuad{render::Rect{0, 0, 5, 5}, {1, 0, 0, 1}, nullptr, {}});
    ui.Draw(manager, SCREEN, frame);
    ASSERT_EQ(frame.Overlay.size(), 2u);
    EXPECT_EQ(frame.Overlay[0].Color, Color(1, 0, 0, 1));
    EXPECT_EQ(frame.Overlay[1].Color, Color(0, 1, 0, 1));
    // The panel is 100 wide and centred on a 400 wide screen, so its left edge is 200 - 50 = 150.
    EXPECT_FLOAT_EQ(frame.Overlay[1].Pixels.X, 150.0f);
    ui.Draw(manager, SCREEN, frame);  // the context keeps nothing from the previous frame
    // One quad was there already and each Draw adds one, giving 3; a panel quad carried over would
    // make it 4.
    EXPECT_EQ(frame.Overlay.size(), 3u);
}

TEST_F(UiRuntimeTest, EventsReachControlsAndFadesRunOnRealTimeWithTheGamePaused) {
    auto& button = Element("Button", {0, 0}, {100, 50}).AddComponent<Selectable>();
    ColorBlock colors;
    colors.PressedColor = {0, 0, 0, 1};
    colors.FadeDuration = 0.2f;
    button.SetColors(colors);
    // A zero step starts the press without using up fade time, so the next call's 0.1 s is half of
    // the 0.2 s fade: red goes from 1 to 0.5 on its way to 0.
    Events({{0, input::PointerPhase::Down, At(0, 0), {}}}, 0.0f);
    EXPECT_EQ(button.CurrentSelectionState(), SelectionState::Pressed);
    Events({}, 0.1f);  // scaled delta 0: a paused game
    EXPECT_NEAR(button.TargetGraphic()->CurrentTint().r, 0.5f, 1e-4f);

    // Without an event system the canvases are still laid out for the screen.
    events->SetEnabled(false);
    auto& late = Element("Late", {10, 0}, {20, 20});
    Events({{0, input::PointerPhase::Up, At(0, 0), {}}});
    EXPECT_EQ(button.CurrentSelectionState(), SelectionState::Pressed);  // nobody delivered the up
    // Centre 200 + 10, less half the width of 20, gives 200.
    EXPECT_FLOAT_EQ(late.GetComponent<canvas::RectTransform>()->WorldBounds().X, 200.0f);
}

TEST_F(UiRuntimeTest, KeysAndPadButtonsMoveTheSelectionAndSubmitThroughTheInputModule) {
    // Two buttons in a column; arrows and the pad's d-pad move between them.
    struct Submits : scene::Component, ISubmitHandler {
        int Count = 0;
        void OnSubmit(BaseEventData&) override { ++Count; }
    };
    auto& top = Element("Top", {0, 50}, {100, 40}).AddComponent<Selectable>();
    auto& bottomObject = Element("Bottom", {0, -50}, {100, 40});
    auto& bottom = bottomObject.AddComponent<Selectable>();
    auto& submits = bottomObject.AddComponent<Submits>();
    events->SetFirstSelected(&top.GetGameObject());
    input::Input in;
    // One frame of input: the platform events are fed after BeginFrame and before the pointer and
    // navigation lists are read, since those lists carry them to the UI.
    auto frame = [&](std::vector<platform::window::PlatformEvent> platform) {
        in.BeginFrame();
        for (const auto& e : platform)
            in.Feed(e);
        ui.Events(manager, SCREEN, in.PointerEvents(), in.NavigationEvents(), 0.016f, 0.016f,
                  time += 0.016f);
    };
    using platform::window::Key;
    using platform::window::PadButton;
    using platform::window::PlatformEventKind;
    auto key = [](Key k) {
        platform::window::PlatformEvent e;
        e.Kind = PlatformEventKind::KeyDown;
        e.KeyCode = k;
        return e;
    };
    auto pad = [](PadButton b) {
        platform::window::PlatformEvent e;
        e.Kind = PlatformEventKind::PadButtonDown;
        e.Pad = b;
        return e;
    };
    frame({key(Key::Down)});  // nothing selected yet: the first selected object takes it
    EXPECT_EQ(events->CurrentSelectedGameObject(), &top.GetGameObject());
    frame({key(Key::Down)});
    EXPECT_EQ(events->CurrentSelectedGameObject(), &bottom.GetGameObject());
    // Both presses fall in one frame and each counts as a submit, so they are not merged; the
    // handler sits on the bottom button, which is selected.
    frame({key(Key::Enter), pad(PadButton::A)});
    EXPECT_EQ(submits.Count, 2);
    frame({pad(PadButton::DPadUp)});
    EXPECT_EQ(events->CurrentSelectedGameObject(), &top.GetGameObject());
    EXPECT_EQ(top.CurrentSelectionState(), SelectionState::Selected);
    EXPECT_EQ(bottom.CurrentSelectionState(), SelectionState::Normal);
}

TEST(UiSettingsTest, TheFontPathIsTakenAsIsWhenAbsoluteAndUnderTheAssetsOtherwiseAndMayNotBeEmpty) {
    assets::TypeRegistry registry;
    RegisterUiTypes(registry);
    const auto dir = std::filesystem::path(tests::support::TestScratchPath()) / "ui_settings";
    std::filesystem::create_directories(dir / "settings");
    // Rewrites the one settings file and opens a new database each time, so an asset loaded by an
    // earlier call cannot be returned. The temporary stream closes at the end of its statement,
    // which writes the text out before the load.
    auto load = [&](const std::string& json) {
        std::ofstream(dir / "settings" / "UiSettings.json") << json;
        assets::AssetDatabase db(dir, registry);
        return db.Load<canvas::UiSettings>(canvas::UiSettings::ASSET_PATH);
    };
    EXPECT_EQ(load(R"({"type": "UiSettings", "_fontPath": "/fonts/A.ttf"})")->ResolvedFontPath(dir),
              "/fonts/A.ttf");
    EXPECT_EQ(load(R"({"type": "UiSettings", "_fontPath": "fonts/B.ttf"})")->ResolvedFontPath(dir),
              (dir / "fonts/B.ttf").string());
    EXPECT_EQ(load(R"({"type": "UiSettings"})")->FontPath(), canvas::DEFAULT_FONT_PATH);
    try {
        load(R"({"type": "UiSettings", "_fontPath": ""})");
        ADD_FAILURE() << "an empty font path loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("_fontPath is empty"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine::ui::events
