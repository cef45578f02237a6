// The main menu scene as the project composes it from its scene file: its buttons click through
// the run's audio service like the level's, and the devices' back button (Escape, the pad's B)
// answers the question pop-up with "no" once it takes answers.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/input/NavigationEvent.h"
#include "engine/signals/SignalBus.h"
#include "game/input/MenuButtons.h"
#include "game/screens/menus/MenuViews.h"
#include "game/screens/menus/UiExtensions.h"
#include "tests/game/composition/project/ProjectFixture.h"
#include "ui/controls/CustomButton.h"
#include "ui/framework/IWindowsController.h"
#include "utils/audio/IMiboAudioSettings.h"

namespace game::composition::project::testing {
namespace {

using engine::input::NavigationEvent;
using engine::input::NavigationKind;

class MenuScene : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectPlatform platform = Platform();
        platform.Quit = [this] { ++quits; };
        project = std::make_unique<ProjectContext>(platform);
        project->Start();
        Load("MainMenu");
        auto* object = scenes.FindContext("[MENU CONTEXT]");
        ASSERT_TRUE(object);
        ASSERT_TRUE(object->Run());
        menu = project->CurrentSceneContext();
        ASSERT_TRUE(menu);
        Played();  // nothing before the moment under test
    }
    template <class T>
    T& Resolve() {
        return *menu->GetContainer().Resolve<T>();
    }
    /// The clip files the effects channel was asked to play since the last call.
    std::vector<std::string> Played() {
        std::vector<std::string> paths;
        auto* fx = scenes.Find("UiAndFx");
        if (auto* source = fx ? fx->GetComponent<engine::audio::AudioSource>() : nullptr)
            for (const auto& shot : source->TakeOneShots())
                paths.push_back(shot.Clip.Path());
        return paths;
    }
    void Seconds(float seconds) {
        const float dt = 1.0f / 60.0f;
        for (float t = 0.0f; t < seconds; t += dt)
            tweens.Update(dt, dt);
    }
    void Back() {
        Resolve<input::MenuButtons>().Dispatch({NavigationEvent{NavigationKind::Cancel, {}}});
    }
    std::vector<std::string> OpenWindows() {
        std::vector<std::string> names;
        for (const auto& w : Resolve<ui::framework::IWindowsController>().Windows())
            names.push_back(w->Name());
        return names;
    }

    engine::di::Context* menu = nullptr;
    int quits = 0;
};

TEST_F(MenuScene, BothButtonsClickOnTheEffectsChannelAndAreSilentWithEffectsOff) {
    auto& view = Resolve<screens::menus::MainMenuView>();
    ASSERT_TRUE(view.ExitButton());
    ASSERT_TRUE(view.PlayGameButton());
    view.ExitButton()->Press();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(Played(), std::vector<std::string>{"sounds/ui/click.wav"}) << "Exit";
    view.PlayGameButton()->Press();  // starts Level_1's load, which no frame runs here
    EXPECT_EQ(Played(), std::vector<std::string>{"sounds/ui/click.wav"}) << "PlayGame";

    Project().Resolve<utils::audio::IMiboAudioSettings>()->SetSoundFxEnabled(false);
    view.ExitButton()->Press();
    EXPECT_TRUE(Played().empty());
}

TEST_F(MenuScene, TheBackButtonAnswersNoOnceThePopUpTakesAnswers) {
    std::vector<bool> answers;
    auto bus = Project().Resolve<engine::signals::SignalBus>();
    screens::menus::UiExtensions::OpenQuestionPopUp(*bus, "Quit?",
                                                    [&answers](bool v) { answers.push_back(v); });
    ASSERT_EQ(OpenWindows(), (std::vector<std::string>{"ConsentPopUp", "MainMenu"}));

    Seconds(0.1f);
    Back();  // still fading in: taken, not answered
    Seconds(0.3f);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(OpenWindows().front(), "ConsentPopUp");

    Seconds(0.3f);
    Back();
    EXPECT_TRUE(answers.empty()) << "the answer waits for the fade out";
    Seconds(0.3f);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(OpenWindows(), std::vector<std::string>{"MainMenu"});
    EXPECT_FALSE(Resolve<screens::menus::ConsentPopUpTarget>().GetGameObject().ActiveSelf());

    // The main menu under it refuses back, so a further press changes nothing.
    Back();
    Seconds(0.3f);
    EXPECT_EQ(OpenWindows(), std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
}  // namespace game::composition::project::testing
