#pragma once
// A loaded scene with the UI event system and the game's buttons, for the selection memory's
// tests: what the event system selects and what the controls announce is recorded in order.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/rx/CompositeDisposable.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"
#include "ui/controls/CustomButton.h"

namespace ui::selection::testing {

struct SelectionScene {
    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets{
        std::filesystem::path(BALLAST_SOURCE_DIR) / "tests" / "data", registry};
    engine::scene::SceneManager manager{assets, registry};
    engine::scene::Scene& scene = manager.CreateScene("Selection");
    engine::ui::events::EventSystem& events =
        scene.CreateGameObject("EventSystem").AddComponent<engine::ui::events::EventSystem>();
    /// "select X" for each control's onSelect, "changed X" for each class-wide notification.
    std::vector<std::string> Log;
    engine::rx::CompositeDisposable subs;

    SelectionScene() {
        subs.Add(controls::CustomSelectable::OnChangeSelect().AddListener(
            [this](controls::CustomSelectable* c) { Log.push_back("changed " + c->Name()); }));
    }

    /// A button at canvas point (x, y); its presses are not used here, only its selection.
    controls::CustomButton& Button(const std::string& name, float x = 0, float y = 0) {
        auto& o = scene.CreateGameObject(name);
        o.AddComponent<engine::ui::canvas::RectTransform>();
        o.GetTransform().SetLocalPosition({x, y, 0});
        auto& b = o.AddComponent<controls::CustomButton>();
        subs.Add(b.onSelect().AddListener([this, name] { Log.push_back("select " + name); }));
        return b;
    }

    /// The name of the selected object, "" when none.
    std::string Selected() const {
        auto* o = events.CurrentSelectedGameObject();
        return o ? o->Name() : "";
    }

    void Destroy(controls::CustomButton& b) {
        engine::scene::Destroy(b.GetGameObject());
        manager.EndOfFrame();
    }
};

}  // namespace ui::selection::testing
