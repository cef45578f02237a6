// Scene layer figures: loading a 5,000-object scene, instantiating a 50-object template
// 1,000 times, FindObjectsOfType over 5,000 objects. The files are generated into a temporary
// assets folder so the numbers do not depend on the repository's data.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"

namespace {

using namespace engine;
using nlohmann::json;

// The names given in Describe must match the JSON keys that Objects writes. A root's entry sets Hp
// and Anchor, a child's sets Speed, Home and Anchor; fields left out of the JSON have the defaults
// here.
class Unit : public scene::Component {
public:
    int Hp = 100;
    float Speed = 1.0f;
    core::Vector3 Home;
    core::Ref<scene::Transform> Anchor;
    static void Describe(assets::TypeBuilder<Unit>& type) {
        type.Field("Hp", &Unit::Hp)
            .Field("Speed", &Unit::Speed)
            .Field("Home", &Unit::Home)
            .Field("Anchor", &Unit::Anchor);
    }
};

// Has no data; it exists to be searched for by type, and sits on group roots alone.
class Marker : public scene::Component {
public:
    static void Describe(assets::TypeBuilder<Marker>&) {}
};

/// `count` objects: groups of 10 (a root and 9 children), every object with a Unit whose
/// anchor refers to its group's root, every tenth with a Marker too.
json Objects(int count, const std::string& prefix) {
    json roots = json::array();
    int made = 0;
    // One group per pass. A count that isn't a multiple of 10 leaves the last group short, as the
    // inner loop checks made too.
    while (made < count) {
        // Unique within the file, since made has moved on by a whole group: g0, g10, up to g4990
        // for 5,000 objects.
        std::string rootId = prefix + std::to_string(made);
        // nlohmann reads a brace list made up purely of string-and-value pairs as an object and
        // other lists as arrays, so take care with the nesting when adding keys.
        json root = {{"name", "Group " + std::to_string(made)},
                     {"id", rootId},
                     {"transform", {{"position", {made, 0, 0}}}},
                     {"components",
                      {{{"type", "Unit"}, {"Hp", made}, {"Anchor", {{"ref", rootId}}}},
                       {{"type", "Marker"}}}},
                     {"children", json::array()}};
        ++made;
        for (int i = 0; i < 9 && made < count; ++i, ++made)
            root["children"].push_back(
                {{"name", "Unit " + std::to_string(made)},
                 {"transform", {{"position", {0, i, 1}}, {"rotation", {0, i * 10, 0}}}},
                 {"components",
                  {{{"type", "Unit"},
                    {"Speed", 0.5 * i},
                    {"Home", {i, 0, i}},
                    {"Anchor", {{"ref", rootId}}}}}}});
        // Copies the JSON, so it has to come after the children are added; later changes to root
        // would not reach the array.
        roots.push_back(root);
    }
    return roots;
}

// Generated files, the registry and a manager over them, made anew for each call of a benchmark
// function. Assets and Manager are built on Registry, so it is declared ahead of them.
struct Fixture {
    std::filesystem::path Root;
    assets::TypeRegistry Registry;
    std::unique_ptr<assets::AssetDatabase> Assets;
    std::unique_ptr<scene::SceneManager> Manager;

    Fixture() {
        // The random suffix keeps runs from sharing a folder, which the destructor deletes.
        Root = std::filesystem::temp_directory_path() /
               ("ballast-bench-scene-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(Root / "scenes");
        std::filesystem::create_directories(Root / "templates");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the database is opened on the folder.
        std::ofstream(Root / "scenes" / "Big.json")
            << json{{"scene", "Big"}, {"objects", Objects(5000, "g")}}.dump();
        json group = Objects(50, "t");
        // The five groups hang under one more object, Squad, so an instance has 51 objects and not
        // 50.
        json tmpl = {{"name", "Squad"}, {"children", group}};
        std::ofstream(Root / "templates" / "Squad.json") << json{{"template", tmpl}}.dump();
        // The registered names must equal the "type" strings in the generated JSON.
        Registry.Register<Unit>("Unit");
        Registry.Register<Marker>("Marker");
        scene::RegisterSceneTypes(Registry);
        Assets = std::make_unique<assets::AssetDatabase>(Root, Registry);
        scene::AddSceneLoaders(*Assets);
        Manager = std::make_unique<scene::SceneManager>(*Assets, Registry);
    }
    // Takes the manager down before the database it was built on, and both before their files. The
    // error_code overload keeps a failed delete from throwing out of the destructor.
    ~Fixture() {
        Manager.reset();
        Assets.reset();
        std::error_code ec;
        std::filesystem::remove_all(Root, ec);
    }
    // Drives the operation by running end-of-frame passes until it is done, then turns a failure
    // into an exception so that a benchmark can't go on with a scene that didn't load.
    void RunUntilDone(const scene::AsyncOperation& op) {
        while (!op.IsDone())
            Manager->EndOfFrame();
        if (op.Failed())
            throw std::runtime_error(op.Error());
    }
};

void BM_LoadScene5000Objects(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        // The handle returned by LoadSceneAsync is a temporary that lives to the end of this
        // statement, so the reference passed on holds for the whole wait.
        f.RunUntilDone(*f.Manager->LoadSceneAsync("Big"));
        state.PauseTiming();
        if (f.Manager->GetSceneByName("Big")->ObjectCount() != 5000)
            state.SkipWithError("wrong object count");
        // Unloaded off the clock so that each iteration loads the scene afresh.
        f.RunUntilDone(*f.Manager->UnloadSceneAsync("Big"));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_LoadScene5000Objects)->Unit(benchmark::kMillisecond);

void BM_Instantiate50ObjectTemplate1000Times(benchmark::State& state) {
    Fixture f;
    auto squad = f.Assets->Load<scene::Template>("templates/Squad.json");
    scene::Scene& play = f.Manager->CreateScene("Play");
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            f.Manager->Instantiate(*squad, {float(i), 0, 0}, core::Quaternion::Identity());
        state.PauseTiming();
        // 1,000 instances of 51 objects each. It also shows that the previous iteration's objects
        // are gone: leftovers would make it 102,000 on the second pass.
        if (play.ObjectCount() != 51000)
            state.SkipWithError("wrong object count");
        for (scene::GameObject* root : play.RootObjects())
            scene::Destroy(*root);
        // Completes the destruction requested above, still with the timer paused, so the next
        // iteration starts with an empty scene.
        f.Manager->EndOfFrame();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Instantiate50ObjectTemplate1000Times)->Unit(benchmark::kMillisecond);

void BM_FindObjectsOfTypeOver5000Objects(benchmark::State& state) {
    Fixture f;
    f.RunUntilDone(*f.Manager->LoadSceneAsync("Big"));
    std::size_t found = 0;
    for (auto _ : state) {
        auto markers = f.Manager->FindObjectsOfType<Marker>();
        found = markers.size();
        benchmark::DoNotOptimize(markers.data());
    }
    // One Marker per group of 10 makes 500 in 5,000 objects. Checked after the loop, on the last
    // result, to keep it out of the timing.
    if (found != 500)
        state.SkipWithError("wrong match count");
    // Counts the objects searched, not the 500 matches.
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_FindObjectsOfTypeOver5000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
