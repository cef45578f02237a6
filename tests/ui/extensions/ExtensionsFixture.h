#pragma once
// A scene with a few rectangles and controls for the extension tests, a tween manager stepped
// by hand, and a scroll view made of a viewport and a content rectangle.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/rx/CompositeDisposable.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "ui/extensions/IScrollView.h"

namespace ui::extensions::testing {

/// A scroll view over two rectangles; positions are plain stored values.
class TestScrollView : public IScrollView {
public:
    TestScrollView(engine::ui::canvas::RectTransform& rect,
                   engine::ui::canvas::RectTransform* viewport,
                   engine::ui::canvas::RectTransform* content)
        : _rect(rect), _viewport(viewport), _content(content) {}

    engine::ui::canvas::RectTransform& Rect() override { return _rect; }
    engine::ui::canvas::RectTransform* Viewport() override { return _viewport; }
    engine::ui::canvas::RectTransform* Content() override { return _content; }
    float VerticalNormalizedPosition() const override { return Vertical; }
    void SetVerticalNormalizedPosition(float v) override { Vertical = v; }
    float HorizontalNormalizedPosition() const override { return Horizontal; }
    void SetHorizontalNormalizedPosition(float v) override { Horizontal = v; }
    engine::core::LifetimeWatch Watch() const override { return _lifetime.Watch(); }
    void End() { _lifetime.End(); }

    float Vertical = 1.0f;
    float Horizontal = 0.0f;

private:
    engine::ui::canvas::RectTransform& _rect;
    engine::ui::canvas::RectTransform* _viewport;
    engine::ui::canvas::RectTransform* _content;
    engine::core::Lifetime _lifetime;
};

class ExtensionsFixture : public ::testing::Test {
protected:
    ExtensionsFixture()
        : assets(std::filesystem::path(BALLAST_SOURCE_DIR) / "tests" / "data", registry),
          manager(assets, registry) {}

    /// A rectangle named `name` of `size` at local (x, y) under `parent` (a scene root when
    /// null). Its anchors and pivot are centred, so its rectangle is `size` around its origin.
    engine::ui::canvas::RectTransform& Rect(const std::string& name, engine::core::Vector2 size,
                                            float x, float y,
                                            engine::scene::Transform* parent = nullptr) {
        auto& o = scene.CreateGameObject(name, parent);
        auto& rect = o.AddComponent<engine::ui::canvas::RectTransform>();
        rect.SetSizeDelta(size);
        o.GetTransform().SetLocalPosition({x, y, 0.0f});
        return rect;
    }

    /// Runs the tween manager for `seconds` in steps of 1/60 s.
    void Run(float seconds) {
        const int steps = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < steps; ++i)
            tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
    }

    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager manager;
    engine::scene::Scene& scene = manager.CreateScene("Extensions");
    engine::tween::TweenManager tweens;
    engine::rx::CompositeDisposable subs;
};

}  // namespace ui::extensions::testing
