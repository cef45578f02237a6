// The fill tween, bounds of a rectangle in another node's space, and the scroll helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Quaternion.h"
#include "tests/ui/extensions/ExtensionsFixture.h"
#include "ui/extensions/UiExtensions.h"

namespace ui::extensions::testing {
namespace {

using engine::core::Vector3;
using engine::ui::canvas::Image;

class FillTween : public ExtensionsFixture {
protected:
    Image& image = [this]() -> Image& {
        auto& rect = Rect("Bar", {200, 20}, 0, 0);
        auto& img = rect.GetGameObject().AddComponent<Image>();
        img.SetType(engine::ui::canvas::ImageType::Filled);
        img.SetFillAmount(0.5f);
        return img;
    }();
};

TEST_F(FillTween, TheEndValueIsClampedToTheFillRange) {
    // Half way through a linear tween from 0.5 the fill shows where the tween heads: the
    // image's own clamp would only cut an unclamped tween off at the edge.
    struct Case {
        float End;
        float HalfWay;
        float Expected;
    };
    for (const Case c :
         {Case{1.7f, 0.75f, 1.0f}, Case{-0.2f, 0.25f, 0.0f}, Case{0.8f, 0.65f, 0.8f}}) {
        SCOPED_TRACE(c.End);
        image.SetFillAmount(0.5f);
        auto tween = UiExtensions::TweenFillAmount(tweens, image, c.End, 1.0f);
        tween.SetEase(engine::tween::Ease::Linear);
        EXPECT_EQ(tween.Target(), &image);
        Run(0.5f);
        EXPECT_NEAR(image.FillAmount(), c.HalfWay, 0.01f);
        Run(0.6f);
        EXPECT_FLOAT_EQ(image.FillAmount(), c.Expected);
        EXPECT_FALSE(tween.IsActive());
    }
}

TEST_F(FillTween, ItMovesFromTheCurrentFillAndStopsWithTheImagesTweens) {
    UiExtensions::TweenFillAmount(tweens, image, 1.0f, 1.0f).SetEase(engine::tween::Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(image.FillAmount(), 0.75f, 0.01f);  // half way from 0.5 to 1

    EXPECT_EQ(tweens.KillTarget(&image), 1);
    const float stopped = image.FillAmount();
    Run(1.0f);
    EXPECT_FLOAT_EQ(image.FillAmount(), stopped);
}

TEST_F(FillTween, ATweenOfADestroyedImageIsDroppedWithoutTouchingIt) {
    auto tween = UiExtensions::TweenFillAmount(tweens, image, 1.0f, 1.0f);
    manager.RequestDestroy(image.GetGameObject());
    manager.EndOfFrame();
    Run(0.2f);
    EXPECT_FALSE(tween.IsActive());
}

class BoundsTo : public ExtensionsFixture {
protected:
    engine::ui::canvas::RectTransform& root = Rect("Root", {1000, 1000}, 0, 0);
    engine::ui::canvas::RectTransform& view =
        Rect("View", {300, 300}, 100, 200, &root.GetTransform());
    engine::ui::canvas::RectTransform& item = Rect("Item", {40, 20}, 30, -10, &view.GetTransform());
};

void ExpectBox(const Bounds& box, Vector3 center, Vector3 size) {
    EXPECT_NEAR(box.Center.x, center.x, 1e-3f);
    EXPECT_NEAR(box.Center.y, center.y, 1e-3f);
    EXPECT_NEAR(box.Center.z, center.z, 1e-3f);
    EXPECT_NEAR(box.Size.x, size.x, 1e-3f);
    EXPECT_NEAR(box.Size.y, size.y, 1e-3f);
    EXPECT_NEAR(box.Size.z, size.z, 1e-3f);
}

TEST_F(BoundsTo, NoSourceGivesTheAllZeroBox) {
    EXPECT_EQ(UiExtensions::TransformBoundsTo(nullptr, view.GetTransform()), Bounds());
}

TEST_F(BoundsTo, TheCornersAreTakenIntoTheTargetsSpace) {
    // In its parent's space the item is where it was placed.
    ExpectBox(UiExtensions::TransformBoundsTo(&item, view.GetTransform()), {30, -10, 0},
              {40, 20, 0});
    // Two levels up, with the view scaled by 2: offset and size double.
    view.GetTransform().SetLocalScale({2, 2, 1});
    ExpectBox(UiExtensions::TransformBoundsTo(&item, root.GetTransform()), {160, 180, 0},
              {80, 40, 0});
    // And back down: the root in the item's space.
    ExpectBox(UiExtensions::TransformBoundsTo(&root, item.GetTransform()), {-80, -90, 0},
              {500, 500, 0});
}

TEST_F(BoundsTo, ATurnedRectangleGivesTheBoxAroundItsTurnedCorners) {
    item.GetTransform().SetLocalRotation(engine::core::Quaternion::Euler(0, 0, 90));
    ExpectBox(UiExtensions::TransformBoundsTo(&item, view.GetTransform()), {30, -10, 0},
              {20, 40, 0});
    item.GetTransform().SetLocalRotation(engine::core::Quaternion::Euler(0, 0, 45));
    const float d = (40.0f + 20.0f) / std::sqrt(2.0f);
    ExpectBox(UiExtensions::TransformBoundsTo(&item, view.GetTransform()), {30, -10, 0}, {d, d, 0});
}

class Scrolling : public ExtensionsFixture {
protected:
    // A 200 x 400 view over a 200 x 1400 content whose top is at the view's top.
    engine::ui::canvas::RectTransform& scrollRect = Rect("Scroll", {200, 400}, 0, 0);
    engine::ui::canvas::RectTransform& viewport =
        Rect("Viewport", {200, 400}, 0, 0, &scrollRect.GetTransform());
    engine::ui::canvas::RectTransform& content =
        Rect("Content", {200, 1400}, 0, -500, &viewport.GetTransform());
    TestScrollView scroll{scrollRect, &viewport, &content};
};

TEST_F(Scrolling, ADistanceIsMeasuredAgainstTheScrollableRange) {
    // Range: 1400 - 400 = 1000 vertically; 200 - 200 = 0 horizontally.
    EXPECT_FLOAT_EQ(UiExtensions::NormalizeScrollDistance(scroll, ScrollAxis::Vertical, 250),
                    0.25f);
    EXPECT_FLOAT_EQ(UiExtensions::NormalizeScrollDistance(scroll, ScrollAxis::Vertical, -100),
                    -0.1f);
    EXPECT_TRUE(
        std::isinf(UiExtensions::NormalizeScrollDistance(scroll, ScrollAxis::Horizontal, 5)));

    // Without a viewport the scroll view's own rectangle is the view (a taller one: 600).
    TestScrollView own{scrollRect, nullptr, &content};
    scrollRect.SetSizeDelta({200, 600});
    EXPECT_FLOAT_EQ(UiExtensions::NormalizeScrollDistance(own, ScrollAxis::Vertical, 200), 0.25f);
}

TEST_F(Scrolling, WithoutContentTheRangeIsMinusTheViewSize) {
    TestScrollView empty{scrollRect, &viewport, nullptr};
    EXPECT_FLOAT_EQ(UiExtensions::NormalizeScrollDistance(empty, ScrollAxis::Vertical, 100),
                    -0.25f);
}

TEST_F(Scrolling, ScrollToCenterBringsTheTargetToTheMiddleOfTheView) {
    // An item 300 below the view's centre: the position drops by 300 / 1000.
    auto& item = Rect("Item", {200, 100}, 0, 200, &content.GetTransform());  // view y: -300
    scroll.Vertical = 0.8f;
    UiExtensions::ScrollToCenter(tweens, scroll, item, 0.5f).SetEase(engine::tween::Ease::Linear);
    Run(0.25f);
    EXPECT_NEAR(scroll.Vertical, 0.65f, 0.01f);
    Run(0.3f);
    EXPECT_NEAR(scroll.Vertical, 0.5f, 1e-4f);

    // Far past the end: clamped to 0; the horizontal position is left alone.
    auto& last = Rect("Last", {200, 100}, 0, -2000, &content.GetTransform());
    UiExtensions::ScrollToCenter(tweens, scroll, last);
    Run(0.05f);
    EXPECT_FLOAT_EQ(scroll.Vertical, 0.0f);
    EXPECT_FLOAT_EQ(scroll.Horizontal, 0.0f);
}

TEST_F(Scrolling, TheHorizontalAxisMovesTheHorizontalPosition) {
    content.SetSizeDelta({1200, 1400});  // horizontal range 1000
    auto& item = Rect("Item", {100, 100}, 400, 500, &content.GetTransform());  // view x: 400
    scroll.Horizontal = 0.1f;
    UiExtensions::ScrollToCenter(tweens, scroll, item, 0.0f, ScrollAxis::Horizontal);
    Run(0.05f);
    EXPECT_NEAR(scroll.Horizontal, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(scroll.Vertical, 1.0f);
}

TEST_F(Scrolling, AScrollTweenEndsWithItsScrollView) {
    auto& item = Rect("Item", {200, 100}, 0, 200, &content.GetTransform());
    scroll.Vertical = 0.8f;
    auto tween = UiExtensions::ScrollToCenter(tweens, scroll, item, 1.0f);
    Run(0.1f);
    const float at = scroll.Vertical;
    scroll.End();
    Run(0.5f);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FLOAT_EQ(scroll.Vertical, at);
}

}  // namespace
}  // namespace ui::extensions::testing
