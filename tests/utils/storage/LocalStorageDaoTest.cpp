/*
 * Checks the file-backed record store and its in-memory counterpart through the same cycle of
 * Save, Load and Remove. The file-backed tests each work in their own scratch directory and look
 * at the files directly as well as through the store. Load answers a missing or unusable file with
 * null, and problems with reading or writing go to the Error log instead of being thrown. Unusable
 * content is preserved beside the record under the suffix .damaged.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/files/Files.h"
#include "tests/support/ScratchDir.h"
#include "utils/storage/DaoEmpty.h"
#include "utils/storage/LocalStorageDao.h"

using engine::core::LogCapture;
using engine::core::LogLevel;
using engine::platform::files::DataDirectory;
using engine::platform::files::Files;
using namespace utils::storage;

namespace {

enum class Level { A = 0, B = 4 };

struct Settings {
    // Starts at a non-zero value, so a record that was really read can be told from a zeroed one.
    Level Stage = Level::B;
    int Index = 0;
    bool Windowed = false;
    float Volume = 0.0f;
    static auto JsonFields() {
        return std::tuple{
            JsonField("Stage", &Settings::Stage), JsonField("Index", &Settings::Index),
            JsonField("Windowed", &Settings::Windowed), JsonField("Volume", &Settings::Volume)};
    }
};

}  // namespace

// The key is glued to the last path component: persistent and playerSettings become the single
// file name persistentplayerSettings. No directory called persistent is created, and inserting a
// separator would make existing records unreachable.
TEST(LocalStorageDao, KeyIsAppendedToTheDataPathWithoutSeparator) {
    tests::support::ScratchDir dir;
    DataDirectory data(dir.Path() + "/ballast");
    LocalStorageDao<Settings> dao(data, "playerSettings");
    EXPECT_EQ(dao.GetPath(), dir.Path() + "/ballast/persistentplayerSettings");
    dao.Save(Settings{});
    EXPECT_TRUE(Files::Exists(dir.Path() + "/ballast/persistentplayerSettings"));
    EXPECT_FALSE(std::filesystem::exists(data.PersistentDataPath()));
}

TEST(LocalStorageDao, WritesEveryFieldEvenAtDefaults) {
    tests::support::ScratchDir dir;
    LocalStorageDao<Settings> dao(DataDirectory(dir.Path()), "s");
    Settings zero;
    // Stage would otherwise start at B, so this brings the last field to zero; all four must still
    // be written.
    zero.Stage = Level::A;
    dao.Save(zero);
    EXPECT_EQ(Files::ReadAll(dao.GetPath()),
              R"({"Stage":0,"Index":0,"Windowed":false,"Volume":0.0})");
}

TEST(LocalStorageDao, RoundTripAndRemove) {
    tests::support::ScratchDir dir;
    // Neither directory exists yet. Load treats that as no record, and Save has to create them.
    LocalStorageDao<Settings> dao(DataDirectory(dir.Path() + "/deep/er"), "s");
    EXPECT_EQ(dao.Load(), nullptr);
    Settings s;
    s.Index = 3;
    s.Windowed = true;
    s.Volume = 0.75f;
    dao.Save(s);
    auto loaded = dao.Load();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Stage, Level::B);
    EXPECT_EQ(loaded->Index, 3);
    EXPECT_TRUE(loaded->Windowed);
    EXPECT_EQ(loaded->Volume, 0.75f);
    dao.Remove();
    EXPECT_EQ(dao.Load(), nullptr);
    dao.Remove();  // nothing to delete is fine
}

TEST(LocalStorageDao, InvalidContentLoadsNothingLogsTheFileAndKeepsIt) {
    tests::support::ScratchDir dir;
    LocalStorageDao<Settings> dao(DataDirectory(dir.Path()), "s");
    // Covers an empty file, broken syntax, a wrong root type and a wrong member type. Each pass
    // overwrites the previous .damaged copy, so after the loop it holds the last text.
    for (const char* text : {"", "{", "[]", R"({"Index":"x"})"}) {
        Files::WriteAtomic(dao.GetPath(), text);
        // Created inside the loop so that each text is counted on its own: one Error entry naming
        // both the record and its copy.
        LogCapture log;
        EXPECT_EQ(dao.Load(), nullptr) << text;
        ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u) << text;
        EXPECT_NE(log.Texts(LogLevel::Error)[0].find(dao.GetPath()), std::string::npos);
        EXPECT_NE(log.Texts(LogLevel::Error)[0].find(dao.GetPath() + ".damaged"),
                  std::string::npos);
        EXPECT_EQ(Files::ReadAll(dao.GetPath()), text);
        EXPECT_EQ(Files::ReadAll(dao.GetPath() + ".damaged"), text);
    }
    // The service then saves a new record over the damaged file; the copy survives that.
    dao.Save(Settings{});
    EXPECT_NE(dao.Load(), nullptr);
    EXPECT_EQ(Files::ReadAll(dao.GetPath() + ".damaged"), R"({"Index":"x"})");
}

TEST(LocalStorageDao, AFileOverTheReadLimitMovesAsideUnreadAndLoadsNothing) {
    tests::support::ScratchDir dir;
    LocalStorageDao<Settings> dao(DataDirectory(dir.Path()), "s");
    dao.Save(Settings{});
    // One byte past the limit, the smallest size that must be refused.
    const auto size = static_cast<std::uintmax_t>(Files::MAX_READ_BYTES) + 1;
    std::filesystem::resize_file(dao.GetPath(), size);  // sparse: its size is what counts
    LogCapture log;
    EXPECT_EQ(dao.Load(), nullptr);
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("[LocalStorageDao]"), std::string::npos);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("more than the limit"), std::string::npos);
    // Unlike invalid content, an oversized file is moved and not copied: the record's path is free
    // afterwards and the .damaged file has the full size.
    EXPECT_FALSE(Files::Exists(dao.GetPath()));
    EXPECT_EQ(std::filesystem::file_size(dao.GetPath() + ".damaged"), size);
}

TEST(LocalStorageDao, FailedSaveIsLoggedNotThrownAndKeepsThePreviousRecord) {
    tests::support::ScratchDir dir;
    LocalStorageDao<Settings> dao(DataDirectory(dir.Path()), "s");
    Settings s;
    s.Index = 1;
    dao.Save(s);
    // The temporary sibling is a directory: writing it fails before the record is touched.
    Files::CreateDirectories(dao.GetPath() + ".tmp/x");
    LogCapture log;
    s.Index = 2;
    EXPECT_NO_THROW(dao.Save(s));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    // The record with Index 1 is still whole, since the failed write never reached it.
    EXPECT_EQ(dao.Load()->Index, 1);
}

// Save keeps its own copy, so changing s to 10 afterwards leaves the stored 9 alone. Repeated
// loads compare equal because they hand out the same held record, and the path is empty as there
// is no file behind it.
TEST(DaoEmpty, HoldsTheLastSavedRecordUntilRemoved) {
    DaoEmpty<Settings> dao("ignored");
    EXPECT_EQ(dao.Load(), nullptr);
    Settings s;
    s.Index = 9;
    dao.Save(s);
    s.Index = 10;
    EXPECT_EQ(dao.Load()->Index, 9);
    EXPECT_EQ(dao.Load(), dao.Load());
    dao.Remove();
    EXPECT_EQ(dao.Load(), nullptr);
    EXPECT_EQ(dao.GetPath(), "");
}
