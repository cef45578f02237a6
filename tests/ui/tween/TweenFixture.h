#pragma once
// A loaded scene, a tween manager and a fixed 0.05 s clock, with helpers that build preset
// records and objects carrying the UI elements the presets animate.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/Text.h"
#include "engine/ui/canvas/UiCanvasTypes.h"
#include "ui/tween/RegisterTweenTypes.h"
#include "ui/tween/TweenAnimation.h"

namespace ui::tween::testing {

inline constexpr float STEP = 0.05f;

class TweenFixture : public ::testing::Test {
protected:
    TweenFixture()
        : tweens(),
          assets(std::filesystem::path(BALLAST_SOURCE_DIR) / "tests" / "data", registry),
          manager(assets, registry) {
        engine::ui::canvas::RegisterUiCanvasTypes(registry);
        RegisterTweenTypes(registry);
        engine::scene::AddSceneLoaders(assets);
    }

    /// Advances tweens by whole fixed steps until `seconds` more have passed.
    void Advance(float seconds) {
        int steps = static_cast<int>(seconds / STEP + 0.5f);
        for (int i = 0; i < steps; ++i)
            tweens.Update(STEP, STEP);
    }

    /// An object with a rectangle, a canvas group and an image (or a text).
    engine::scene::GameObject& Element(const std::string& name, bool withText = false) {
        auto& o = scene.CreateGameObject(name);
        o.AddComponent<engine::ui::canvas::RectTransform>();
        o.AddComponent<engine::ui::canvas::CanvasGroup>();
        if (withText)
            o.AddComponent<engine::ui::canvas::Text>();
        else
            o.AddComponent<engine::ui::canvas::Image>();
        return o;
    }

    /// A linear preset moving `target` along x to 1 over `duration`.
    static TweenerPreset Move(engine::scene::GameObject& target, Anchor anchor, float duration) {
        TweenerPreset p;
        p.name = target.Name();
        p.tweenerType = TweenerType::LocalMoveX;
        p.target = target.SelfRef();
        p.anchor = anchor;
        p.endValue = 1.0f;
        p.duration = duration;
        p.ease = engine::tween::Ease::Linear;
        return p;
    }

    static float X(engine::scene::GameObject& o) { return o.GetTransform().LocalPosition().x; }

    // The manager outlives the scenes: components stop their tweens when the scenes unload.
    engine::tween::TweenManager tweens;
    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager manager;
    engine::scene::Scene& scene = manager.CreateScene("Tween");
};

}  // namespace ui::tween::testing
