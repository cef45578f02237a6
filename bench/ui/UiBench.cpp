// A 1,000-element canvas (40 rows of 25 buttons, each row under a canvas group, every button a
// selectable; one row in five carries a label) on a 1080 x 1920 screen: the per-frame costs
// of laying it out, of walking it into drawing order, of raycasting a touch, of a whole
// UI-events pass with a drag and of turning it into screen quads.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/GraphicRaycaster.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/Text.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/Selectable.h"
#include "engine/ui/events/UiRuntime.h"

namespace {

using namespace engine;
using core::Vector2;

constexpr Vector2 SCREEN{1080, 1920};
constexpr int ROWS = 40;
constexpr int COLUMNS = 25;

struct BigCanvas {
    assets::TypeRegistry registry;
    assets::AssetDatabase assets{std::filesystem::temp_directory_path(), registry};
    scene::SceneManager manager{assets, registry};
    scene::Scene& scene = manager.CreateScene("Bench");
    ui::canvas::Canvas* canvas = nullptr;
    ui::canvas::GraphicRaycaster* raycaster = nullptr;
    int elements = 0;

    BigCanvas() {
        auto& root = scene.CreateGameObject("Canvas");
        canvas = &root.AddComponent<ui::canvas::Canvas>();
        root.AddComponent<ui::canvas::CanvasScaler>();
        raycaster = &root.AddComponent<ui::canvas::GraphicRaycaster>();
        scene.CreateGameObject("EventSystem").AddComponent<ui::events::EventSystem>();
        for (int r = 0; r < ROWS; ++r) {
            auto& row = scene.CreateGameObject("Row", &root.GetTransform());
            auto& rrt = row.AddComponent<ui::canvas::RectTransform>();
            rrt.SetAnchorMin({0, 1});
            rrt.SetAnchorMax({1, 1});
            rrt.SetPivot({0.5f, 1});
            rrt.SetAnchoredPosition({0, -48.0f * float(r)});
            rrt.SetSizeDelta({0, 48});
            row.AddComponent<ui::canvas::CanvasGroup>();
            for (int c = 0; c < COLUMNS; ++c) {
                auto& button = scene.CreateGameObject("Button", &row.GetTransform());
                auto& rt = button.AddComponent<ui::canvas::RectTransform>();
                rt.SetAnchorMin({float(c) / COLUMNS, 0});
                rt.SetAnchorMax({float(c + 1) / COLUMNS, 1});
                rt.SetSizeDelta({-4, -4});
                button.AddComponent<ui::canvas::Image>();
                button.AddComponent<ui::events::Selectable>();
                ++elements;
            }
            if (r % 5 == 0) {
                auto& label = scene.CreateGameObject("Label", &row.GetTransform());
                auto& lrt = label.AddComponent<ui::canvas::RectTransform>();
                lrt.SetAnchorMin({0, 0});
                lrt.SetAnchorMax({1, 1});
                lrt.SetSizeDelta({0, 0});
                auto& text = label.AddComponent<ui::canvas::Text>();
                text.SetText("Row " + std::to_string(r));
                text.SetFontSize(32);
                text.SetRaycastTarget(false);
            }
        }
        canvas->Layout(SCREEN);
    }
};

void BM_Layout1000(benchmark::State& state) {
    BigCanvas ui;
    for (auto _ : state) {
        ui.canvas->Layout(SCREEN);
        benchmark::ClobberMemory();
    }
    state.counters["elements"] = ui.elements;
}
BENCHMARK(BM_Layout1000)->Unit(benchmark::kMicrosecond);

// One touch against the frame's drawing order (what the event system does per pointer event).
void BM_Raycast1000(benchmark::State& state) {
    BigCanvas ui;
    ui::canvas::DrawOrder order;
    order.Build({ui.canvas});
    std::vector<ui::canvas::RaycastResult> hits;
    std::vector<ui::canvas::GraphicRaycaster*> raycasters{ui.raycaster};
    float y = 100;
    for (auto _ : state) {
        y = y > 1900 ? 100 : y + 13;
        ui::events::EventSystem::RaycastAll(raycasters, {540, y}, order, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_Raycast1000)->Unit(benchmark::kMicrosecond);

// The frame's walk of the canvas into drawing order (objects already classified).
void BM_DrawOrder1000(benchmark::State& state) {
    BigCanvas ui;
    ui::canvas::DrawOrder order;
    for (auto _ : state) {
        order.Build({ui.canvas});
        benchmark::DoNotOptimize(order.Entries().data());
    }
    state.counters["graphics"] = double(order.Entries().size());
}
BENCHMARK(BM_DrawOrder1000)->Unit(benchmark::kMicrosecond);

// A first walk, every object classified afresh (a newly opened screen).
void BM_DrawOrderCold1000(benchmark::State& state) {
    BigCanvas ui;
    for (auto _ : state) {
        ui::canvas::DrawOrder order;
        order.Build({ui.canvas});
        benchmark::DoNotOptimize(order.Entries().data());
    }
}
BENCHMARK(BM_DrawOrderCold1000)->Unit(benchmark::kMicrosecond);

// A whole UI-events pass: fades, layout, draw order, one drag event's raycast and hover.
void BM_EventsPass1000(benchmark::State& state) {
    BigCanvas ui;
    ui::events::UiRuntime runtime(ui.assets.Root().string());
    runtime.Events(ui.manager, SCREEN, {{0, input::PointerPhase::Down, {540, 1000}, {}}}, {}, 0, 0,
                   0);
    float x = 540;
    for (auto _ : state) {
        x = x > 1000 ? 100 : x + 7;
        runtime.Events(ui.manager, SCREEN, {{0, input::PointerPhase::Drag, {x, 1000}, {}}}, {},
                       0.016f, 0.016f, 1.0f);
    }
}
BENCHMARK(BM_EventsPass1000)->Unit(benchmark::kMicrosecond);

// The scene's update pass over the canvas (every selectable watches its canvas groups).
void BM_SceneUpdate1000(benchmark::State& state) {
    BigCanvas ui;
    for (auto _ : state)
        ui.manager.Update(0.016f);
}
BENCHMARK(BM_SceneUpdate1000)->Unit(benchmark::kMicrosecond);

void BM_Draw1000(benchmark::State& state) {
    BigCanvas ui;
    ui::events::UiRuntime runtime(ui.assets.Root().string());
    render::RenderFrame frame;
    for (auto _ : state) {
        frame.Overlay.clear();
        runtime.Draw(ui.manager, SCREEN, frame);
        benchmark::DoNotOptimize(frame.Overlay.data());
    }
    state.counters["quads"] = double(frame.Overlay.size());
}
BENCHMARK(BM_Draw1000)->Unit(benchmark::kMicrosecond);

}  // namespace
