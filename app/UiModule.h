#pragma once
// UiModule: the UI canvas and event system in the executable. It registers the UI component
// types (so scenes and UI templates may name them), reads the UI settings (the default font),
// hands each frame's pointer and key/pad events to the event system in the UI-events stage and
// adds the canvases' screen quads to the frame in the render stage.
#include <memory>

#include "app/AppModule.h"

namespace engine::ui::events {
class UiRuntime;
}

namespace app {

class UiModule : public AppModule {
public:
    UiModule();
    ~UiModule() override;
    std::string Name() const override { return "Ui"; }
    void RegisterTypes(engine::assets::TypeRegistry& registry) override;
    void Start(AppRuntime& runtime) override;
    void Shutdown() override;

private:
    std::unique_ptr<engine::ui::events::UiRuntime> _ui;
};

}  // namespace app
