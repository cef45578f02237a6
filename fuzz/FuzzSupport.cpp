/*
 * Supplies what the fuzz targets share: a throwaway copy of the assets, the app's type registry,
 * databases with its loaders, and a log capture. The copy, registry and capture are made on first
 * use and kept for the process, while each MakeDatabase call builds a new database.
 */
#include "fuzz/FuzzSupport.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/App.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"

namespace fuzzing {

namespace fs = std::filesystem;

namespace {

// The environment variable, when set, overrides the path compiled in.
std::string SourceAssets() {
    if (const char* dir = std::getenv("BALLAST_SOURCE_DIR"))
        return std::string(dir) + "/assets";
    return std::string(BALLAST_SOURCE_DIR) + "/assets";
}

}  // namespace

TempAssets::TempAssets() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/ballast-fuzz-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("fuzz: no temporary folder");
    _root = pattern;
    fs::copy(SourceAssets(), _root + "/assets", fs::copy_options::recursive);
}

TempAssets::~TempAssets() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(_root, ignored);
}

// Inputs share one copy, so a file written for one is still there for the next.
TempAssets& TempAssets::Get() {
    static TempAssets instance;
    return instance;
}

void TempAssets::Write(const std::string& relative, std::string_view content) const {
    std::ofstream out(AssetsDir() + "/" + relative, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string TempAssets::Original(const std::string& relative) {
    std::ifstream in(SourceAssets() + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Never deleted, so databases can refer to it until the process ends.
const engine::assets::TypeRegistry& GameRegistry() {
    static const engine::assets::TypeRegistry* registry = [] {
        auto* r = new engine::assets::TypeRegistry();
        app::RegisterTypes(*r, app::MakeAppModules());
        return r;
    }();
    return *registry;
}

std::unique_ptr<engine::assets::AssetDatabase> MakeDatabase(const std::string& assetsDir) {
    auto database = std::make_unique<engine::assets::AssetDatabase>(assetsDir, GameRegistry());
    app::AddLoaders(*database, app::MakeAppModules());
    return database;
}

void QuietLogs() {
    static engine::core::LogCapture* capture = new engine::core::LogCapture();
    capture->Clear();
}

}  // namespace fuzzing
