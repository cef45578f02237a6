// Frame time of a 500-object scene: headless (scene update, animators, collecting the draw
// list) and rendered through GL (the same plus drawing and waiting for the GPU, here Mesa's
// software renderer under Xvfb). Each repetition is one frame, so the median and p99 below
// are over single frames.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/render-rel/bench/render/bench_render
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Material.h"
#include "engine/platform/window/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Renderers.h"
#include "engine/render/ScenePass.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace {

using engine::core::Quaternion;
using engine::core::Vector2;
using engine::core::Vector3;
namespace assets = engine::assets;
namespace render = engine::render;
namespace scene = engine::scene;

// The count takes in the ground: World makes one ground and OBJECTS - 1 = 499 grid objects. The
// camera and the sun come on top of it.
constexpr int OBJECTS = 500;
constexpr int CHARACTERS = 50;  // of the 500: posed rigs with animators (7 parts each)
const Vector2 SCREEN{540, 960};

// The scene that both benchmarks share through TheWorld(), so animation state and camera pose
// carry over from one run to the next. Database is built on Registry, and Scenes on both, so the
// members must stay in this order: destruction runs backwards and takes Scenes down first.
struct World {
    assets::TypeRegistry Registry;
    std::unique_ptr<assets::AssetDatabase> Database;
    std::unique_ptr<scene::SceneManager> Scenes;
    render::ScenePass Pass;
    render::RenderFrame Frame;
    scene::Transform* CameraTransform = nullptr;

    World() {
        assets::RegisterAssetTypes(Registry);
        scene::RegisterSceneTypes(Registry);
        render::RegisterRenderTypes(Registry);
        engine::anim::RegisterAnimTypes(Registry);
        // BALLAST_ASSETS_DIR, else BALLAST_SOURCE_DIR/assets, else ./assets.
        Database =
            std::make_unique<assets::AssetDatabase>(assets::AssetDatabase::DefaultRoot(), Registry);
        // Needed before animators/Character.json is loaded below, since this adds the loader for
        // AnimatorController.
        engine::anim::AnimatorController::AddLoader(*Database);
        Scenes = std::make_unique<scene::SceneManager>(*Database, Registry);
        scene::Scene& s = Scenes->CreateScene("Bench");
        auto& cam = s.CreateGameObject("Camera");
        CameraTransform = &cam.GetTransform();
        FrameLevelView();
        cam.AddComponent<render::Camera>();
        s.CreateGameObject("Sun").AddComponent<render::Light>();
        auto& ground = s.CreateGameObject("Ground");
        ground.GetTransform().SetLocalScale({4, 1, 4});
        auto& g = ground.AddComponent<render::MeshRenderer>();
        g.Mesh = render::PrimitiveMesh::Plane;
        g.SetSharedMaterial(Database->Load<assets::Material>("materials/Ground.json"));
        const char* mats[] = {"materials/Crate.json", "materials/Stone.json", "materials/Ball.json",
                              "materials/Goal.json"};
        auto controller =
            Database->Load<engine::anim::AnimatorController>("animators/Character.json");
        // A grid 25 wide with a pitch of 1.6, starting at (-20, 0.5, -10). The last object, i =
        // 498, is in column 23 of row 19, so it stands at (16.8, 0.5, 20.4).
        for (int i = 0; i < OBJECTS - 1; ++i) {
            auto& o = s.CreateGameObject("Object");
            o.GetTransform().SetPosition(
                {float(i % 25) * 1.6f - 20.0f, 0.5f, float(i / 25) * 1.6f - 10.0f});
            // The characters take i = 0 to 49, which is exactly the first two rows of the grid.
            if (i < CHARACTERS) {
                auto& a = o.AddComponent<engine::anim::Animator>();
                a.SetController(controller);
                // Stage alternates between 0 and 1 along with the material, so odd characters are
                // enemies at 1 and even ones players at 0.
                a.SetInteger("Stage", i % 2);
                o.AddComponent<render::SkinnedCharacterRenderer>().SetSharedMaterial(
                    Database->Load<assets::Material>(i % 2 ? "materials/Enemy.json"
                                                           : "materials/Player.json"));
                // Undoes the grid's 0.5 lift, which suits the centred primitives, so the
                // characters stand at y = 0.
                o.GetTransform().SetPosition(o.GetTransform().Position() - Vector3(0, 0.5f, 0));
            } else {
                auto& r = o.AddComponent<render::MeshRenderer>();
                // Shape goes by i % 3 and material by i % 4, so the two are mixed independently: i
                // = 50 is a cube in Ball.json, i = 51 a sphere in Goal.json.
                r.Mesh = i % 3 == 0 ? render::PrimitiveMesh::Sphere : render::PrimitiveMesh::Cube;
                r.SetSharedMaterial(Database->Load<assets::Material>(mats[i % 4]));
            }
        }
    }

    // The level camera's close view: part of the grid is off screen (and culled).
    void FrameLevelView() {
        CameraTransform->SetPosition({-10, 14, -10});
        CameraTransform->SetRotation(Quaternion::Euler(45, 45, 0));
    }
    // Pulled back along the same direction until the whole grid is on screen.
    void FrameWholeGrid() {
        CameraTransform->SetPosition({-38, 53, -32});
        CameraTransform->SetRotation(Quaternion::Euler(45, 45, 0));
    }

    // One frame at a fixed 1/60 s, however long the real frame took, so animation advances equally
    // in each sample. Collect comes last so that the draw list holds the poses of this frame, and
    // it fills the same Frame member each time.
    void Simulate() {
        const float dt = 1.0f / 60.0f;
        Scenes->Update(dt);
        engine::anim::AdvanceAnimators(*Scenes, dt);
        Scenes->LateUpdate(dt);
        Scenes->EndOfFrame();
        Pass.Collect(*Scenes, SCREEN, Frame);
    }
};

// Built on the first call. Both benchmarks make that call before their timed loop, which keeps
// asset loading and scene building out of the figures.
World& TheWorld() {
    static World world;
    return world;
}

// Sorts a copy, as the library hands the samples over as const, and picks the element at 99% of
// the count, clamped to the last. 300 samples give index 297, the third largest; 100 samples give
// index 99, which is the maximum. Needs at least one sample.
double P99(const std::vector<double>& v) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s[std::min(s.size() - 1, std::size_t(double(s.size()) * 0.99))];
}

// Sets no camera view itself, so it collects with whichever one the world was last given: the
// close view from the constructor if no other benchmark ran before it.
void HeadlessFrame500(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.Simulate();
        benchmark::DoNotOptimize(w.Frame.Meshes.data());
    }
    state.counters["meshes"] = double(w.Frame.Meshes.size());
}
BENCHMARK(HeadlessFrame500)
    ->Iterations(1)
    ->Repetitions(300)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p99", P99)
    ->Unit(benchmark::kMillisecond);

// The library calls this function again for each repetition and argument, so the window and
// renderer are static and opened once, ahead of the timed loop. The renderer is declared second
// and is therefore destroyed first, while the window still exists.
void RenderedFrame500(benchmark::State& state) {
    static std::unique_ptr<engine::platform::window::Window> window;
    static std::unique_ptr<render::GlRenderer> renderer;
    if (!window) {
        try {
            engine::platform::window::WindowDesc d;
            d.Width = int(SCREEN.x);
            d.Height = int(SCREEN.y);
            // With vsync on, SwapBuffers could wait for the display's refresh and the figure would
            // show that rate instead of the work.
            d.VSync = false;
            window = std::make_unique<engine::platform::window::Window>(d);
            renderer = std::make_unique<render::GlRenderer>(TheWorld().Database->Root().string());
        } catch (const std::exception& e) {
            // Without a usable display the benchmark is reported as skipped with the reason, and
            // the loop below then runs no iteration.
            state.SkipWithError(e.what());
            for (auto _ : state) {
            }
            return;
        }
    }
    World& w = TheWorld();
    // Set on each call because the world is shared and the other variant may have moved the
    // camera.
    if (state.range(0) == 1)
        w.FrameWholeGrid();
    else
        w.FrameLevelView();
    for (auto _ : state) {
        w.Simulate();
        renderer->Render(w.Frame, SCREEN);
        // GL calls may return before their work is done. This blocks until the drawing has
        // finished, so the sample covers more than the submission.
        glFinish();
        window->SwapBuffers();
    }
    state.counters["draws"] = double(renderer->LastStats().DrawCalls);
    state.counters["culled"] = double(renderer->LastStats().Culled);
}
// Wall time is used because CPU time would leave out the time this thread spends blocked on the
// renderer.
BENCHMARK(RenderedFrame500)
    ->ArgName("wholeGridInView")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(100)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p99", P99)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
