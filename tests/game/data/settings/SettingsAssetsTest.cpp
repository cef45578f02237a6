/*
 * Loads the settings assets by their fixed paths, first from the project's assets folder and then
 * from a temporary folder with faulty files that must be refused.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "game/data/settings/CommonParamsBase.h"
#include "game/data/settings/GameConfig.h"

using engine::assets::AssetDatabase;
using engine::assets::TypeRegistry;
using namespace game::data::settings;

TEST(SettingsAssets, TheGamesFilesLoad) {
    TypeRegistry registry;
    RegisterSettingsTypes(registry);
    AssetDatabase assets(std::filesystem::path(BALLAST_SOURCE_DIR) / "assets", registry);
    // Keeping the results as interface pointers also proves at compile time that the classes
    // convert to their interfaces.
    std::shared_ptr<IGameConfig> config = assets.Load<GameConfig>(GameConfig::ASSET_PATH);
    std::shared_ptr<ICommonParamsBase> params =
        assets.Load<CommonParamsBase>(CommonParamsBase::ASSET_PATH);
    EXPECT_NE(config, nullptr);
    EXPECT_NE(params, nullptr);
}

TEST(SettingsAssets, AnUndeclaredMemberFailsNamingFileAndMember) {
    // mkdtemp overwrites the trailing X characters in place, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/ballast-settings-XXXXXX";
    std::filesystem::path root = mkdtemp(pattern);
    std::filesystem::create_directories(root / "settings");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the database reads it.
    std::ofstream(root / "settings/GameConfig.json") << R"({"type": "GameConfig", "speed": 3})";
    std::ofstream(root / "settings/CommonParamsBase.json") << R"({"type": "GameConfig"})";
    TypeRegistry registry;
    RegisterSettingsTypes(registry);
    AssetDatabase assets(root, registry);
    try {
        assets.Load<GameConfig>(GameConfig::ASSET_PATH);
        // ADD_FAILURE does not return from the test as FAIL would, so the folder is still removed
        // at the end.
        ADD_FAILURE() << "an unknown member was accepted";
    } catch (const std::exception& e) {
        std::string text = e.what();
        EXPECT_NE(text.find("settings/GameConfig.json"), std::string::npos) << text;
        EXPECT_NE(text.find("speed"), std::string::npos) << text;
    }
    // A file of the other type is not taken for this one.
    EXPECT_ANY_THROW(assets.Load<CommonParamsBase>(CommonParamsBase::ASSET_PATH));
    std::filesystem::remove_all(root);
}
