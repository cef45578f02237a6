// The question pop-up on its template and the Local stack: the opener hands over the
// question before the window shows, the fade-in blocks touches and then selects "No", an
// answer fades out, reaches the action and closes the window, and back requests are refused
// until the first answer.
#include <gtest/gtest.h>

#include <optional>

#include "game/screens/menus/UiExtensions.h"
#include "tests/game/screens/menus/MenuFixture.h"
#include "ui/framework/SignalExtensions.h"

namespace game::screens::menus::testing {
namespace {

using ui::framework::EWindowLayer;
using ui::framework::SignalExtensions;

// Asks questions over an open main menu and steps the tweens by hand to look at the pop-up in the
// middle of a fade and after it. Ask sends the question over the bus with an action that appends
// to the answers list; the helpers read the view's state and the event system's selection. Time
// moves only through Seconds, which rounds to whole frames of 1/60 s, so a tap has no later effect
// until a test advances the frames.
class QuestionPopUp : public MenuFixture {
protected:
    void SetUp() override {
        Compose();
        SignalExtensions::OpenWindow<MainMenuWindow>(*bus, EWindowLayer::Local);
    }
    void Ask(const std::string& title) {
        UiExtensions::OpenQuestionPopUp(*bus, title, [this](bool v) { answers.push_back(v); });
    }
    ConsentPopUpTarget& PopUp() { return Resolve<ConsentPopUpTarget>(); }
    bool Shown() { return PopUp().GetGameObject().ActiveSelf(); }
    float Alpha() { return PopUp().Group()->Alpha(); }
    bool Blocking() { return PopUp().BlockMouse()->ActiveSelf(); }
    engine::scene::GameObject* Selected() { return events->CurrentSelectedGameObject(); }

    // One entry for each call of the action, so an answer delivered twice would show as two
    // entries.
    std::vector<bool> answers;
};

TEST_F(QuestionPopUp, OpensWithItsQuestionBlocksTouchesWhileFadingThenSelectsNo) {
    Ask("Reset progress?");
    ASSERT_TRUE(Shown());
    EXPECT_EQ(PopUp().TitleText()->GetText(), "Reset progress?");
    EXPECT_TRUE(Blocking());
    EXPECT_EQ(Selected(), nullptr) << "the selection is cleared when the pop-up shows";
    // A pop-up leaves the menu under it visible.
    EXPECT_TRUE(Resolve<MainMenuView>().GetGameObject().ActiveSelf());

    // Six frames: far enough for the fade to have begun, too early for it to be over.
    Seconds(0.1f);
    EXPECT_GT(Alpha(), 0.0f);
    EXPECT_LT(Alpha(), 1.0f);
    TapOn(*PopUp().YesButton());
    // Eighteen frames are more than the fifteen within which an accepted answer arrives in the
    // tests below, so a tap that got through would show up here.
    Seconds(0.3f);
    EXPECT_TRUE(answers.empty()) << "the blocker took the early tap";
    EXPECT_TRUE(Shown());

    // Nine more frames make 33 in all, about 0.55 s, by which time the fade-in has ended.
    Seconds(0.15f);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_FALSE(Blocking());
    EXPECT_EQ(Selected(), &PopUp().NoButton()->GetGameObject());
    EXPECT_TRUE(calls.empty()) << "the pop-up loads nothing";
}

TEST_F(QuestionPopUp, BackIsRefusedUntilTheFirstAnswer) {
    Ask("Quit?");
    // 36 frames, past the end of the fade-in, so the blocker is gone and the next tap can reach a
    // button.
    Seconds(0.6f);
    auto& controller = Resolve<ConsentPopUpViewController>();
    EXPECT_FALSE(controller.HasBack());
    SignalExtensions::BackWindow(*bus, EWindowLayer::Local);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(answers.empty());

    TapOn(*PopUp().NoButton());
    Seconds(0.25f);
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_TRUE(controller.HasBack());
    EXPECT_FALSE(Shown());
    // The menu under it is still open, and still refuses back.
    EXPECT_EQ(OpenWindows(), (std::vector<std::string>{"MainMenu"}));
}

struct AnswerCase {
    const char* button;
    bool answer;
};

class QuestionAnswers : public QuestionPopUp, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(QuestionAnswers, AnAnswerFadesOutThenReachesTheActionAndClosesThePopUp) {
    Ask("Sure?");
    Seconds(0.6f);
    // Compared as a string, since comparing the two character pointers would test addresses and
    // not text.
    const bool yes = std::string(GetParam().button) == "Yes";
    TapOn(yes ? *PopUp().YesButton() : *PopUp().NoButton());
    EXPECT_TRUE(Blocking());
    EXPECT_EQ(Selected(), nullptr);
    Seconds(0.1f);
    EXPECT_TRUE(answers.empty()) << "the answer waits for the fade";
    EXPECT_TRUE(Shown());
    // With the six frames before, this makes fifteen, or 0.25 s, from the tap to the answer.
    Seconds(0.15f);
    EXPECT_EQ(answers, (std::vector<bool>{GetParam().answer}));
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(Shown());
}

INSTANTIATE_TEST_SUITE_P(Buttons, QuestionAnswers,
                         ::testing::Values(AnswerCase{"Yes", true}, AnswerCase{"No", false}));

TEST_F(QuestionPopUp, ASecondQuestionGetsItsOwnTitleAndAction) {
    Ask("First?");
    Seconds(0.6f);
    TapOn(*PopUp().YesButton());
    Seconds(0.3f);

    // Empty until the action runs, so "not called" can be told from the answer "No", which is
    // false.
    std::optional<bool> second;
    UiExtensions::OpenQuestionPopUp(*bus, "Second?", [&second](bool v) { second = v; });
    ASSERT_TRUE(Shown());
    EXPECT_EQ(PopUp().TitleText()->GetText(), "Second?");
    EXPECT_TRUE(Blocking());
    Seconds(0.6f);
    TapOn(*PopUp().NoButton());
    Seconds(0.3f);
    // Still the single true from the first question: the second one replaced the action as well as
    // the title.
    EXPECT_EQ(answers, (std::vector<bool>{true})) << "the first action is not called again";
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(*second);
}

TEST_F(QuestionPopUp, AQuestionWithoutActionStillCloses) {
    // The empty braces pass no action; the answer must still run through the fade, close the
    // window and allow back again.
    UiExtensions::OpenQuestionPopUp(*bus, "Nothing to do?", {});
    Seconds(0.6f);
    TapOn(*PopUp().YesButton());
    Seconds(0.3f);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(Resolve<ConsentPopUpViewController>().HasBack());
}

}  // namespace
}  // namespace game::screens::menus::testing
