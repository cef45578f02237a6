// One preset, one tween: what each type animates and its end value, relative and from-tweens,
// the ease parameters, rotation modes, the typewriter, and the errors of bad presets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Quaternion.h"
#include "engine/tween/Ease.h"
#include "tests/ui/tween/TweenFixture.h"
#include "ui/tween/TweenEaseExtensions.h"

namespace ui::tween::testing {
namespace {

using engine::core::Color;
using engine::core::Quaternion;
using engine::core::Vector2;
using engine::core::Vector3;
using engine::scene::GameObject;
using engine::tween::Ease;
using engine::ui::canvas::CanvasGroup;
using engine::ui::canvas::Image;
using engine::ui::canvas::RectTransform;
using engine::ui::canvas::Text;

// One row for each tween type. Whatever the type animates is flattened to a list of floats, so one
// test body can compare positions, colours, alphas and text lengths alike.
struct TypeCase {
    const char* name;
    TweenerType type;
    // True for the types whose target needs a Text, false for the rest. It is passed on when the
    // element is built.
    bool onText;
    /// The value the type animates, as up to four numbers.
    std::function<std::vector<float>(GameObject&)> read;
    // Holds the whole property, not just the animated part, so a type that also disturbs another
    // axis or channel fails: ScaleX must give (0.25, 1, 1).
    std::vector<float> expected;  // after the tween completes, from the fixture's preset
};

std::vector<float> V2(Vector2 v) {
    return {v.x, v.y};
}
std::vector<float> V3(Vector3 v) {
    return {v.x, v.y, v.z};
}
// Dereferences the component without a check, so it may be used only on objects that have a
// RectTransform, as the fixture's elements do.
RectTransform& R(GameObject& o) {
    return *o.GetComponent<RectTransform>();
}
engine::scene::Transform& T(GameObject& o) {
    return o.GetTransform();
}

class EveryType : public TweenFixture, public ::testing::WithParamInterface<TypeCase> {};

// Every element starts at neutral values (position 0, scale 1, pivot 0.5, alpha 1, white,
// size 100); the preset's end values are 0.25 and (2, 3, 4) and colour (0.2, 0.4, 0.6, 0.8).
TEST_P(EveryType, AnimatesItsPropertyToTheEndValue) {
    const TypeCase& c = GetParam();
    auto& o = Element("Target", c.onText);
    // A size of 100 gives the SizeDeltaX and SizeDeltaY rows an axis that must visibly stay as it
    // was: (0.25, 100) and (100, 0.25).
    R(o).SetSizeDelta({100, 100});
    if (c.onText)
        o.GetComponent<Text>()->SetText("Hello");
    // Read before the tween is made, as creating or starting it may already change the value.
    // PunchScale and DoText end with the value they began with, so for them the comparison
    // half-way is the only proof that anything moved.
    const std::vector<float> before = c.read(o);

    // The same preset serves every row, with a number, a vector and a colour filled in together.
    // The type picks which one is used, and two-dimensional properties take x and y of the vector,
    // so AnchorPos ends at (2, 3).
    TweenerPreset p;
    p.name = c.name;
    p.tweenerType = c.type;
    p.target = o.SelfRef();
    p.endValue = 0.25f;
    p.endValueVector = {2, 3, 4};
    p.endValueColor = {0.2f, 0.4f, 0.6f, 0.8f};
    p.duration = 1.0f;
    p.ease = Ease::Linear;
    auto tween = p.CreateTweener(tweens);
    Advance(0.5f);
    EXPECT_NE(c.read(o), before) << "nothing moved half-way";
    Advance(0.5f);
    EXPECT_FALSE(tween.IsActive());
    const std::vector<float> after = c.read(o);
    // The sizes must match before the loop, which indexes both lists. ASSERT leaves the test here
    // rather than reading past the end of the shorter one.
    ASSERT_EQ(after.size(), c.expected.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(after[i], c.expected[i], 1e-3f) << "component " << i;
}

// The row's name becomes the last part of the test's name, so it must be unique in this list and
// made of letters and digits. A new tween type needs a row of its own here to be covered.
INSTANTIATE_TEST_SUITE_P(
    Types, EveryType,
    ::testing::Values(TypeCase{"LocalMoveX",
                               TweenerType::LocalMoveX,
                               false,
                               [](GameObject& o) { return V3(T(o).LocalPosition()); },
                               {0.25f, 0, 0}},
                      TypeCase{"LocalMoveY",
                               TweenerType::LocalMoveY,
                               false,
                               [](GameObject& o) { return V3(T(o).LocalPosition()); },
                               {0, 0.25f, 0}},
                      TypeCase{"ScaleUniformly",
                               TweenerType::ScaleUniformly,
                               false,
                               [](GameObject& o) { return V3(T(o).LocalScale()); },
                               {0.25f, 0.25f, 0.25f}},
                      TypeCase{"ScaleX",
                               TweenerType::ScaleX,
                               false,
                               [](GameObject& o) { return V3(T(o).LocalScale()); },
                               {0.25f, 1, 1}},
                      TypeCase{"ScaleY",
                               TweenerType::ScaleY,
                               false,
                               [](GameObject& o) { return V3(T(o).LocalScale()); },
                               {1, 0.25f, 1}},
                      TypeCase{"AnchorPosX",
                               TweenerType::AnchorPosX,
                               false,
                               [](GameObject& o) { return V2(R(o).AnchoredPosition()); },
                               {0.25f, 0}},
                      TypeCase{"AnchorPosY",
                               TweenerType::AnchorPosY,
                               false,
                               [](GameObject& o) { return V2(R(o).AnchoredPosition()); },
                               {0, 0.25f}},
                      TypeCase{"PivotX",
                               TweenerType::PivotX,
                               false,
                               [](GameObject& o) { return V2(R(o).Pivot()); },
                               {0.25f, 0.5f}},
                      TypeCase{"PivotY",
                               TweenerType::PivotY,
                               false,
                               [](GameObject& o) { return V2(R(o).Pivot()); },
                               {0.5f, 0.25f}},
                      TypeCase{"FadeCanvas",
                               TweenerType::FadeCanvas,
                               false,
                               [](GameObject& o) {
                                   return std::vector<float>{
                                       o.GetComponent<CanvasGroup>()->Alpha()};
                               },
                               {0.25f}},
                      TypeCase{"FadeImage",
                               TweenerType::FadeImage,
                               false,
                               [](GameObject& o) {
                                   // The four channels are read together to show that the fade
                                   // leaves red, green and blue at 1 and changes the alpha alone.
                                   Color c = o.GetComponent<Image>()->Color();
                                   return std::vector<float>{c.r, c.g, c.b, c.a};
                               },
                               {1, 1, 1, 0.25f}},
                      TypeCase{"FadeText",
                               TweenerType::FadeText,
                               true,
                               [](GameObject& o) {
                                   Color c = o.GetComponent<Text>()->Color();
                                   return std::vector<float>{c.r, c.g, c.b, c.a};
                               },
                               {1, 1, 1, 0.25f}},
                      TypeCase{"DoText",
                               TweenerType::DoText,
                               true,
                               [](GameObject& o) {
                                   // The length in bytes stands for the text. "Hello" is plain
                                   // ASCII, so its five characters are five bytes, and 5 at the
                                   // end means the text was typed out in full.
                                   return std::vector<float>{static_cast<float>(
                                       o.GetComponent<Text>()->GetText().size())};
                               },
                               {5}},
                      TypeCase{"LocalMove",
                               TweenerType::LocalMove,
                               false,
                               [](GameObject& o) { return V3(T(o).LocalPosition()); },
                               {2, 3, 4}},
                      TypeCase{"Scale",
                               TweenerType::Scale,
                               false,
                               [](GameObject& o) { return V3(T(o).LocalScale()); },
                               {2, 3, 4}},
                      TypeCase{"AnchorPos",
                               TweenerType::AnchorPos,
                               false,
                               [](GameObject& o) { return V2(R(o).AnchoredPosition()); },
                               {2, 3}},
                      TypeCase{"Pivot",
                               TweenerType::Pivot,
                               false,
                               [](GameObject& o) { return V2(R(o).Pivot()); },
                               {2, 3}},
                      TypeCase{"SizeDelta",
                               TweenerType::SizeDelta,
                               false,
                               [](GameObject& o) { return V2(R(o).SizeDelta()); },
                               {2, 3}},
                      TypeCase{"SizeDeltaX",
                               TweenerType::SizeDeltaX,
                               false,
                               [](GameObject& o) { return V2(R(o).SizeDelta()); },
                               {0.25f, 100}},
                      TypeCase{"SizeDeltaY",
                               TweenerType::SizeDeltaY,
                               false,
                               [](GameObject& o) { return V2(R(o).SizeDelta()); },
                               {100, 0.25f}},
                      TypeCase{"LocalRotate",
                               TweenerType::LocalRotate,
                               false,
                               [](GameObject& o) { return V3(T(o).LocalEulerAngles()); },
                               {2, 3, 4}},
                      // A punch swings and comes back to where it started.
                      TypeCase{"PunchScale",
                               TweenerType::PunchScale,
                               false,
                               [](GameObject& o) { return V3(T(o).LocalScale()); },
                               {1, 1, 1}},
                      TypeCase{"Color",
                               TweenerType::Color,
                               false,
                               [](GameObject& o) {
                                   Color c = o.GetComponent<Image>()->Color();
                                   return std::vector<float>{c.r, c.g, c.b, c.a};
                               },
                               {0.2f, 0.4f, 0.6f, 0.8f}}),
    [](const auto& info) { return std::string(info.param.name); });

class Presets : public TweenFixture {
protected:
    // The preset is a linear-in-time base case: the box moves along x to 1 in one second. Tests
    // change the fields they are about and leave the others, so a new default in Move reaches all
    // of them.
    Presets() : box(Element("Box")) { preset = Move(box, Anchor::Append, 1.0f); }
    GameObject& box;
    TweenerPreset preset;
};

TEST_F(Presets, RelativeAndFromTweensStartAndEndWhereTheyShould) {
    struct Case {
        const char* name;
        // With the box at 1 and an end value of 2, relative adds the two and ends at 1 + 2 = 3. A
        // from-tween swaps the ends and runs from 2 back to 1, and with fromRelative it runs from
        // 1 + 2 = 3 back to 1.
        bool relative, from, fromRelative;
        float startX, endX;  // first frame's value is near startX
    };
    // The box starts at x = 1 and the preset's end value is 1 -> 2 for these.
    const Case cases[] = {
        {"Absolute", false, false, false, 1.0f, 2.0f},
        {"Relative", true, false, false, 1.0f, 3.0f},
        {"From", false, true, false, 2.0f, 1.0f},
        {"FromRelative", false, true, true, 3.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row left the box at its own end, so it goes back to 1 before the tween is
        // made.
        box.GetTransform().SetLocalPosition({1, 0, 0});
        preset.endValue = 2.0f;
        preset.relative = c.relative;
        preset.from = c.from;
        preset.fromRelative = c.fromRelative;
        preset.CreateTweener(tweens);
        // An update of zero seconds lets the tween start and write its first value without any
        // time passing. This is where a from-tween jumps to its far end.
        tweens.Update(0.0f, 0.0f);
        EXPECT_NEAR(X(box), c.startX, 1e-4f);
        Advance(1.0f);
        EXPECT_NEAR(X(box), c.endX, 1e-4f);
    }
}

TEST_F(Presets, EaseParametersReachTheCurveOfTheirKind) {
    struct Case {
        Ease ease;
        float overshoot, amplitude, period;
        // The back eases take the overshoot and no second parameter, the elastic ones the
        // amplitude and the period, and the flash ones the overshoot and the period. Other curves
        // get -1 and 0 whatever the preset holds.
        float expectedParam1, expectedParam2;  // what the curve must receive
    };
    // Parameters that a curve must not receive hold different values from those it must. OutBack
    // has overshoot 3 but amplitude 9, so passing the wrong one would give another curve and fail
    // the comparison.
    const Case cases[] = {
        {Ease::OutBack, 3.0f, 9.0f, 0.7f, 3.0f, 0.0f},
        {Ease::InBack, 0.5f, 9.0f, 0.7f, 0.5f, 0.0f},
        {Ease::OutElastic, 9.0f, 2.0f, 0.2f, 2.0f, 0.2f},
        {Ease::InOutElastic, 9.0f, 1.5f, 0.6f, 1.5f, 0.6f},
        {Ease::Flash, 3.0f, 9.0f, 0.5f, 3.0f, 0.5f},
        {Ease::InOutFlash, 4.0f, 9.0f, -0.5f, 4.0f, -0.5f},
        {Ease::InOutSine, 9.0f, 9.0f, 0.9f, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        box.GetTransform().SetLocalPosition({});
        preset.ease = c.ease;
        preset.overshoot = c.overshoot;
        preset.amplitude = c.amplitude;
        preset.period = c.period;
        auto tween = preset.CreateTweener(tweens);
        // The move runs from 0 to 1 in one second, so at 0.3 s x is the value of the ease curve at
        // 0.3 and can be compared with Evaluate directly. An overshooting curve may go outside 0
        // to 1.
        Advance(0.3f);
        EXPECT_NEAR(X(box),
                    engine::tween::Evaluate(c.ease, 0.3f, c.expectedParam1, c.expectedParam2),
                    1e-4f);
        // The tween still has 0.7 s to run. Left alive, it would write the same x as the next
        // row's tween.
        tween.Kill();
    }
}

TEST(TweenEaseExtensions, ClassifiesEveryEaseCode) {
    // Walking through every code checks both edges of each range: 22 and 26 are not elastic, 25
    // and 29 are not back, 31 is not flash. Codes 29 to 31 belong to none of the three kinds.
    for (int code = 0; code <= 35; ++code) {
        SCOPED_TRACE(code);
        auto ease = static_cast<Ease>(code);
        EXPECT_EQ(TweenEaseExtensions::IsElastic(ease), code >= 23 && code <= 25);
        EXPECT_EQ(TweenEaseExtensions::IsBack(ease), code >= 26 && code <= 28);
        EXPECT_EQ(TweenEaseExtensions::IsFlash(ease), code >= 32 && code <= 35);
    }
}

TEST_F(Presets, RotationModesTurnTheirOwnWay) {
    struct Case {
        const char* name;
        RotateMode mode;
        Vector3 startEuler;
        Vector3 end;
        // The expected rotations are quaternions because one rotation can be written as several
        // sets of Euler angles, and comparing angles could fail on an equal rotation.
        Quaternion halfWay;
        Quaternion atEnd;
    };
    // The last two rows differ in the order of the factors. With the added turn on the right it
    // goes about the object's own axes, as they lie after the start rotation; on the left it goes
    // about the fixed outer axes.
    const Case cases[] = {
        // 0 -> 270 about y the short way is -90: half-way is -45.
        {"FastTakesTheShortWay",
         RotateMode::Fast,
         {0, 0, 0},
         {0, 270, 0},
         Quaternion::Euler(0, -45, 0),
         Quaternion::Euler(0, 270, 0)},
        // 0 -> 360 the long way: half-way is a half turn, and it ends where it began.
        {"BeyondFullTurns",
         RotateMode::FastBeyond360,
         {0, 0, 0},
         {0, 360, 0},
         Quaternion::Euler(0, 180, 0),
         Quaternion::Euler(0, 0, 0)},
        // Added turns: 90 about y on top of a start of 90 about x.
        {"LocalAxisAdd",
         RotateMode::LocalAxisAdd,
         {90, 0, 0},
         {0, 90, 0},
         Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 45, 0),
         Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 90, 0)},
        {"WorldAxisAdd",
         RotateMode::WorldAxisAdd,
         {90, 0, 0},
         {0, 90, 0},
         Quaternion::Euler(0, 45, 0) * Quaternion::Euler(90, 0, 0),
         Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0)},
    };
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 and
    // its size is what counts. A full turn about y gives (0, 0, 0, -1), which must equal the
    // identity. The tolerance of 1e-4 lets through a difference of about 1.6 degrees.
    auto same = [](Quaternion a, Quaternion b) {
        float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
        return std::fabs(std::fabs(dot) - 1.0f) < 1e-4f;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start angles must be in place before the tween runs, since the two adding modes
        // build on them and the others turn away from them.
        box.GetTransform().SetLocalEulerAngles(c.startEuler);
        preset.tweenerType = TweenerType::LocalRotate;
        preset.rotateMode = c.mode;
        preset.endValueVector = c.end;
        preset.CreateTweener(tweens);
        // Half-way is where the modes show their path. At the end, a full turn looks the same as
        // no turn at all.
        Advance(0.5f);
        EXPECT_TRUE(same(box.GetTransform().LocalRotation(), c.halfWay));
        Advance(0.5f);
        EXPECT_TRUE(same(box.GetTransform().LocalRotation(), c.atEnd));
    }
}

TEST_F(Presets, TheTypewriterRevealsCharactersAndWholeTags) {
    auto& label = Element("Label", true);
    auto& text = *label.GetComponent<Text>();
    text.SetText("<b>H\xC3\xA9</b>llo");  // 5 characters, one of them two bytes long
    // The fixture's preset points at the box, so it is aimed at the label, which has the Text.
    preset.target = label.SelfRef();
    preset.tweenerType = TweenerType::DoText;
    preset.CreateTweener(tweens);
    // The numbers are steps, not points in time: they add up to 0.05, 0.2, 0.4, 0.6 and 1 s. Five
    // characters in one second make 0.2 s for each. Tags take no time of their own, and the
    // opening one stays hidden until the first character shows.
    const std::pair<float, const char*> expected[] = {
        {0.05f, ""},                 // emptied when it starts
        {0.15f, "<b>H"},             // 1 of 5
        {0.2f, "<b>H\xC3\xA9</b>"},  // 2 of 5: the two-byte letter whole, and the tag
                                     // that closes right after it
        {0.2f, "<b>H\xC3\xA9</b>l"},
        {0.4f, "<b>H\xC3\xA9</b>llo"},
    };
    for (auto [step, shown] : expected) {
        Advance(step);
        EXPECT_EQ(text.GetText(), shown);
    }
}

TEST_F(Presets, BadPresetsFailWithTheirMessage) {
    auto& bare = scene.CreateGameObject("Bare");
    struct Case {
        const char* name;
        // Kept as an int so that a row can hold codes outside the enumeration. It is cast only
        // when the preset is filled in.
        int type;
        bool withTarget;
        // Has a meaning only when withTarget is true: it picks the bare object over the box.
        bool bareTarget;
        const char* message;
    };
    // Code 23 is the first one past the implemented types. Codes 5, 9 and 12 are types that need a
    // RectTransform, a CanvasGroup and a Text, none of which the bare object has.
    const Case cases[] = {
        {"FirstUnknownType", 23, true, false, "TweenerType '23' is not implemented yet."},
        {"LargeType", 1000, true, false, "TweenerType '1000' is not implemented yet."},
        {"NegativeType", -1, true, false, "TweenerType '-1' is not implemented yet."},
        {"NoTarget", 0, false, false, "[TweenerPreset] 'NoTarget' (type 0) has no target object"},
        {"NoRectangle", 5, true, true,
         "[TweenerPreset] 'NoRectangle' (type 5): the target 'Bare' has no RectTransform"},
        {"NoCanvasGroup", 9, true, true,
         "[TweenerPreset] 'NoCanvasGroup' (type 9): the target 'Bare' has no CanvasGroup"},
        {"NoText", 12, true, true,
         "[TweenerPreset] 'NoText' (type 12): the target 'Bare' has no Text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh preset for each row, so nothing carries over from the one before. Without a
        // target in the row, the field stays at its default.
        TweenerPreset p;
        p.name = c.name;
        p.tweenerType = static_cast<TweenerType>(c.type);
        if (c.withTarget)
            p.target = c.bareTarget ? bare.SelfRef() : box.SelfRef();
        try {
            p.CreateTweener(tweens);
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            // The whole text is compared, so a changed wording in the preset code has to be
            // changed here as well.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // A preset that fails must not leave a half-built tween behind in the manager.
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(Presets, ATweenWhoseTargetIsDestroyedStopsWithoutTouchingIt) {
    // The returned handle is not needed: the manager keeps the tween running, and its active count
    // shows when it has gone.
    preset.CreateTweener(tweens);
    Advance(0.25f);
    // The box goes a quarter of the way into the move, with 0.75 s still to play. The tween has to
    // notice by itself, as nothing here kills it.
    engine::scene::Destroy(box);
    manager.EndOfFrame();
    Advance(1.0f);  // would write into the destroyed object if it kept going
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace ui::tween::testing
