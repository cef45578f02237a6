#include "app/App.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/FrameProfile.h"
#include "app/StartProfile.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Material.h"
#include "engine/assets/ValidateFiles.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/nav/components/NavigationSystem.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/platform/files/DataDirectory.h"
#include "engine/platform/prefs/PrefsStore.h"
#include "engine/platform/window/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Renderers.h"
#include "engine/render/ScenePass.h"
#include "engine/rx/MainThreadScheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameClock.h"
#include "engine/tween/TweenManager.h"

namespace app {

namespace fs = std::filesystem;
using engine::core::Log;
using engine::core::Vector2;

std::string FindAssetsDir(const std::string& argv0) {
    std::error_code ec;
    if (const char* env = std::getenv("BALLAST_ASSETS_DIR"); env && *env) {
        // The assets folder itself, as the engine reads the variable; a folder that holds
        // assets/ is taken too.
        fs::path folder = fs::absolute(env, ec).lexically_normal();
        if (folder.filename().empty())
            folder = folder.parent_path();
        if (fs::is_directory(folder / "assets", ec) && !fs::is_directory(folder / "materials", ec))
            return folder.string();
        return folder.parent_path().string();
    }
    std::vector<fs::path> starts;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (!ec)
        starts.push_back(exe.parent_path());
    if (!argv0.empty())
        starts.push_back(fs::absolute(argv0, ec).parent_path());
    starts.push_back(fs::current_path(ec));
    for (fs::path dir : starts)
        for (int up = 0; up < 6 && !dir.empty(); ++up, dir = dir.parent_path()) {
            if (fs::is_directory(dir / "assets" / "materials", ec))
                return dir.string();
            if (dir == dir.parent_path())
                break;
        }
#ifdef BALLAST_BUILT_FROM
    // A build folder outside the source tree: the assets stay where the build took them from.
    if (fs::is_directory(fs::path(BALLAST_BUILT_FROM) / "assets" / "materials", ec))
        return BALLAST_BUILT_FROM;
#endif
    return fs::current_path(ec).string();
}

void RegisterTypes(engine::assets::TypeRegistry& registry, const AppModules& modules) {
    engine::assets::RegisterAssetTypes(registry);
    engine::scene::RegisterSceneTypes(registry);
    engine::render::RegisterRenderTypes(registry);
    engine::anim::RegisterAnimTypes(registry);
    engine::physics::components::RegisterPhysicsTypes(registry);
    engine::nav::components::RegisterNavigationTypes(registry);
    engine::audio::RegisterAudioTypes(registry);
    for (const auto& m : modules)
        m->RegisterTypes(registry);
}

void AddLoaders(engine::assets::AssetDatabase& database, const AppModules& modules) {
    engine::scene::AddSceneLoaders(database);
    engine::nav::components::NavigationSystem::AddChecks(database);
    engine::anim::AnimatorController::AddLoader(database);
    engine::audio::AddAudioLoaders(database);
    for (const auto& m : modules)
        m->AddLoaders(database);
}

int RunValidate(const std::vector<std::string>& files, const std::string& assetsDir,
                std::ostream& report) {
    AppModules modules = MakeAppModules();
    engine::assets::TypeRegistry registry;
    RegisterTypes(registry, modules);
    engine::assets::AssetDatabase database(assetsDir + "/assets", registry);
    AddLoaders(database, modules);
    return engine::assets::ValidateFiles(database, files, report);
}

namespace {

// A stop asked of a headless run by SIGINT or SIGTERM (a window run hears them as SDL's quit
// event). A signal handler can only set a flag, so this one is process-wide.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int) {
    g_stopSignal = 1;
}

// Routes SIGINT and SIGTERM to the flag while it lives, then puts the previous handlers back.
class StopSignals {
public:
    StopSignals() {
        g_stopSignal = 0;
        _int = std::signal(SIGINT, OnStopSignal);
        _term = std::signal(SIGTERM, OnStopSignal);
    }
    ~StopSignals() {
        std::signal(SIGINT, _int);
        std::signal(SIGTERM, _term);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    bool Raised() const { return g_stopSignal != 0; }

private:
    void (*_int)(int) = SIG_DFL;
    void (*_term)(int) = SIG_DFL;
};

// SIGUSR1 and SIGUSR2 stand for the phone's "going to the background" and "back in the
// foreground" in any run (a desktop has no such events but for minimising), so tools and tests
// can reach the app's save point from outside: `kill -USR1 <pid>`.
engine::platform::window::PlatformEvent EventOf(engine::platform::window::PlatformEventKind kind) {
    engine::platform::window::PlatformEvent e;
    e.Kind = kind;
    return e;
}

volatile std::sig_atomic_t g_backgroundSignal = 0;
volatile std::sig_atomic_t g_foregroundSignal = 0;

extern "C" void OnBackgroundSignal(int) {
    g_backgroundSignal = 1;
}
extern "C" void OnForegroundSignal(int) {
    g_foregroundSignal = 1;
}

class LifeSignals {
public:
    LifeSignals() {
        g_backgroundSignal = 0;
        g_foregroundSignal = 0;
        _usr1 = std::signal(SIGUSR1, OnBackgroundSignal);
        _usr2 = std::signal(SIGUSR2, OnForegroundSignal);
    }
    ~LifeSignals() {
        std::signal(SIGUSR1, _usr1);
        std::signal(SIGUSR2, _usr2);
    }
    LifeSignals(const LifeSignals&) = delete;
    LifeSignals& operator=(const LifeSignals&) = delete;
    /// The events raised since the last call, in the order a phone would send them.
    void Take(std::vector<engine::platform::window::PlatformEvent>& out) {
        using engine::platform::window::PlatformEventKind;
        if (g_backgroundSignal) {
            g_backgroundSignal = 0;
            out.push_back(EventOf(PlatformEventKind::WillEnterBackground));
        }
        if (g_foregroundSignal) {
            g_foregroundSignal = 0;
            out.push_back(EventOf(PlatformEventKind::DidEnterForeground));
        }
    }

private:
    void (*_usr1)(int) = SIG_DFL;
    void (*_usr2)(int) = SIG_DFL;
};

// Shuts the started modules down, last started first, whatever happens to the others, and
// then destroys every module while the engine objects they borrowed still exist.
class StartedModules {
public:
    explicit StartedModules(AppModules& all) : _all(all) {}
    StartedModules(const StartedModules&) = delete;
    StartedModules& operator=(const StartedModules&) = delete;
    void Add(AppModule& m) { _started.push_back(&m); }
    void ShutdownAll() {
        for (auto it = _started.rbegin(); it != _started.rend(); ++it) {
            try {
                (*it)->Shutdown();
            } catch (const std::exception& e) {
                Log::Error(ProgramPrefix() + "module '" + (*it)->Name() +
                           "' failed to shut down: " + e.what());
            }
        }
        _started.clear();
        _all.clear();
    }
    ~StartedModules() { ShutdownAll(); }

private:
    AppModules& _all;
    std::vector<AppModule*> _started;
};

// What the renderer drew this frame, for --profile's figures.
void RecordRenderStats(const engine::render::RenderStats& s, FrameProfile& profile) {
    profile.Record("draw calls", s.DrawCalls);
    profile.Record("meshes drawn", s.Meshes);
    profile.Record("meshes culled", s.Culled);
    profile.Record("triangles", s.Triangles);
    profile.Record("shadow casters", s.ShadowCasters);
    profile.Record("shadow triangles", s.ShadowTriangles);
    profile.Record("shadow map width", s.ShadowWidth);
    profile.Record("shadow map height", s.ShadowHeight);
    profile.Record("shadow pass ms", s.ShadowMs);
    profile.Record("camera passes ms", s.CamerasMs);
    profile.Record("overlay pass ms", s.OverlayMs);
}

}  // namespace

int RunApp(const AppOptions& o, const std::string& assetsDir, AppModules modules) {
    StartProfile startSteps;
    // The scene layer: every component type the files may name, and the loaders.
    engine::assets::TypeRegistry registry;
    RegisterTypes(registry, modules);
    engine::assets::AssetDatabase database(assetsDir + "/assets", registry);
    AddLoaders(database, modules);
    engine::scene::SceneManager scenes(database, registry);
    engine::physics::components::PhysicsSystem physics(scenes);
    engine::nav::components::NavigationSystem navigation(scenes);
    engine::tween::TweenManager tweens;
    startSteps.Mark("types, loaders, engine systems");

    // Everything that can fail at start is tried before any window opens.
    std::optional<engine::input::ScriptedInput> script;
    std::unique_ptr<TraceWriter> trace;
    std::optional<engine::platform::files::DataDirectory> data;
    std::unique_ptr<engine::platform::prefs::PrefsStore> prefs;
    try {
        data = engine::platform::files::DataDirectory::Resolve(o.DataDir);
        Log::Info(ProgramPrefix() + "data directory " + data->Root() + ", assets in " + assetsDir);
        prefs = std::make_unique<engine::platform::prefs::PrefsStore>(data->PrefsFilePath());
        // A level baked once starts from its kept mesh the next time.
        navigation.KeepBakesIn(data->CachePath());
        if (!o.InputFile.empty())
            script = engine::input::ScriptedInput::Load(o.InputFile);
        if (!o.TraceFile.empty())
            trace = std::make_unique<TraceWriter>(o.TraceFile);
    } catch (const std::exception& e) {
        Log::Error(e.what());
        return 1;
    }
    startSteps.Mark("data, preferences, flag files");

    // Opened after the start scene has loaded and the modules have started.
    std::unique_ptr<engine::platform::window::Window> window;
    std::unique_ptr<engine::render::GlRenderer> renderer;

    // Headless runs, and window runs given an explicit --fixed-dt, step a fixed clock so a
    // script and a screenshot frame always meet the same state.
    std::unique_ptr<engine::time::FrameClock> clock;
    if (o.Headless || o.FixedDtGiven)
        clock = std::make_unique<engine::time::FixedStepClock>(o.FixedDt);
    else
        clock = std::make_unique<engine::time::RealClock>(0.1f);

    engine::input::Input input;
    engine::rx::MainThreadScheduler scheduler;
    engine::render::RenderFrame frame;
    TraceProviders providers;
    long current = 0;
    bool quit = false;
    bool screenshotFailed = false;
    bool screenshotWritten = false;
    // A bot ends its own run (a level won, or given up), so it needs no default end.
    const long frames = o.Frames > 0 ? o.Frames : (o.Headless && o.Autopilot.empty() ? 60 : -1);
    // -1: a run without an end takes the frame on which it is closed.
    const long shotFrame = o.ScreenshotFrame >= 0 ? o.ScreenshotFrame : frames - 1;
    auto screen = [&]() -> Vector2 {
        if (window)
            return {float(window->PixelWidth()), float(window->PixelHeight())};
        return {float(o.Width), float(o.Height)};
    };

    providers.Add("time", [&] { return clock->Now().Time; });
    providers.Add("pointersDown", [&] { return input.PointersDown(); });
    providers.Add("scene", [&] {
        auto* active = scenes.GetActiveScene();
        return active ? nlohmann::json(active->Name()) : nlohmann::json();
    });

    // Installed when the frames begin; a stop signal reaches the game as the quit event of the
    // next frame, so it sees the close like a window's.
    std::optional<StopSignals> stopSignals;
    std::optional<LifeSignals> lifeSignals;

    // The app's own passes come first in each stage; the modules' follow in their start order.
    FrameLoop loop;
    loop.AddPass(FrameStage::PlatformEvents, "input", [&](const engine::time::FrameTime&) {
        input.BeginFrame();
        std::vector<engine::platform::window::PlatformEvent> events;
        if (window)
            window->PollEvents(events);
        if (lifeSignals)
            lifeSignals->Take(events);
        if (stopSignals && stopSignals->Raised())
            events.push_back(EventOf(engine::platform::window::PlatformEventKind::Quit));
        for (const auto& e : events)
            input.Feed(e);
        if (script) {
            // Scripted keys take the real keyboard's path.
            for (const auto& e : script->KeyEventsAt(current))
                input.Feed(e);
            for (const auto& e : script->EventsAt(current, screen()))
                input.Inject(e);
        }
        if (input.QuitRequested())
            quit = true;
    });
    loop.AddPass(FrameStage::FixedUpdate, "physics",
                 [&](const engine::time::FrameTime& t) { physics.Step(t.DeltaTime); });
    loop.AddPass(FrameStage::Update, "scenes",
                 [&](const engine::time::FrameTime& t) { scenes.Update(t.DeltaTime); });
    loop.AddPass(FrameStage::Update, "scheduler",
                 [&](const engine::time::FrameTime& t) { scheduler.Tick(t); });
    loop.AddPass(FrameStage::Animation, "navigation",
                 [&](const engine::time::FrameTime& t) { navigation.Update(t.DeltaTime); });
    loop.AddPass(FrameStage::Animation, "animators", [&](const engine::time::FrameTime& t) {
        engine::anim::AdvanceAnimators(scenes, t.DeltaTime);
    });
    loop.AddPass(FrameStage::Tweens, "tweens", [&](const engine::time::FrameTime& t) {
        tweens.Update(t.DeltaTime, t.UnscaledDeltaTime);
    });
    loop.AddPass(FrameStage::LateUpdate, "scenes",
                 [&](const engine::time::FrameTime& t) { scenes.LateUpdate(t.DeltaTime); });
    // Navigation meets the scenes the operations just loaded (bakes their meshes, places their
    // agents) before the next frame's systems ask agents for destinations.
    loop.AddPass(FrameStage::EndOfFrame, "scenes", [&](const engine::time::FrameTime&) {
        scenes.EndOfFrame();
        navigation.Sync();
    });
    // Collecting the scenes costs a good part of a headless frame (every mesh, line and
    // particle of a crowded level), so without a renderer it is done only for a module that
    // asked to read the list. The cameras are fitted to the screen either way: input and game
    // code project through them.
    bool drawListWanted = false;
    auto drawListBuilt = [&] { return renderer != nullptr || drawListWanted; };
    engine::render::ScenePass scenePass;
    loop.AddPass(FrameStage::Render, "draw list", [&](const engine::time::FrameTime&) {
        frame.Clear();
        if (drawListBuilt())
            scenePass.Collect(scenes, screen(), frame);
        else
            scenePass.FitCameras(scenes, screen());
    });

    AppRuntime runtime{o,
                       registry,
                       database,
                       scenes,
                       input,
                       scheduler,
                       tweens,
                       physics,
                       navigation,
                       *data,
                       *prefs,
                       loop,
                       providers,
                       frame,
                       drawListBuilt,
                       [&] { drawListWanted = true; },
                       screen,
                       [&] { return current; },
                       [&] { quit = true; }};
    // The start scene is loaded before the modules start, so a game module finds its objects.
    // Loading runs over frames; step it to the end here so frame 0 shows the scene.
    auto op = scenes.LoadSceneAsync(o.Scene);
    for (int guard = 0; !op->IsDone() && guard < 10000; ++guard)
        scenes.EndOfFrame();
    startSteps.Mark("scene " + o.Scene + " loaded");
    navigation.Sync();
    startSteps.Mark("navigation meshes and crowds");
    if (!op->IsDone() || op->Failed()) {
        Log::Error(ProgramPrefix() + "scene '" + o.Scene + "' failed to load: " +
                   (op->IsDone() ? op->Error() : std::string("it never finished")));
        return 1;
    }

    StartedModules started(modules);
    for (auto& m : modules) {
        try {
            m->Start(runtime);
            started.Add(*m);
            startSteps.Mark("module " + m->Name() + " started");
        } catch (const std::exception& e) {
            Log::Error(ProgramPrefix() + "module '" + m->Name() + "' failed to start: " + e.what());
            started.Add(*m);  // it may have started things before it threw
            return 1;
        }
    }

    if (!o.Headless) {
        try {
            engine::platform::window::WindowDesc desc;
            desc.Width = o.Width;
            desc.Height = o.Height;
            window = std::make_unique<engine::platform::window::Window>(desc);
            renderer = std::make_unique<engine::render::GlRenderer>(
                assetsDir + "/assets", [w = window.get()] { w->SwapBuffers(); });
            Log::Info(ProgramPrefix() + "OpenGL " + renderer->Version() + " on " +
                      renderer->RendererName());
            startSteps.Mark("window and GL");
        } catch (const std::exception& e) {
            renderer.reset();
            window.reset();
            Log::Error(e.what());
            return 1;
        }
    }

    std::optional<FrameProfile> profile;
    // Drawn after the modules' Render-stage passes, so what they add is on this frame.
    loop.AddPass(FrameStage::Render, "draw", [&](const engine::time::FrameTime&) {
        if (!renderer)
            return;
        renderer->Render(frame, screen());
        if (profile)
            RecordRenderStats(renderer->LastStats(), *profile);
        if (!o.Screenshot.empty() && !screenshotWritten &&
            (current == shotFrame || (shotFrame < 0 && quit))) {
            try {
                engine::render::WritePng(renderer->ReadPixels(), o.Screenshot);
                screenshotWritten = true;
            } catch (const std::exception&) {
                screenshotFailed = true;
                throw;
            }
        }
        const auto swapStart = std::chrono::steady_clock::now();
        renderer->Present();
        if (profile)
            // A software driver finishes drawing in the swap, so this is most of what the GL
            // costs. It may have been held back into this frame's Render (PresentMs).
            profile->Record("swap ms", std::chrono::duration<double, std::milli>(
                                           std::chrono::steady_clock::now() - swapStart)
                                               .count() +
                                           renderer->LastStats().PresentMs);
    });

    if (o.Profile) {
        profile.emplace();
        loop.SetProfile(&*profile);
    }
    if (!window)
        stopSignals.emplace();
    lifeSignals.emplace();
    for (; frames < 0 || current < frames; ++current) {
        const engine::time::FrameTime& t = clock->Advance();
        loop.RunFrame(t);
        if (trace) {
            try {
                trace->Write(providers.Line(current));
            } catch (const std::exception& e) {
                Log::Error(e.what());
                trace.reset();  // one message, not one per frame
            }
        }
        if (current == 0)
            startSteps.Mark("frame 0");
        if (quit) {
            ++current;
            break;
        }
    }

    if (profile) {
        loop.SetProfile(nullptr);
        std::fputs(startSteps.Report().c_str(), stdout);
        std::fputs(profile->Report().c_str(), stdout);
        std::fflush(stdout);
    }
    // Shut down in reverse order of start: the modules (their contexts and threads) while
    // everything they use still exists, then the preferences, GL objects before their context
    // and the window; the scenes go with the scene manager when this function returns.
    started.ShutdownAll();
    if (trace)
        trace->Flush();
    if (!prefs->Save())
        Log::Error(ProgramPrefix() + "preferences not saved to " + prefs->FilePath());
    renderer.reset();
    window.reset();
    if (!o.Headless)
        Log::Info(ProgramPrefix() + "closed after " + std::to_string(current) + " frames");
    else
        Log::Info(ProgramPrefix() + "ran " + std::to_string(current) + " headless frames");
    if (!o.Screenshot.empty() && !screenshotWritten && !screenshotFailed) {
        // Closed before the asked frame: saying nothing would pass for a written picture.
        Log::Error(ProgramPrefix() + "no screenshot written to " + o.Screenshot +
                   ": the run ended after " + std::to_string(current) + " frames" +
                   (shotFrame >= 0 ? ", before frame " + std::to_string(shotFrame) : ""));
        return 1;
    }
    return screenshotFailed ? 1 : 0;
}

}  // namespace app
