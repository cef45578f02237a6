#pragma once
// AppModule: the place where a part of the game plugs into the executable.
//
// The app owns the run-wide engine objects (scenes, input, physics, navigation, tweens, the
// scheduler, the preference store) and the frame loop. A module borrows them through the
// AppRuntime it is started with, adds its own passes and trace members, and starts whatever
// it composes (contexts, services, the first window). The modules of the build are listed in
// app/AppModules.cpp, in start order.
//
// Life of a run, in order:
//   1. RegisterTypes / AddLoaders of every module (also for --validate, which starts nothing);
//   2. the start scene given by --scene is loaded (when there is one), so Start() finds its
//      objects (a game module composes them);
//   3. Start() of every module, in list order: passes added here run after the app's own passes
//      of the same stage; a Render-stage pass runs after the scene's draw list is collected and
//      before it is drawn, so it may add to AppRuntime::Frame (screen quads of a canvas, say);
//      headless, the list is collected only once a module has called WantDrawList;
//      then the window opens;
//   4. the frames; an exception thrown by a module's pass is logged and the next pass runs;
//   5. Shutdown() of every started module, in reverse order, while the scenes, the window and the
//      preference store still exist; then every module is destroyed, still before those; then
//      the app saves the preferences, closes the window and unloads the scenes. A module disposes
//      its contexts and joins its threads in Shutdown().
// An exception thrown by Start() stops the run with exit code 1: that module (it may have
// started things before it threw) and the ones before it are shut down first, the later ones
// never start. Main-thread only.
#include <functional>
#include <string>

#include "app/AppOptions.h"
#include "app/FrameLoop.h"
#include "app/Trace.h"
#include "engine/core/Vector2.h"

namespace engine::assets {
class AssetDatabase;
class TypeRegistry;
}  // namespace engine::assets
namespace engine::scene {
class SceneManager;
}
namespace engine::input {
class Input;
}
namespace engine::rx {
class MainThreadScheduler;
}
namespace engine::tween {
class TweenManager;
}
namespace engine::physics::components {
class PhysicsSystem;
}
namespace engine::nav::components {
class NavigationSystem;
}
namespace engine::platform::files {
class DataDirectory;
}
namespace engine::platform::prefs {
class PrefsStore;
}
namespace engine::render {
struct RenderFrame;
}

namespace app {

/// What the app lends its modules for the whole run: the runtime and everything it refers to
/// outlive Shutdown(), so passes and trace members may capture them.
struct AppRuntime {
    const AppOptions& Options;
    engine::assets::TypeRegistry& Registry;
    engine::assets::AssetDatabase& Assets;
    engine::scene::SceneManager& Scenes;
    engine::input::Input& Input;
    engine::rx::MainThreadScheduler& Scheduler;
    engine::tween::TweenManager& Tweens;
    engine::physics::components::PhysicsSystem& Physics;
    engine::nav::components::NavigationSystem& Navigation;
    const engine::platform::files::DataDirectory& Data;
    /// The run's preference store (`<data>/prefs.json`), saved by the app at shutdown.
    engine::platform::prefs::PrefsStore& Prefs;
    FrameLoop& Loop;
    TraceProviders& Trace;
    /// This frame's draw list: filled from the scenes at the start of the Render stage, drawn
    /// (in a window) after the modules' Render-stage passes. A headless run leaves it empty,
    /// since nothing draws it, unless a module asks for it with WantDrawList.
    engine::render::RenderFrame& Frame;
    /// True when this frame's draw list is built: always in a window, headless only on demand.
    /// A pass that only adds to Frame skips its work when this is false.
    std::function<bool()> DrawListBuilt;
    /// Asks for the draw list in headless runs too (a module that reads Frame, say).
    std::function<void()> WantDrawList;
    /// Current screen size in pixels: the window's drawable, or --size when headless.
    std::function<engine::core::Vector2()> ScreenSize;
    /// The 0-based number of the frame being run.
    std::function<long()> FrameNumber;
    /// Ends the run after the current frame (as closing the window does).
    std::function<void()> RequestQuit;
};

class AppModule {
public:
    virtual ~AppModule() = default;
    /// For logs: "[ballast] module '<name>' failed to start: ...".
    virtual std::string Name() const = 0;
    /// Component and asset types the module's files name.
    virtual void RegisterTypes(engine::assets::TypeRegistry&) {}
    /// Loaders of the module's own asset kinds.
    virtual void AddLoaders(engine::assets::AssetDatabase&) {}
    virtual void Start(AppRuntime& runtime) = 0;
    virtual void Shutdown() {}
};

}  // namespace app
