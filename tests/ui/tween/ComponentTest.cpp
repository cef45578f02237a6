// The two preset components: TweenAnim playing on enable and stopping on disable,
// TweenAnimBase playing by index, and both as UI template files place them.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Template.h"
#include "tests/ui/tween/TweenFixture.h"
#include "ui/tween/TweenAnim.h"
#include "ui/tween/TweenAnimBase.h"

namespace ui::tween::testing {
namespace {

using engine::scene::GameObject;

// Looks at direct children only and returns the first with the name. A missing child throws with
// its name, so callers can use the reference without a null check.
GameObject& Child(GameObject& parent, const std::string& name) {
    for (auto* t : parent.GetTransform().Children())
        if (t->GetGameObject().Name() == name)
            return t->GetGameObject();
    throw std::runtime_error("no child " + name);
}

class Components : public TweenFixture {
protected:
    /// An inactive object with a TweenAnim moving it along x to 1 in 1 s.
    TweenAnim& MakeAnim(GameObject& o, bool completeIfKilled) {
        // The object is switched off before the component is added, so the component cannot be
        // enabled while its preset list is still empty. The test switches the object on once
        // everything is in place.
        o.SetActive(false);
        auto& anim = o.AddComponent<TweenAnim>();
        anim.isCompleteIfKillTween = completeIfKilled;
        anim.animation.tweenerPresets.push_back(Move(o, Anchor::Append, 1.0f));
        return anim;
    }
};

TEST_F(Components, TweenAnimPlaysWhenEnabledAndStopsWhenDisabled) {
    struct Case {
        bool completeIfKilled;
        bool byComponent;  // disable the component rather than its object
        float xAfterDisable;
    };
    // The rows are every pairing of the two flags. The disable comes half-way through a move from
    // 0 to 1: completing jumps to 1, keeping stays at 0.5, and it makes no difference whether the
    // component or its object is switched off.
    const Case cases[] = {
        {false, false, 0.5f}, {true, false, 1.0f}, {false, true, 0.5f}, {true, true, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.completeIfKilled ? "complete" : "keep") +
                     (c.byComponent ? ", component" : ", object"));
        auto& o = Element("Mover");
        auto& anim = MakeAnim(o, c.completeIfKilled);
        // The tweens arrive while the object is still inactive, and this alone must not start the
        // animation: half a second later x is still 0.
        anim.UseTweens(tweens);
        Advance(0.5f);
        EXPECT_FLOAT_EQ(X(o), 0.0f) << "plays only once enabled";
        o.SetActive(true);
        EXPECT_TRUE(anim.CurrentTween().IsActive());
        Advance(0.5f);
        ASSERT_NEAR(X(o), 0.5f, 1e-3f);
        if (c.byComponent)
            anim.SetEnabled(false);
        else
            o.SetActive(false);
        EXPECT_NEAR(X(o), c.xAfterDisable, 1e-3f);
        EXPECT_FALSE(anim.CurrentTween().IsActive());
        EXPECT_FALSE(anim.animation.isPlaying());
        Advance(0.5f);
        EXPECT_NEAR(X(o), c.xAfterDisable, 1e-3f) << "nothing moves once stopped";
    }
}

TEST_F(Components, TweenAnimReplaysFromWhereItIsOnEachEnable) {
    auto& o = Element("Mover");
    auto& anim = MakeAnim(o, false);
    // A relative move adds its end value to the current position, so the first run goes from 0 to
    // 1 and the second from 1 to 2. With an absolute end value the second run would have nowhere
    // to go and x would stay at 1.
    anim.animation.tweenerPresets[0].relative = true;
    anim.UseTweens(tweens);
    o.SetActive(true);
    Advance(1.0f);
    o.SetActive(false);
    o.SetActive(true);
    Advance(1.0f);
    EXPECT_NEAR(X(o), 2.0f, 1e-3f);
}

TEST_F(Components, TweenAnimEnabledBeforeItHasTweensPlaysOnceItGetsThem) {
    auto& o = Element("Mover");
    auto& anim = MakeAnim(o, false);
    o.SetActive(true);
    Advance(0.5f);
    EXPECT_FLOAT_EQ(X(o), 0.0f);
    // The component is already enabled, so the hand-over itself starts the animation. The half
    // second that passed before does not count: x is 0.5 after another half second, not 1.
    ProvideTweens(o, tweens);
    Advance(0.5f);
    EXPECT_NEAR(X(o), 0.5f, 1e-3f);
    ProvideTweens(o, tweens);  // a second hand-over does not start it again
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    EXPECT_TRUE(anim.animation.isPlaying());
}

class AnimBase : public TweenFixture {
protected:
    // o is declared before anim and must stay so, because anim is initialised from it. Animation 0
    // moves x to 1 and animation 1 moves it to -1, each in one second, so x tells which of them
    // ran.
    AnimBase() : o(Element("Badge")), anim(o.AddComponent<TweenAnimBase>()) {
        for (float end : {1.0f, -1.0f}) {
            TweenAnimation a;
            a.tweenerPresets.push_back(Move(o, Anchor::Append, 1.0f));
            a.tweenerPresets[0].endValue = end;
            anim.animations.push_back(a);
        }
    }
    GameObject& o;
    TweenAnimBase& anim;
};

TEST_F(AnimBase, PlayingAnotherIndexStopsTheCurrentOne) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        // The first pass ends at x = -1, so the second needs the object put back at 0.
        o.GetTransform().SetLocalPosition({});
        anim.isCompleteIfKillTween = complete;
        anim.UseTweens(tweens);
        anim.PlayTween(0);
        Advance(0.5f);
        // Animation 0 is half-way, at x = 0.5. Starting another index first kills it, which leaves
        // x at 0.5 or, with the complete flag, takes it to 1.
        anim.PlayTween(1);
        EXPECT_FALSE(anim.animations[0].isPlaying());
        const float from = complete ? 1.0f : 0.5f;
        EXPECT_NEAR(X(o), from, 1e-3f);
        Advance(0.5f);
        // Half-way from the point of the switch to -1: (0.5 - 1) / 2 = -0.25 when kept, (1 - 1) /
        // 2 = 0 when completed.
        EXPECT_NEAR(X(o), (from + -1.0f) / 2, 1e-3f) << "the second starts where the first left";
        Advance(0.5f);
        EXPECT_NEAR(X(o), -1.0f, 1e-3f);
    }
}

TEST_F(AnimBase, PlayingTheSameIndexAgainRestartsItFromWhereItIs) {
    anim.UseTweens(tweens);
    anim.PlayTween(0);
    Advance(0.5f);
    // Capturing starts just before the second call, so what is logged can come only from the
    // restart. A record that still counted as playing would warn there.
    engine::core::LogCapture log;
    anim.PlayTween(0);
    EXPECT_TRUE(log.Entries().empty()) << "the killed run no longer counts as playing";
    EXPECT_TRUE(anim.animations[0].isPlaying());
    Advance(0.5f);
    // The restart sets out from 0.5 with a full second to reach 1, so half a second brings it to
    // 0.75. Had the first run simply gone on, x would be 1 by now.
    EXPECT_NEAR(X(o), 0.75f, 1e-3f);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(AnimBase, BadIndicesAndAMissingManagerThrowAndKeepTheCurrentTween) {
    // No tweens have been handed over yet, so even a valid index throws.
    EXPECT_THROW(anim.PlayTween(0), std::logic_error);
    anim.UseTweens(tweens);
    anim.PlayTween(0);
    // Index 2 is the first past the end of the two animations, and -1 is just below the start.
    for (int index : {-1, 2, 100}) {
        SCOPED_TRACE(index);
        try {
            anim.PlayTween(index);
            // ADD_FAILURE records the failure without leaving the test, so the remaining indices
            // are still tried.
            ADD_FAILURE() << "no error";
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "[TweenAnimBase] index " + std::to_string(index) +
                                                 " is out of range: 'Badge' has 2 animations");
        }
    }
    // The index is refused before the running tween is touched: animation 0 survives three bad
    // calls and still arrives at 1.
    EXPECT_TRUE(anim.currentTween().IsActive());
    Advance(1.0f);
    EXPECT_NEAR(X(o), 1.0f, 1e-3f);
}

TEST_F(AnimBase, DestroyingTheComponentStopsWhatItPlayed) {
    anim.UseTweens(tweens);
    anim.PlayTween(0);
    Advance(0.5f);
    engine::scene::Destroy(anim);
    manager.EndOfFrame();
    // Once the destruction has gone through at the end of the frame, the tween is gone too, and x
    // keeps the 0.5 it had reached.
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    Advance(0.5f);
    EXPECT_NEAR(X(o), 0.5f, 1e-3f);
}

class TemplateFiles : public TweenFixture {};

TEST_F(TemplateFiles, APopupTemplatePlaysItsPresetsOnItsOwnCopy) {
    auto popup = assets.Load<engine::scene::Template>("ui/tween/Popup.json");
    // The hook must be set before Instantiate, because the copy's components get their tweens
    // through it. The popup is already playing when Instantiate returns.
    manager.SetInjectionHook(ProvideTweensHook(tweens));
    auto& root = manager.Instantiate(popup->Root());
    auto& panel = Child(root, "Panel");
    auto& title = *Child(panel, "Title").GetComponent<engine::ui::canvas::Text>();
    auto& group = *root.GetComponent<engine::ui::canvas::CanvasGroup>();
    auto& image = *panel.GetComponent<engine::ui::canvas::Image>();
    auto& anim = *root.GetComponent<TweenAnim>();
    ASSERT_TRUE(anim.CurrentTween().IsActive());
    EXPECT_TRUE(anim.isCompleteIfKillTween);
    // The tint ends last: inserted at 1 s and 0.5 s long, it takes the sequence to 1.5 s.
    EXPECT_NEAR(anim.CurrentTween().Duration(true), 1.5f, 1e-4f);

    // fade and grow from 0 to 0.5 s, the title typed from 0.5 s (right after them, not after
    // the pause), the tint inserted at 1 s; the disabled step never moves the panel.
    Advance(0.25f);
    EXPECT_NEAR(group.Alpha(), 0.5f, 1e-3f);
    EXPECT_NEAR(panel.GetTransform().LocalScale().x, 0.5f, 1e-3f);
    Advance(0.5f);
    // At 0.75 s the title has been typing for 0.25 s of its 0.5 s, so three of the six letters
    // show.
    EXPECT_EQ(title.GetText(), "Pau");
    Advance(0.5f);
    // At 1.25 s the tint is half-way, with green on its way from 1 to 0.
    EXPECT_NEAR(image.Color().g, 0.5f, 1e-3f);
    Advance(0.25f);
    EXPECT_FALSE(anim.animation.isPlaying());
    EXPECT_EQ(title.GetText(), "Paused");
    EXPECT_FLOAT_EQ(panel.GetTransform().LocalPosition().x, 0.0f);
    EXPECT_EQ(image.Color().g, 0.0f);

    // The template itself is untouched.
    auto& protoPanel = Child(popup->Root(), "Panel");
    EXPECT_EQ(protoPanel.GetComponent<engine::ui::canvas::Image>()->Color().g, 1.0f);

    // The badge's animations play on request: the endless bob, then the punch.
    auto& badge = *Child(root, "Badge").GetComponent<TweenAnimBase>();
    ASSERT_EQ(badge.animations.size(), 2u);
    badge.PlayTween(1);
    Advance(0.75f);
    auto& rect = *Child(root, "Badge").GetComponent<engine::ui::canvas::RectTransform>();
    EXPECT_NEAR(rect.AnchoredPosition().y, 10.0f, 1e-3f);  // on its way back down
    EXPECT_TRUE(badge.currentTween().IsActive());
    // The bob has no end of its own, so playing the other index is what stops it here.
    badge.PlayTween(0);
    EXPECT_FALSE(badge.animations[1].isPlaying());
    Advance(0.25f);
    // A punch ends at the scale it began with. Checking at the end alone would also pass if
    // nothing had played, so the scale is first read in mid-swing.
    EXPECT_NE(Child(root, "Badge").GetTransform().LocalScale().x, 1.0f);
    Advance(0.25f);
    EXPECT_NEAR(Child(root, "Badge").GetTransform().LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(TemplateFiles, AMisspeltPresetFieldFailsTheLoadNamingFileAndField) {
    try {
        assets.Load<engine::scene::Template>("ui/tween/BadPreset.json");
        FAIL() << "the load must fail";
    } catch (const std::exception& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("BadPreset.json"), std::string::npos) << text;
        EXPECT_NE(text.find("tweenerPresets"), std::string::npos) << text;
        EXPECT_NE(text.find("endValu"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace ui::tween::testing
