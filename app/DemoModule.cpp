/*
 * Ties one DemoScene to the frame loop: within a frame it takes the finger's events first, then
 * moves by them, and last hands over what to draw.
 */
#include "app/DemoModule.h"

#include "engine/input/Input.h"
#include "engine/render/RenderFrame.h"

namespace app {

void DemoModule::Start(AppRuntime& rt) {
    if (rt.Options.Scene != AppOptions::DEMO_SCENE)
        return;
    _demo = std::make_unique<DemoScene>(rt.Assets);
    // The callbacks below hold this reference, not the unique_ptr, so the scene must live as long
    // as they can run.
    DemoScene& demo = *_demo;
    rt.Loop.AddPass(FrameStage::UiEvents, "demo pointer",
                    [&demo, &rt](const auto&) { demo.OnPointer(rt.Input.PointerEvents()); });
    rt.Loop.AddPass(FrameStage::Update, "demo",
                    [&demo](const engine::time::FrameTime& t) { demo.Update(t); });
    rt.Loop.AddPass(FrameStage::Render, "demo draw list",
                    [&demo, &rt](const auto&) { demo.BuildFrame(rt.Frame); });
    rt.Trace.Add("stage", [&demo] { return demo.PlayerStage(); });
    rt.Trace.Add("objects", [&demo, &rt] { return demo.TraceObjects(rt.ScreenSize()); });
}

}  // namespace app
