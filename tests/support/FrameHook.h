#pragma once
// For tests that play the executable's own run (app::RunApp): a module that calls back at the
// start of every frame, before the platform events are read, and a finger that touches the
// screen in viewport units (0..1 from the bottom-left) the way the touch pad sees a real one.
#include <functional>
#include <string>
#include <utility>

#include "app/AppModule.h"
#include "engine/input/Input.h"

namespace tests::support {

class FrameHook final : public app::AppModule {
public:
    using Frame = std::function<void(app::AppRuntime&)>;
    FrameHook(std::string name, Frame frame) : _name(std::move(name)), _frame(std::move(frame)) {}
    std::string Name() const override { return _name; }
    void Start(app::AppRuntime& rt) override {
        rt.Loop.AddPass(app::FrameStage::PlatformEvents, _name,
                        [this, &rt](const engine::time::FrameTime&) { _frame(rt); });
    }

private:
    std::string _name;
    Frame _frame;
};

class Finger {
public:
    void Touch(app::AppRuntime& rt, engine::input::PointerPhase phase,
               engine::core::Vector2 viewport) {
        engine::input::PointerEvent e;
        e.Phase = phase;
        e.Position = engine::core::Vector2::Scale(viewport, rt.ScreenSize());
        e.Delta = e.Position - _last;
        _last = e.Position;
        rt.Input.Inject(e);
    }
    engine::core::Vector2 Last() const { return _last; }

private:
    engine::core::Vector2 _last;
};

}  // namespace tests::support
