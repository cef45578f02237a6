#pragma once
// A loaded scene with an event system and a root canvas, and helpers that place controls in
// it: each control's rectangle is 100 x 40 canvas units centred on its object, so a control's
// position is also its navigation point.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/rx/CompositeDisposable.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/GraphicRaycaster.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"

namespace ui::controls::testing {

class ControlsFixture : public ::testing::Test {
protected:
    ControlsFixture()
        : assets(std::filesystem::path(BALLAST_SOURCE_DIR) / "tests" / "data", registry),
          manager(assets, registry) {}

    engine::ui::events::EventSystem& Events() { return events; }
    engine::ui::events::EventSystem* Current() {
        return engine::ui::events::EventSystem::Current();
    }

    /// A control of type T named `name` at canvas point (x, y), with an image as its target
    /// graphic.
    template <class T>
    T& Make(const std::string& name, float x, float y, engine::scene::Transform* parent = nullptr) {
        auto& o = scene.CreateGameObject(name, parent ? parent : &canvasObject.GetTransform());
        auto& rect = o.AddComponent<engine::ui::canvas::RectTransform>();
        rect.SetSizeDelta({100.0f, 40.0f});
        o.GetTransform().SetLocalPosition({x, y, 0.0f});
        o.AddComponent<engine::ui::canvas::Image>();
        return o.AddComponent<T>();
    }

    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager manager;
    engine::scene::Scene& scene = manager.CreateScene("Controls");
    engine::ui::events::EventSystem& events =
        scene.CreateGameObject("EventSystem").AddComponent<engine::ui::events::EventSystem>();
    engine::scene::GameObject& canvasObject = [this]() -> engine::scene::GameObject& {
        auto& o = scene.CreateGameObject("Canvas");
        o.AddComponent<engine::ui::canvas::RectTransform>();
        o.AddComponent<engine::ui::canvas::Canvas>();
        o.AddComponent<engine::ui::canvas::GraphicRaycaster>();
        return o;
    }();
    /// Listeners of a test, removed before the scene goes (the class-wide notifications
    /// outlive every test).
    engine::rx::CompositeDisposable subs;
    void Keep(const engine::rx::Disposable& d) { subs.Add(d); }
};

/// Records event names in order.
struct Recorder {
    std::vector<std::string> Log;
    auto Note(std::string what) {
        return [this, what] { Log.push_back(what); };
    }
};

}  // namespace ui::controls::testing
