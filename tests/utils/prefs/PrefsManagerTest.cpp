/*
 * Checks two preference managers with the same style of interface but different rules. The
 * persistent one maps each supported type to an entry of a PrefsStore and refuses other types,
 * while the in-memory one takes arbitrary values. They also differ on a key that is absent when no
 * default is given: the persistent manager throws and the in-memory one returns an empty value.
 * Tests that touch a file use a scratch directory.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/prefs/PrefsStore.h"
#include "tests/support/ScratchDir.h"
#include "utils/prefs/InMemoryPrefsManager.h"
#include "utils/prefs/PersistentPrefsManager.h"
#include "utils/prefs/PrefsKeys.h"

using engine::platform::prefs::PrefsStore;
using namespace utils::prefs;

namespace {

// Turns an expected exception into its text. The fixed text at the end makes a missing error fail
// the caller's check with a readable message; other exception types pass through and fail the
// test.
std::string MessageOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST(PrefsKeysExtension, ValueIsTheLowerCaseName) {
    EXPECT_EQ(PrefsKeysExtension::Value(PrefsKeys::MusicOn), "musicon");
    EXPECT_EQ(PrefsKeysExtension::Value(PrefsKeys::SoundFxOn), "soundfxon");
    EXPECT_EQ(PrefsKeysExtension::Value(PrefsKeys::VibrationOn), "vibrationon");
}

TEST(PersistentPrefsManager, EachTypeMapsToItsEntryKind) {
    tests::support::ScratchDir dir;
    PrefsStore store(dir.File("prefs.json"));
    PersistentPrefsManager prefs(store);
    prefs.SetValue<std::int32_t>("i", -5);
    prefs.SetValue("b", true);
    prefs.SetValue("f", 2.5f);
    prefs.SetValue("s", "text");
    // There is no separate kind for bools: true is stored as the int 1.
    EXPECT_EQ(store.KindOf("b"), PrefsStore::Kind::Int);
    EXPECT_EQ(store.GetInt("b"), 1);
    EXPECT_EQ(prefs.GetValue<std::int32_t>("i"), -5);
    EXPECT_TRUE(prefs.GetValue<bool>("b"));
    EXPECT_EQ(prefs.GetValue<float>("f"), 2.5f);
    EXPECT_EQ(prefs.GetValue<std::string>("s"), "text");
    // No conversion between kinds.
    EXPECT_EQ(prefs.GetValue<float>("i"), 0.0f);
}

TEST(PersistentPrefsManager, BoolIsTrueOnlyForOne) {
    tests::support::ScratchDir dir;
    PrefsStore store(dir.File("prefs.json"));
    PersistentPrefsManager prefs(store);
    for (auto [stored, expected] :
         std::vector<std::pair<int, bool>>{{1, true}, {0, false}, {2, false}, {-1, false}}) {
        // Writes straight to the store, because SetValue with a bool could not produce values such
        // as 2 or -1.
        store.SetInt("musicon", stored);
        EXPECT_EQ(prefs.GetValue<bool>("musicon"), expected) << stored;
    }
}

TEST(PersistentPrefsManager, FalseOverTrueSurvivesARestartAfterSave) {
    tests::support::ScratchDir dir;
    {
        // The inner scope destroys the first store before the second opens the same file, so the
        // final value can only come from disk.
        PrefsStore store(dir.File("prefs.json"));
        PersistentPrefsManager prefs(store);
        prefs.SetValue("musicon", true);
        prefs.Save();
        // Saving true first means that a second save which skipped false would leave the old value
        // in the file.
        prefs.SetValue("musicon", false);
        EXPECT_FALSE(prefs.GetValue<bool>("musicon"));
        prefs.Save();
    }
    PrefsStore store(dir.File("prefs.json"));
    PersistentPrefsManager prefs(store);
    EXPECT_FALSE(prefs.GetValue<bool>("musicon"));
}

TEST(PersistentPrefsManager, DefaultForAbsentKeyDoesNotCreateIt) {
    tests::support::ScratchDir dir;
    PrefsStore store(dir.File("prefs.json"));
    PersistentPrefsManager prefs(store);
    // The default is returned but not written, so the key stays absent.
    EXPECT_TRUE(prefs.GetValue("soundfxon", true));
    EXPECT_FALSE(prefs.HasKey("soundfxon"));
    prefs.SetValue("soundfxon", false);
    // A stored false wins over a default of true: the choice depends on whether the key exists,
    // not on its value.
    EXPECT_FALSE(prefs.GetValue("soundfxon", true));
}

TEST(PersistentPrefsManager, ErrorsNameTypeAndKey) {
    tests::support::ScratchDir dir;
    PrefsStore store(dir.File("prefs.json"));
    PersistentPrefsManager prefs(store);
    std::string missing = MessageOf([&] { prefs.GetValue<std::int32_t>("nothere"); });
    EXPECT_NE(missing.find("does not contain"), std::string::npos) << missing;
    EXPECT_TRUE(missing.ends_with("nothere")) << missing;

    // The literal 1.5 is a double, which is not supported even though float is. The refused write
    // leaves no key behind.
    std::string store_ = MessageOf([&] { prefs.SetValue("k", 1.5); });
    EXPECT_TRUE(store_.starts_with("Cannot store value with type + double")) << store_;
    EXPECT_FALSE(prefs.HasKey("k"));

    prefs.SetValue<std::int32_t>("k", 1);
    std::string get = MessageOf([&] { prefs.GetValue<std::vector<int>>("k"); });
    // The expected text stops before the closing bracket, so it matches whether or not the type
    // name spells out the allocator.
    EXPECT_TRUE(get.starts_with("Cannot get value with type + std::vector<int")) << get;
    EXPECT_NE(get.find(" by key k"), std::string::npos) << get;
}

TEST(PersistentPrefsManager, DeleteKeyAndDeleteAll) {
    tests::support::ScratchDir dir;
    PrefsStore store(dir.File("prefs.json"));
    PersistentPrefsManager prefs(store);
    prefs.SetValue("a", 1);
    prefs.SetValue("b", 2);
    prefs.DeleteKey("a");
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_TRUE(prefs.HasKey("b"));
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("b"));
}

TEST(InMemoryPrefsManager, StoresAnyTypeAndGivesDefaultsForAbsentKeys) {
    InMemoryPrefsManager prefs;
    prefs.SetValue("list", std::vector<int>{1, 2});
    prefs.SetValue("b", true);
    EXPECT_EQ(prefs.GetValue<std::vector<int>>("list"), (std::vector<int>{1, 2}));
    EXPECT_EQ(prefs.GetValue<std::int32_t>("absent"), 0);
    EXPECT_FALSE(prefs.GetValue<bool>("absent"));
    EXPECT_EQ(prefs.GetValue<std::string>("absent"), "");
    EXPECT_EQ(prefs.GetValue<std::int32_t>("absent", 7), 7);
    EXPECT_FALSE(prefs.HasKey("absent"));
    // Only an absent key gives a default; a key holding another type is an error, unlike the float
    // read of an int in the persistent manager.
    EXPECT_THROW(prefs.GetValue<std::int32_t>("b"), std::invalid_argument);
    prefs.SetValue("b", 3);  // replacing with another type is allowed
    EXPECT_EQ(prefs.GetValue<std::int32_t>("b"), 3);
}

TEST(InMemoryPrefsManager, SaveDoesNothingAndDeleteAllClearsEveryKey) {
    InMemoryPrefsManager prefs;
    prefs.SetValue("a", 1);
    prefs.SetValue("b", "x");
    // The values remain readable after the call, and no store or file is involved.
    prefs.Save();
    EXPECT_TRUE(prefs.HasKey("a"));
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_FALSE(prefs.HasKey("b"));
}
