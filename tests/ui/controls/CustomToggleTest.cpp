// Toggles on their own and in groups.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/ui/controls/ControlsFixture.h"
#include "ui/controls/CustomToggle.h"
#include "ui/controls/CustomToggleGroup.h"

namespace ui::controls::testing {
namespace {

using engine::ui::events::BaseEventData;
using engine::ui::events::InputButton;
using engine::ui::events::PointerEventData;

// These tests flip toggles through pointer clicks, submits and setters, alone and in groups, and
// check the final states against the changes reported. A test makes its group first, because each
// toggle joins it while being made. All listeners write to one shared list, so the list also shows
// the order of changes across toggles. Tests clear it when only later changes matter.
class Toggles : public ControlsFixture {
protected:
    /// Value changes of every toggle made with Toggle(), as "Name=on|off".
    std::vector<std::string> changes;

    // The value is set before the toggle joins the group, so it joins with its state already
    // decided. The listener comes last, so this toggle's own setup leaves no entry in the list.
    CustomToggle& Toggle(const std::string& name, bool on, CustomToggleGroup* group = nullptr) {
        auto& t = Make<CustomToggle>(name, 0, 0);
        t.SetIsOnWithoutNotify(on);
        t.setGroup(group);
        // The name is copied into the listener because the parameter is a reference that may be
        // bound to a temporary.
        Keep(t.onValueChanged().AddListener(
            [this, name](bool v) { changes.push_back(name + (v ? "=on" : "=off")); }));
        return t;
    }
    CustomToggleGroup& Group(bool allowSwitchOff) {
        auto& g = scene.CreateGameObject("Group", &canvasObject.GetTransform())
                      .AddComponent<CustomToggleGroup>();
        g.setAllowSwitchOff(allowSwitchOff);
        return g;
    }
    // Comparing names instead of pointers keeps the list order checked and makes a failed
    // expectation readable.
    static std::vector<std::string> Names(const std::vector<CustomToggle*>& toggles) {
        std::vector<std::string> out;
        for (auto* t : toggles)
            out.push_back(t->Name());
        return out;
    }
};

TEST_F(Toggles, ClicksAndSubmitsFlipAndOnlyRealChangesAreReported) {
    auto& t = Toggle("Music", false);
    PointerEventData click(&events);
    t.OnPointerClick(click);
    EXPECT_TRUE(t.isOn());
    BaseEventData submit(&events);
    t.OnSubmit(submit);
    EXPECT_FALSE(t.isOn());
    // The same event object is reused with another button, so the button alone makes this click
    // different from the one that worked.
    click.Button = InputButton::Right;
    t.OnPointerClick(click);  // ignored
    t.setIsOn(false);         // unchanged: nothing
    // This changes the state without an entry, so the list below still ends with "Music=off"
    // although the toggle is on.
    t.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(t.isOn());
    EXPECT_EQ(changes, (std::vector<std::string>{"Music=on", "Music=off"}));

    t.SetInteractable(false);
    // Back to the left button, so that the right-button rule is not what stops the next click.
    click.Button = InputButton::Left;
    t.OnPointerClick(click);
    t.OnSubmit(submit);
    EXPECT_TRUE(t.isOn());
}

TEST_F(Toggles, TurningOneOnTurnsTheOthersOffAndTheLastCannotBeSwitchedOff) {
    auto& g = Group(false);
    auto& a = Toggle("A", true, &g);
    auto& b = Toggle("B", false, &g);
    auto& c = Toggle("C", false, &g);
    EXPECT_EQ(Names(g.Toggles()), (std::vector<std::string>{"A", "B", "C"}));

    b.setIsOn(true);
    // A's entry comes before B's: the group has already turned the old toggle off when the new one
    // reports.
    EXPECT_EQ(changes, (std::vector<std::string>{"A=off", "B=on"}));
    EXPECT_EQ(Names(g.ActiveToggles()), std::vector<std::string>{"B"});

    changes.clear();
    b.setIsOn(false);  // the group's only "on" toggle stays on
    EXPECT_TRUE(b.isOn());
    // The refused switch-off still sends a notice, and it carries the value B ended with, not the
    // one asked for.
    EXPECT_EQ(changes, std::vector<std::string>{"B=on"});

    c.SetIsOnWithoutNotify(true);  // the others follow silently too
    EXPECT_FALSE(b.isOn());
    EXPECT_EQ(changes, std::vector<std::string>{"B=on"});
    EXPECT_EQ(g.GetFirstActiveToggle(), &c);
    EXPECT_FALSE(a.isOn());
}

TEST_F(Toggles, AGroupThatAllowsSwitchingOffMayHaveNoneOn) {
    auto& g = Group(true);
    auto& a = Toggle("A", true, &g);
    // B only has to be a member that is off. It must stay off when A goes, since this group needs
    // no replacement.
    Toggle("B", false, &g);
    a.setIsOn(false);
    EXPECT_FALSE(g.AnyTogglesOn());
    EXPECT_EQ(g.GetFirstActiveToggle(), nullptr);
    EXPECT_TRUE(g.ActiveToggles().empty());
}

TEST_F(Toggles, EnsureValidStateTurnsTheFirstOnOrKeepsOnlyTheFirstOn) {
    auto& g = Group(false);
    auto& a = Toggle("A", false, &g);
    auto& b = Toggle("B", false, &g);
    // No member is on and the group requires one, so the first in its list, A, is chosen.
    g.EnsureValidState();
    EXPECT_TRUE(a.isOn());
    EXPECT_FALSE(b.isOn());

    // Several on behind the group's back (it was switched off meanwhile).
    g.SetEnabled(false);
    // With the group disabled, B can go on while A stays on, which gives two "on" members to sort
    // out.
    b.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(a.isOn());
    g.SetEnabled(true);  // enabling checks the state
    EXPECT_EQ(Names(g.ActiveToggles()), std::vector<std::string>{"A"});
    EXPECT_FALSE(b.isOn());
}

TEST_F(Toggles, SetAllTogglesOffWorksEvenWhenSwitchingOffIsNotAllowed) {
    auto& g = Group(false);
    auto& a = Toggle("A", true, &g);
    Toggle("B", false, &g);
    changes.clear();
    // Only A was on, so only A reports; B does not change and adds nothing.
    g.SetAllTogglesOff();
    EXPECT_FALSE(g.AnyTogglesOn());
    EXPECT_EQ(changes, std::vector<std::string>{"A=off"});
    // Turning everything off leaves the group's own rule as it was.
    EXPECT_FALSE(g.allowSwitchOff());

    a.SetIsOnWithoutNotify(true);
    changes.clear();
    // With false the toggles change without telling their listeners.
    g.SetAllTogglesOff(false);
    EXPECT_FALSE(a.isOn());
    EXPECT_TRUE(changes.empty());
}

TEST_F(Toggles, MembershipFollowsActivationAndOutsidersAreRefused) {
    auto& g = Group(false);
    auto& a = Toggle("A", true, &g);
    auto& b = Toggle("B", false, &g);
    b.GetGameObject().SetActive(false);
    EXPECT_EQ(Names(g.Toggles()), std::vector<std::string>{"A"});
    EXPECT_EQ(b.group(), &g);  // kept while away
    // The inner catch checks the message, then throws again so that the outer macro can still
    // check the type.
    EXPECT_THROW(
        {
            try {
                g.NotifyToggleOn(b);
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "Toggle B is not part of ToggleGroup Group");
                throw;
            }
        },
        std::invalid_argument);

    // Coming back on claims the group's "on" place.
    b.SetIsOnWithoutNotify(true);
    // B is switched on while inactive, so A loses its place only here, when B rejoins the list.
    b.GetGameObject().SetActive(true);
    EXPECT_EQ(Names(g.Toggles()), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(a.isOn());

    // Leaving the group for none.
    b.setGroup(nullptr);
    EXPECT_EQ(Names(g.Toggles()), std::vector<std::string>{"A"});
    EXPECT_EQ(b.group(), nullptr);
}

TEST_F(Toggles, ADestroyedMemberMakesItsGroupTurnAnotherOn) {
    auto& g = Group(false);
    auto& a = Toggle("A", true, &g);
    auto& b = Toggle("B", false, &g);
    engine::scene::Destroy(a.GetGameObject());
    // The destruction is carried out at the end of the frame. The group then has no member on, and
    // B is the one left to take over.
    manager.EndOfFrame();
    EXPECT_TRUE(b.isOn());
    EXPECT_EQ(Names(g.Toggles()), std::vector<std::string>{"B"});
}

}  // namespace
}  // namespace ui::controls::testing
