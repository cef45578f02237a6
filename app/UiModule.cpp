/*
 * Ties the UI runtime to the frame loop: Start picks a font, builds the runtime and adds one pass
 * for input events and one for drawing. Both passes hold a pointer to this module and a reference
 * to the AppRuntime, and they use _ui unchecked, so they must not run after Shutdown has freed it.
 */
#include "app/UiModule.h"

#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/UiSettings.h"
#include "engine/ui/events/UiEventTypes.h"
#include "engine/ui/events/UiRuntime.h"

namespace app {

using engine::ui::canvas::UiSettings;

UiModule::UiModule() = default;
UiModule::~UiModule() = default;

void UiModule::RegisterTypes(engine::assets::TypeRegistry& registry) {
    engine::ui::events::RegisterUiTypes(registry);
}

void UiModule::Start(AppRuntime& rt) {
    std::string font = engine::ui::canvas::DEFAULT_FONT_PATH;
    std::error_code ec;
    // With the error_code a failed lookup gives false instead of throwing, and the default font
    // stays without a log line.
    if (std::filesystem::exists(rt.Assets.Root() / UiSettings::ASSET_PATH, ec)) {
        // A broken settings file costs the custom font, not the run.
        try {
            // The font is assigned only once both calls have returned, so a throw from either
            // leaves the default path in it.
            font = rt.Assets.Load<UiSettings>(UiSettings::ASSET_PATH)
                       ->ResolvedFontPath(rt.Assets.Root());
        } catch (const std::exception& e) {
            engine::core::Log::Error(e.what());
        }
    }
    _ui = std::make_unique<engine::ui::events::UiRuntime>(rt.Assets.Root().string(), font);
    rt.Loop.AddPass(FrameStage::UiEvents, "ui events",
                    [this, &rt](const engine::time::FrameTime& t) {
                        _ui->Events(rt.Scenes, rt.ScreenSize(), rt.Input.PointerEvents(),
                                    rt.Input.NavigationEvents(), t.DeltaTime, t.UnscaledDeltaTime,
                                    float(t.UnscaledTime));
                    });
    rt.Loop.AddPass(FrameStage::Render, "ui draw", [this, &rt](const engine::time::FrameTime&) {
        // The canvas quads only feed the draw list; input does not depend on them.
        if (rt.DrawListBuilt())
            _ui->Draw(rt.Scenes, rt.ScreenSize(), rt.Frame);
    });
}

void UiModule::Shutdown() {
    _ui.reset();
}

}  // namespace app
