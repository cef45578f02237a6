#pragma once
// DemoModule: the built-in demo scene as an app module. It starts only when the run was not
// given a scene file (no --scene, or --scene Demo), and then drives the demo from the frame
// loop: pointer events, its update, its draw list and its trace members ("stage", "objects").
#include <memory>

#include "app/AppModule.h"
#include "app/DemoScene.h"

namespace app {

class DemoModule : public AppModule {
public:
    std::string Name() const override { return "Demo"; }
    void Start(AppRuntime& runtime) override;
    void Shutdown() override { _demo.reset(); }
    /// True once Start() found the run was meant for the demo.
    bool Active() const { return _demo != nullptr; }

private:
    std::unique_ptr<DemoScene> _demo;
};

}  // namespace app
