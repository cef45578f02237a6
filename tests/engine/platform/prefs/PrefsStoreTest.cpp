/*
 * Checks that PrefsStore keeps typed entries in a JSON file across instances. Changes are held in
 * memory and reach the disk on Save or when the store is destroyed, so the tests close a store in
 * an inner block, or save it, and then open a second one on the same path to see what was really
 * written. Damaged files and failed writes are reported through the log, which LogCapture records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/files/Files.h"
#include "engine/platform/prefs/PrefsStore.h"
#include "tests/support/ScratchDir.h"

using engine::core::LogCapture;
using engine::core::LogLevel;
using engine::platform::files::Files;
using engine::platform::prefs::PrefsStore;

namespace {

// One folder below the scratch folder, so Save has to make it.
std::string PrefsFile(const tests::support::ScratchDir& dir) {
    return dir.File("sub/prefs.json");
}

}  // namespace

TEST(PrefsStore, EntriesSurviveSaveAndReopen) {
    tests::support::ScratchDir dir;
    {
        PrefsStore store(PrefsFile(dir));
        store.SetInt("musicon", 1);
        // 0.1f has no exact binary form, so the file must hold enough digits to give back the same
        // float; the test compares for equality, not closeness.
        store.SetFloat("volume", 0.1f);
        store.SetString("AppVersion", "1.2.3");
        // Quotes inside the value must be escaped in the JSON, and the two bytes C3 A9 are one
        // UTF-8 character that must come back unchanged.
        store.SetString("GeoLoc", "{\"country\":\"\xC3\xA9\"}");
        EXPECT_TRUE(store.Save());
    }
    PrefsStore reopened(PrefsFile(dir));
    EXPECT_EQ(reopened.GetInt("musicon"), 1);
    EXPECT_EQ(reopened.GetFloat("volume"), 0.1f);
    EXPECT_EQ(reopened.GetString("AppVersion"), "1.2.3");
    EXPECT_EQ(reopened.GetString("GeoLoc"), "{\"country\":\"\xC3\xA9\"}");
}

TEST(PrefsStore, DestructionFlushesPendingChanges) {
    tests::support::ScratchDir dir;
    { PrefsStore(PrefsFile(dir)).SetInt("k", 7); }
    // The writing store above is a temporary, destroyed at the end of its statement, so its file
    // is complete before this one opens it.
    EXPECT_EQ(PrefsStore(PrefsFile(dir)).GetInt("k"), 7);
}

TEST(PrefsStore, UnsavedChangesAreNotOnDiskUntilSave) {
    tests::support::ScratchDir dir;
    PrefsStore store(PrefsFile(dir));
    store.SetInt("k", 1);
    EXPECT_FALSE(Files::Exists(PrefsFile(dir)));
    store.Save();
    EXPECT_TRUE(Files::Exists(PrefsFile(dir)));
}

// Reading does not convert: an entry of another kind counts as absent and yields the caller's
// fallback, even where the value would fit, such as the string "1" read as an int.
TEST(PrefsStore, KindsStayApartAndWrongKindGivesTheFallback) {
    tests::support::ScratchDir dir;
    PrefsStore store(PrefsFile(dir));
    store.SetInt("i", 1);
    // A whole-number float is the hard case for the file: written as a bare 1 it could come back
    // as an Int.
    store.SetFloat("f", 1.0f);
    store.SetString("s", "1");
    EXPECT_EQ(store.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store.GetInt("f", -1), -1);
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetString("missing", "d"), "d");
    store.Save();
    PrefsStore reopened(PrefsFile(dir));
    EXPECT_EQ(reopened.KindOf("i"), PrefsStore::Kind::Int);
    EXPECT_EQ(reopened.KindOf("f"), PrefsStore::Kind::Float);
    EXPECT_EQ(reopened.KindOf("s"), PrefsStore::Kind::String);
    // Writing a key with another kind replaces the entry, so a key has one kind at a time.
    store.SetString("i", "now text");
    EXPECT_EQ(store.KindOf("i"), PrefsStore::Kind::String);
}

TEST(PrefsStore, NonFiniteFloatsRoundTrip) {
    tests::support::ScratchDir dir;
    {
        PrefsStore store(PrefsFile(dir));
        // JSON has no numbers for NaN or infinity, so these need a form of their own in the file.
        store.SetFloat("nan", std::nanf(""));
        store.SetFloat("inf", -INFINITY);
    }
    PrefsStore reopened(PrefsFile(dir));
    // NaN is unequal to itself, so an equality check would fail even for a correct value.
    EXPECT_TRUE(std::isnan(reopened.GetFloat("nan")));
    EXPECT_EQ(reopened.GetFloat("inf"), -INFINITY);
}

TEST(PrefsStore, DeleteKeyAndDeleteAllReachTheFile) {
    tests::support::ScratchDir dir;
    {
        PrefsStore store(PrefsFile(dir));
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.Save();
        // Deleted after the Save, so "a" is already in the file and goes only if the deletion
        // itself counts as a pending change.
        store.DeleteKey("a");
    }
    {
        PrefsStore store(PrefsFile(dir));
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_TRUE(store.HasKey("b"));
        store.DeleteAll();
    }
    EXPECT_FALSE(PrefsStore(PrefsFile(dir)).HasKey("b"));
}

TEST(PrefsStore, DamagedFileIsLoggedReadAsEmptyAndKeptAside) {
    // The contents fail at different depths: cut-off JSON, valid JSON that is not an object, an
    // entry of a kind the store does not have, and 99999999999, which is above the 32-bit maximum
    // of 2147483647.
    struct Case {
        const char* Name;
        const char* Content;
    } cases[] = {
        {"not json", "{\"entries\": {\"a\": "},
        {"wrong shape", "[1, 2]"},
        {"unknown kind", "{\"entries\": {\"a\": {\"bool\": true}}}"},
        {"integer out of range", "{\"entries\": {\"a\": {\"int\": 99999999999}}}"},
    };
    for (const auto& c : cases) {
        tests::support::ScratchDir dir;
        Files::CreateDirectories(Files::DirectoryOf(PrefsFile(dir)));
        Files::WriteAtomic(PrefsFile(dir), c.Content);
        LogCapture log;
        {
            PrefsStore store(PrefsFile(dir));
            EXPECT_FALSE(store.HasKey("a")) << c.Name;
            ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u) << c.Name;
            EXPECT_NE(log.Texts(LogLevel::Error)[0].find(PrefsFile(dir)), std::string::npos);
            // Gives the store something to write on destruction, which shows that the original
            // path is usable again and that the new file does not overwrite the copy kept aside.
            store.SetInt("fresh", 1);
        }
        EXPECT_EQ(Files::ReadAll(PrefsFile(dir) + ".damaged"), c.Content) << c.Name;
        EXPECT_EQ(PrefsStore(PrefsFile(dir)).GetInt("fresh"), 1) << c.Name;
    }
}

TEST(PrefsStore, FailedWriteIsLoggedAndStaysPending) {
    tests::support::ScratchDir dir;
    // A directory where the file should be makes the rename fail.
    std::string path = dir.Path() + "/prefs.json";
    Files::CreateDirectories(path + "/blocker");
    LogCapture log;
    PrefsStore store(path);
    store.SetInt("k", 1);
    EXPECT_FALSE(store.Save());
    // One error in total, so opening the store on this path logged none.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    std::filesystem::remove_all(path);
    // Nothing was set since the failed attempt; the entry gets to disk only because the store
    // still held it as unsaved.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(PrefsStore(path).GetInt("k"), 1);
}
