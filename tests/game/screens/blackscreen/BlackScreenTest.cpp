// The black screen as the project composition puts it together: its window on the Project
// stack, its view made from the real UI template under the project canvas, and fades driven
// by the tween manager frame by frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/di/Context.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/GraphicRaycaster.h"
#include "engine/ui/canvas/UiCanvasTypes.h"
#include "game/screens/blackscreen/BlackScreenWindow.h"
#include "ui/framework/IWindowsController.h"
#include "ui/framework/SignalExtensions.h"
#include "ui/install/PaneloInstaller.h"
#include "ui/install/UiBindExtensions.h"

namespace game::screens::blackscreen {
namespace {

using engine::core::Color;
using ui::framework::EWindowLayer;
using Strings = std::vector<std::string>;

class BlackScreen : public ::testing::Test {
protected:
    BlackScreen()
        : assets(std::string(BALLAST_SOURCE_DIR) + "/assets", registry), scenes(assets, registry) {
        engine::scene::RegisterSceneTypes(registry);
        engine::scene::AddSceneLoaders(assets);
        engine::ui::canvas::RegisterUiCanvasTypes(registry);
        RegisterBlackScreenTypes(registry);
        blackScreenTemplate = assets.Load<engine::scene::Template>("ui/BlackScreen.json");

        project.AddInstaller([this](engine::di::Container& c) {
            c.Bind<engine::signals::SignalBus>().FromInstance(bus);
            c.Bind<engine::scene::SceneManager>().FromInstance(scenes);
            c.Bind<engine::tween::TweenManager>().FromInstance(tweens);
            c.DeclareSignal<SignalBlackScreen>();
            c.BindInterfacesAndSelfTo<BlackScreenWindow>().AsSingle();
            ui::framework::UiBindExtensions::BindUiView<BlackScreenViewController, BlackScreenView>(
                c, blackScreenTemplate, canvas.GetTransform().SelfRef<engine::scene::Transform>());
        });
        project.AddInstaller(
            std::make_shared<ui::framework::PaneloInstaller>(EWindowLayer::Project));
        project.Run();
        bus->Subscribe<ui::framework::SignalCloseWindow>(
               EWindowLayer::Project,
               [this](const ui::framework::SignalCloseWindow& s) {
                   journal.push_back("closed " + s.Window->Name());
               })
            .AddTo(subscriptions);
        view = project.GetContainer().Resolve<BlackScreenView>().get();
    }

    /// One frame of `unscaled` seconds; the scaled delta is 0 (a paused game).
    void Frame(float unscaled = 0.1f) {
        tweens->Update(0.0f, unscaled);
        scenes.EndOfFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    void Open() {
        ui::framework::SignalExtensions::OpenWindow<BlackScreenWindow>(*bus, EWindowLayer::Project);
    }
    void Fire(bool isShow, float duration, Color color = Color::Clear()) {
        bus->Fire(SignalBlackScreen{
            isShow, [this, isShow] { journal.push_back(isShow ? "shown" : "hidden"); }, duration,
            color});
    }
    engine::ui::canvas::Image& Image() { return *view->GetImage().Get(); }
    std::size_t OpenWindows() {
        return project.GetContainer()
            .Resolve<ui::framework::IWindowsController>()
            ->Windows()
            .size();
    }

    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager scenes;
    engine::scene::Scene& projectScene = scenes.CreateScene("Project");
    engine::scene::GameObject& canvas = projectScene.CreateGameObject("Canvas");
    std::shared_ptr<engine::signals::SignalBus> bus =
        std::make_shared<engine::signals::SignalBus>();
    std::shared_ptr<engine::tween::TweenManager> tweens =
        std::make_shared<engine::tween::TweenManager>();
    std::shared_ptr<const engine::scene::Template> blackScreenTemplate;
    engine::di::Context project{"project"};
    engine::rx::CompositeDisposable subscriptions;
    BlackScreenView* view = nullptr;
    Strings journal;
};

TEST_F(BlackScreen, TheTemplateIsAFullScreenImageOverEveryOtherCanvasThatCatchesTouches) {
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GetImage());
    auto& root = view->GetGameObject();
    EXPECT_EQ(&Image().GetGameObject(), &root);
    EXPECT_EQ(Image().Color(), Color(0, 0, 0, 0));  // black, and invisible until faded in
    EXPECT_TRUE(Image().RaycastTarget());
    auto* ownCanvas = root.GetComponent<engine::ui::canvas::Canvas>();
    ASSERT_NE(ownCanvas, nullptr);
    EXPECT_TRUE(ownCanvas->OverrideSorting());
    EXPECT_GE(ownCanvas->SortingOrder(), 1000);
    EXPECT_NE(root.GetComponent<engine::ui::canvas::GraphicRaycaster>(), nullptr);
    // Made under the project canvas, hidden until the window opens.
    EXPECT_EQ(root.GetTransform().Parent(), &canvas.GetTransform());
    EXPECT_FALSE(root.ActiveSelf());
}

TEST_F(BlackScreen, FadesInOverTheGivenRealTimeAndThenReportsWithTheWindowStillOpen) {
    Open();
    EXPECT_TRUE(view->GetGameObject().ActiveSelf());
    Image().SetColor(Color(0, 0, 0, 0.7f));  // whatever alpha it had, showing starts from 0
    Fire(true, 1.0f);
    EXPECT_FLOAT_EQ(Image().Color().a, 0.0f);
    Frames(5);  // 0.5 s of real time while the game's time stands still
    EXPECT_NEAR(Image().Color().a, 0.5f, 1e-4f);
    EXPECT_TRUE(journal.empty());
    Frames(5);
    EXPECT_EQ(journal, Strings{"shown"});
    EXPECT_FLOAT_EQ(Image().Color().a, 1.0f);
    EXPECT_EQ(Image().Color().WithAlpha(0), Color(0, 0, 0, 0));  // no colour asked: still black
    EXPECT_EQ(OpenWindows(), 1u);
    Frames(3);
    EXPECT_EQ(journal, Strings{"shown"});  // once
}

TEST_F(BlackScreen, FadingOutClosesTheWindowThenRunsTheCompletion) {
    Open();
    Fire(true, 1.0f);
    Frames(10);
    journal.clear();

    Image().SetColor(Color(0, 0, 0, 0.2f));
    Fire(false, 1.0f);
    EXPECT_FLOAT_EQ(Image().Color().a, 1.0f);  // hiding starts from fully covered
    Frames(5);
    EXPECT_NEAR(Image().Color().a, 0.5f, 1e-4f);
    EXPECT_EQ(OpenWindows(), 1u);
    Frames(5);
    EXPECT_EQ(journal, (Strings{"closed BlackScreen", "hidden"}));
    EXPECT_EQ(OpenWindows(), 0u);
    EXPECT_FALSE(view->GetGameObject().ActiveSelf());
    EXPECT_EQ(Image().Color(), Color(0, 0, 0, 0));  // the template's colour is back
}

struct FadeCase {
    const char* Name;
    bool IsShow;
    float Duration;
    Color ChangeColor;
    int FramesToFinish;  // frames of 0.05 s
    Color ColourAfter;
};

class BlackScreenFades : public BlackScreen, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(BlackScreenFades, TakeTheirLengthAndColourFromTheSignal) {
    const FadeCase& c = GetParam();
    Open();
    bus->Fire(SignalBlackScreen{c.IsShow, [this] { journal.push_back("done"); }, c.Duration,
                                c.ChangeColor});
    for (int i = 1; i < c.FramesToFinish; ++i)
        Frame(0.05f);
    EXPECT_TRUE(journal.empty()) << "finished early";
    Frame(0.05f);
    // A hide closes the window first.
    EXPECT_EQ(journal, (c.IsShow ? Strings{"done"} : Strings{"closed BlackScreen", "done"}));
    EXPECT_EQ(Image().Color(), c.ColourAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, BlackScreenFades,
    ::testing::Values(
        // A zero duration means 0.2 s.
        FadeCase{"ZeroDurationShow", true, 0.0f, Color::Clear(), 4, Color(0, 0, 0, 1)},
        FadeCase{"ShowInHalfASecond", true, 0.5f, Color::Clear(), 10, Color(0, 0, 0, 1)},
        // A show with a colour paints the image with it (its alpha is faded in from 0).
        FadeCase{"ShowInRed", true, 0.2f, Color(1, 0, 0, 0.3f), 4, Color(1, 0, 0, 1)},
        // A hide never applies its colour and ends with the template's colour.
        FadeCase{"HideIgnoresItsColour", false, 0.2f, Color(1, 0, 0, 1), 4, Color(0, 0, 0, 0)}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BlackScreen, AColouredCoverIsUndoneByTheNextFadeOutAndTheNextCoverIsBlackAgain) {
    Open();
    Fire(true, 0.1f, Color(0, 0, 1, 1));
    Frame();
    EXPECT_EQ(Image().Color(), Color(0, 0, 1, 1));
    Fire(false, 0.1f);
    Frame();
    Open();
    Fire(true, 0.1f);
    Frame();
    EXPECT_EQ(Image().Color(), Color(0, 0, 0, 1));
}

TEST_F(BlackScreen, ASignalDuringAFadeFinishesThatFadeFirstSoEveryCompletionRuns) {
    // A new load that starts while the last one still fades out opens the window again: the
    // fade out ends at once (closing its own opening), the new cover then runs as usual.
    Open();
    Fire(true, 0.1f);
    Frame();
    Fire(false, 1.0f);
    Frame();
    Open();
    EXPECT_EQ(OpenWindows(), 2u);
    journal.clear();
    Fire(true, 1.0f);
    EXPECT_EQ(journal, (Strings{"closed BlackScreen", "hidden"}));
    EXPECT_EQ(OpenWindows(), 1u);
    EXPECT_TRUE(view->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(Image().Color().a, 0.0f);
    Frames(10);
    EXPECT_EQ(journal, (Strings{"closed BlackScreen", "hidden", "shown"}));
}

TEST_F(BlackScreen, ADisposedControllerNoLongerListens) {
    Open();
    project.Dispose();
    EXPECT_FALSE(bus->IsDeclared<SignalBlackScreen>());
    bus->DeclareSignal<SignalBlackScreen>();
    Fire(true, 0.1f);
    Frames(3);
    EXPECT_TRUE(journal.empty());
}

TEST(BlackScreenViewErrors, AViewWithoutImageLogsAndCompletesAndOneWithoutTweensThrows) {
    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets(std::string(BALLAST_SOURCE_DIR) + "/assets", registry);
    engine::scene::SceneManager scenes(assets, registry);
    auto& object = scenes.CreateScene("Project").CreateGameObject("Broken");
    auto& view = object.AddComponent<BlackScreenView>();
    int completions = 0;
    EXPECT_THROW(view.Show([&] { ++completions; }, true, 1.0f, Color::Clear()), std::logic_error);

    engine::tween::TweenManager tweens;
    view.UseTweens(tweens);
    engine::core::LogCapture log;
    view.Show([&] { ++completions; }, true, 1.0f, Color::Clear());
    EXPECT_EQ(completions, 1);  // a scene change waiting for it goes on
    EXPECT_TRUE(log.Contains(engine::core::LogLevel::Error,
                             "[BlackScreenView] The view on 'Broken' has no image to fade"));
}

}  // namespace
}  // namespace game::screens::blackscreen
