#pragma once
// A small screen-space canvas built in code, with helpers to place elements and feed pointer
// and navigation events through a real EventSystem.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/GraphicRaycaster.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"

namespace engine::ui::testing {

class UiTestScene {
public:
    static constexpr core::Vector2 SCREEN{400.0f, 300.0f};

    UiTestScene()
        : assets(std::filesystem::path(BALLAST_SOURCE_DIR) / "tests" / "data", registry),
          manager(assets, registry) {
        canvasObject = &scene.CreateGameObject("Canvas");
        canvas = &canvasObject->AddComponent<canvas::Canvas>();
        canvasObject->AddComponent<canvas::GraphicRaycaster>();
        events = &scene.CreateGameObject("EventSystem").AddComponent<events::EventSystem>();
    }

    /// A child of `parent` (the canvas when null), centred at `centre` (canvas units from the
    /// parent's centre), `size` wide and high, with a RectTransform and an Image.
    scene::GameObject& Element(const std::string& name, core::Vector2 centre, core::Vector2 size,
                               scene::GameObject* parent = nullptr) {
        auto& o = scene.CreateGameObject(name, &(parent ? parent : canvasObject)->GetTransform());
        auto& rt = o.AddComponent<canvas::RectTransform>();
        rt.SetAnchoredPosition(centre);
        rt.SetSizeDelta(size);
        o.AddComponent<canvas::Image>();
        return o;
    }

    /// A nested canvas that sorts on its own.
    scene::GameObject& OverlayCanvas(const std::string& name, int sortingOrder) {
        auto& o = scene.CreateGameObject(name, &canvasObject->GetTransform());
        auto& rt = o.AddComponent<canvas::RectTransform>();
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({1, 1});
        rt.SetSizeDelta({0, 0});
        auto& c = o.AddComponent<canvas::Canvas>();
        c.SetOverrideSorting(true);
        c.SetSortingOrder(sortingOrder);
        return o;
    }

    void Frame(const std::vector<input::PointerEvent>& pointers,
               const std::vector<input::NavigationEvent>& navigation = {}) {
        time += 0.5f;
        events->Process(manager, SCREEN, pointers, navigation, time);
    }
    /// Screen pixel of a canvas point given from the screen centre (scale 1 without scaler).
    static core::Vector2 At(float x, float y) { return SCREEN * 0.5f + core::Vector2(x, y); }
    void Down(core::Vector2 p, int id = 0) { Frame({{id, input::PointerPhase::Down, p, {}}}); }
    void Drag(core::Vector2 p, int id = 0) { Frame({{id, input::PointerPhase::Drag, p, {}}}); }
    void Up(core::Vector2 p, int id = 0) { Frame({{id, input::PointerPhase::Up, p, {}}}); }
    void Tap(core::Vector2 p, int id = 0) {
        Frame({{id, input::PointerPhase::Down, p, {}}, {id, input::PointerPhase::Up, p, {}}});
    }
    void Move(core::Vector2 dir) { Frame({}, {{input::NavigationKind::Move, dir}}); }
    void Submit() { Frame({}, {{input::NavigationKind::Submit, {}}}); }

    assets::TypeRegistry registry;
    assets::AssetDatabase assets;
    scene::SceneManager manager;
    scene::Scene& scene = manager.CreateScene("Ui");
    scene::GameObject* canvasObject = nullptr;
    canvas::Canvas* canvas = nullptr;
    events::EventSystem* events = nullptr;
    float time = 0.0f;
};

}  // namespace engine::ui::testing
