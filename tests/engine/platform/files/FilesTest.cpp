/*
 * Exercises path joining, whole-file reads and writes, error texts, the read size limit and the
 * choice of the data folder. Tests that touch the disk work in a ScratchDir of their own, apart
 * from one read of /dev/zero, and check a write by reading the path back through Files. The
 * DataDirectory tests need no disk: the environment is passed in as a lookup function, so the
 * process's real variables play no part.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "engine/platform/files/DataDirectory.h"
#include "engine/platform/files/Files.h"
#include "tests/support/ScratchDir.h"

using engine::platform::files::DataDirectory;
using engine::platform::files::FileError;
using engine::platform::files::Files;

// An empty side adds no separator, so the other side comes back unchanged. An absolute second path
// replaces the first altogether: "/data" with "/abs/file" gives "/abs/file". Repeated separators
// at the seam collapse, as in "/data//" with "x/y".
TEST(Files, JoinInsertsExactlyOneSeparator) {
    struct Case {
        const char* A;
        const char* B;
        const char* Expected;
    } cases[] = {
        {"/data", "gameState", "/data/gameState"},
        {"/data/", "gameState", "/data/gameState"},
        {"/data//", "x/y", "/data/x/y"},
        {"", "gameState", "gameState"},
        {"/data", "", "/data"},
        {"/data", "/abs/file", "/abs/file"},
        {"/", "file", "/file"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Files::Join(c.A, c.B), c.Expected) << c.A << " + " << c.B;
}

// A file directly under the root keeps "/" as its directory, while a bare name has none and gives
// an empty string, so callers can tell the two apart.
TEST(Files, DirectoryOfTakesEverythingBeforeTheLastSeparator) {
    EXPECT_EQ(Files::DirectoryOf("/a/b/c"), "/a/b");
    EXPECT_EQ(Files::DirectoryOf("/c"), "/");
    EXPECT_EQ(Files::DirectoryOf("c"), "");
}

TEST(Files, WriteAtomicReplacesContentAndLeavesNoTemporaryFile) {
    tests::support::ScratchDir dir;
    std::string path = dir.Path() + "/record";
    Files::WriteAtomic(path, "a much longer first content");
    // The second content is shorter on purpose: if the old bytes were overwritten in place, the
    // tail of the first text would still follow "short".
    Files::WriteAtomic(path, "short");
    EXPECT_EQ(Files::ReadAll(path), "short");
    EXPECT_FALSE(Files::Exists(path + ".tmp"));
}

TEST(Files, WriteFileTruncatesALongerOldFile) {
    tests::support::ScratchDir dir;
    std::string path = dir.Path() + "/f";
    std::string big(100000, 'x');
    Files::WriteFile(path, big.data(), big.size(), false);
    // Three bytes go over 100000, so a write that did not truncate would read back as "abc"
    // followed by 99997 x's.
    Files::WriteFile(path, "abc", 3, true);
    EXPECT_EQ(Files::ReadAll(path), "abc");
}

TEST(Files, FailuresNameTheOperationAndThePath) {
    tests::support::ScratchDir dir;
    std::string missing = dir.Path() + "/missing";
    // Each entry pairs the words expected in the message with a call that must fail, since its
    // path, or the folder it would be in, does not exist.
    struct Case {
        const char* Operation;
        std::function<void()> Run;
    } cases[] = {
        {"open for reading", [&] { Files::ReadAll(missing); }},
        {"delete", [&] { Files::Delete(missing); }},
        {"move", [&] { Files::Move(missing, dir.Path() + "/other"); }},
        {"open for writing",
         [&] { Files::WriteFile(dir.Path() + "/no/such/dir/f", "x", 1, false); }},
    };
    for (const auto& c : cases) {
        try {
            c.Run();
            // Reached when the call returned normally. It records the failure and lets the loop go
            // on to the remaining operations.
            ADD_FAILURE() << c.Operation << " did not throw";
        } catch (const FileError& e) {
            std::string text = e.what();
            EXPECT_NE(text.find(c.Operation), std::string::npos) << text;
            // The cases use different paths, so the check looks for the scratch folder, which is
            // the prefix they share.
            EXPECT_NE(text.find(dir.Path()), std::string::npos) << text;
        }
    }
}

TEST(Files, ExistsIsTrueForFilesOnly) {
    tests::support::ScratchDir dir;
    EXPECT_FALSE(Files::Exists(dir.Path()));
    // Creates both levels in one call, as "a" does not exist yet.
    Files::CreateDirectories(dir.Path() + "/a/b");
    EXPECT_FALSE(Files::Exists(dir.Path() + "/a/b"));
    Files::WriteAtomic(dir.Path() + "/a/b/f", "1");
    EXPECT_TRUE(Files::Exists(dir.Path() + "/a/b/f"));
}

// The first usable source wins: flag, BALLAST_DATA_DIR, XDG_DATA_HOME, then HOME. The first two
// name the root itself, less a trailing slash ("/env/" gives "/env"); XDG gets "/ballast" appended
// and HOME "/.local/share/ballast".
TEST(DataDirectory, ResolvesFlagThenVariableThenXdgThenHome) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        const char* Name;
        std::string Flag;
        Env Vars;
        std::string Root;
    } cases[] = {
        {"flag wins", "/flag", {{"BALLAST_DATA_DIR", "/env"}, {"XDG_DATA_HOME", "/xdg"}}, "/flag"},
        {"variable", "", {{"BALLAST_DATA_DIR", "/env/"}, {"HOME", "/home/u"}}, "/env"},
        {"empty variable ignored",
         "",
         {{"BALLAST_DATA_DIR", ""}, {"XDG_DATA_HOME", "/xdg"}},
         "/xdg/ballast"},
        {"xdg", "", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/xdg/ballast"},
        {"relative xdg ignored",
         "",
         {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/u"}},
         "/home/u/.local/share/ballast"},
        {"home", "", {{"HOME", "/home/u"}}, "/home/u/.local/share/ballast"},
    };
    for (const auto& c : cases) {
        Env vars = c.Vars;
        // Answers as getenv does: null for an unset variable, an empty string for one set to
        // nothing. The pointers point into vars, which outlives the call to Resolve.
        auto lookup = [&vars](const char* name) -> const char* {
            auto it = vars.find(name);
            return it == vars.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(DataDirectory::Resolve(c.Flag, lookup).Root(), c.Root) << c.Name;
    }
    // With no flag and no variable set there is nothing to build a root from, which is an error
    // rather than a fallback to some default folder.
    EXPECT_THROW(DataDirectory::Resolve("", [](const char*) -> const char* { return nullptr; }),
                 std::runtime_error);
}

TEST(DataDirectory, KeysAppendedToThePersistentPathStayInsideTheRoot) {
    DataDirectory dir("/home/u/.local/share/ballast");
    EXPECT_EQ(dir.PersistentDataPath(), "/home/u/.local/share/ballast/persistent");
    // The key is appended without a separator, giving ".../ballast/persistentplayerSettings". That
    // is a file beside the prefs file in the root, not one in a folder called persistent.
    std::string simpleFile = dir.PersistentDataPath() + "playerSettings";
    EXPECT_EQ(Files::DirectoryOf(simpleFile), dir.Root());
    EXPECT_EQ(Files::DirectoryOf(dir.PrefsFilePath()), dir.Root());
}

TEST(Files, AFileOverTheReadLimitIsRefusedNamingItsSizeAndTheLimit) {
    tests::support::ScratchDir dir;
    const std::string path = dir.Path() + "/big";
    const std::string text(4096, 'b');
    Files::WriteFile(path, text.data(), text.size(), false);
    // The limit is inclusive: 4096 bytes pass a limit of 4096 and fail one of 4095.
    EXPECT_EQ(Files::ReadAll(path, 4096), text);
    try {
        Files::ReadAll(path, 4095);
        ADD_FAILURE() << "read";
    } catch (const FileError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(path), std::string::npos) << what;
        EXPECT_NE(what.find("4096 bytes, more than the limit of 4095 bytes"), std::string::npos)
            << what;
    }
    EXPECT_THROW(Files::CheckSize(path, 100), FileError);
    EXPECT_NO_THROW(Files::CheckSize(path, 4096));
    EXPECT_NO_THROW(Files::CheckSize(dir.Path() + "/absent", 1));  // the reader reports that
    // Not a regular file: the limit holds while reading.
    EXPECT_THROW(Files::ReadAll("/dev/zero", 1 << 20), FileError);
}
