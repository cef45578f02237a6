// The numbers of a real level and of its templates pushed to extremes, then the level started
// as the executable starts it (headless, a few frames: loading, physics, the navigation bake,
// the first passes of the game). The input is a list of 12-byte edits: which number (a 32-bit
// index over every number of the files, in document order) and its new value (a double).
// Either --validate refuses the edited files with an error, or the level must start without
// crashing, hanging or running out of memory.
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/assets/AssetDatabase.h"
#include "fuzz/FuzzSupport.h"

namespace {

using nlohmann::ordered_json;

const char* const FILES[] = {"scenes/Level_1.json", "templates/Enemy.json",
                             "templates/DestructibleBlock.json", "templates/Player.json",
                             "templates/Ball.json"};

struct Documents {
    std::vector<ordered_json> Parsed;
    Documents() {
        for (const char* file : FILES)
            Parsed.push_back(ordered_json::parse(fuzzing::TempAssets::Original(file)));
    }
};

void CollectNumbers(ordered_json& value, std::vector<ordered_json*>& out) {
    // Iterative: the documents are the game's own, but the walk costs nothing to keep flat.
    std::vector<ordered_json*> open{&value};
    while (!open.empty()) {
        ordered_json* v = open.back();
        open.pop_back();
        if (v->is_number()) {
            out.push_back(v);
        } else if (v->is_structured()) {
            for (auto it = v->rbegin(); it != v->rend(); ++it)
                open.push_back(&*it);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::QuietLogs();
    static const Documents originals;
    const fuzzing::TempAssets& assets = fuzzing::TempAssets::Get();

    Documents edited = originals;
    std::vector<ordered_json*> numbers;
    for (auto& doc : edited.Parsed)
        CollectNumbers(doc, numbers);
    constexpr std::size_t EDIT = sizeof(std::uint32_t) + sizeof(double);
    for (std::size_t at = 0; at + EDIT <= size && at < 64 * EDIT; at += EDIT) {
        std::uint32_t index;
        double value;
        std::memcpy(&index, data + at, sizeof index);
        std::memcpy(&value, data + at + sizeof index, sizeof value);
        if (!std::isfinite(value))
            continue;  // JSON has no such number; a file cannot hold it
        *numbers[index % numbers.size()] = value;
    }
    for (std::size_t i = 0; i < edited.Parsed.size(); ++i)
        assets.Write(FILES[i], edited.Parsed[i].dump());

    auto database = fuzzing::MakeDatabase(assets.AssetsDir());
    bool valid = true;
    for (const char* file : FILES)
        valid = valid && database->Validate(file).empty();
    if (valid) {
        app::AppOptions options;
        options.Headless = true;
        options.Frames = 3;
        options.Scene = "Level_1";
        options.DataDir = assets.Root() + "/data";
        (void)app::RunApp(options, assets.Root());
    }
    return 0;
}
