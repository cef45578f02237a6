/*
 * Checks how player settings are saved, reloaded and given defaults. The service is built on a dao
 * that does the storing; the tests keep hold of that dao so they can read its file or change its
 * record without going through the service. The default record is parsed from JSON text, with a
 * file name passed along for error messages.
 */
#include <gtest/gtest.h>

#include "engine/platform/files/Files.h"
#include "tests/support/ScratchDir.h"
#include "utils/prefs/PlayerSettingsBase.h"
#include "utils/prefs/PlayerSettingsService.h"
#include "utils/storage/DaoEmpty.h"
#include "utils/storage/LocalStorageDao.h"

using engine::platform::files::DataDirectory;
using engine::platform::files::Files;
using namespace utils::prefs;
using utils::storage::LocalStorageDao;

TEST(PlayerSettingsService, NothingWithoutAFileThenWhatWasSaved) {
    tests::support::ScratchDir dir;
    auto dao = std::make_shared<LocalStorageDao<PlayerSettings>>(DataDirectory(dir.Path()),
                                                                 PLAYER_SETTINGS_KEY);
    PlayerSettingsService service(dao);
    EXPECT_EQ(service.PlayerSettings(), nullptr);
    PlayerSettings s;
    s.LanguageIndex = 2;
    s.WindowedMode = true;
    s.VolumeValue = 0.5f;
    service.SaveSettings(s);
    // Compares the raw text, which fixes the field names, their order and the fact that untouched
    // fields are written as zeros.
    EXPECT_EQ(
        Files::ReadAll(dao->GetPath()),
        R"({"LanguageIndex":2,"FontSizeIndex":0,"ResolutionIndex":0,"WindowedMode":true,"VolumeValue":0.5})");
    // A second service on the same dao shows that the settings come from storage and not from the
    // first service's memory.
    auto loaded = PlayerSettingsService(dao).PlayerSettings();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(*loaded, s);
}

TEST(PlayerSettingsService, ReadsTheStorageOnEveryAccess) {
    auto dao = std::make_shared<utils::storage::DaoEmpty<PlayerSettings>>(PLAYER_SETTINGS_KEY);
    PlayerSettingsService service(dao);
    PlayerSettings s;
    s.FontSizeIndex = 1;
    service.SaveSettings(s);
    s.FontSizeIndex = 3;
    dao->Save(s);  // changed behind the service's back
    // A service that cached its last saved record would still answer 1 here.
    EXPECT_EQ(service.PlayerSettings()->FontSizeIndex, 3);
    dao->Remove();
    EXPECT_EQ(service.PlayerSettings(), nullptr);
}

TEST(PlayerSettingsBase, ReadsItsDefaultRecordAndNamesTheFileOnErrors) {
    auto base =
        PlayerSettingsBase::FromJson(R"({"playerSettings":{"ResolutionIndex":4,"VolumeValue":1}})",
                                     "assets/settings/PlayerSettingsBase.json");
    EXPECT_EQ(base.DefaultSettings().ResolutionIndex, 4);
    // The JSON holds the integer 1, which is accepted for a float field.
    EXPECT_EQ(base.DefaultSettings().VolumeValue, 1.0f);
    try {
        PlayerSettingsBase::FromJson(R"({"playerSettings":{"WindowedMode":"yes"}})", "file.json");
        ADD_FAILURE() << "accepted a string for a bool";
    } catch (const std::runtime_error& e) {
        std::string text = e.what();
        EXPECT_NE(text.find("file.json"), std::string::npos) << text;
        // The error gives the path of the nested field as well as the file, so the bad value can
        // be located.
        EXPECT_NE(text.find("playerSettings.WindowedMode"), std::string::npos) << text;
    }
}
