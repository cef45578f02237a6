/*
 * Takes --validate from the command line to its exit code. ParseOptions gathers the file names,
 * and RunValidate looks each one up in the assets folder under the root it is given, writes its
 * findings to a stream and returns 0 for accepted or 1 for refused. The path and navigation tests
 * write one small asset per case under a temporary root, overwriting the file of the case before,
 * so each case must be validated before the next is written.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "app/AppOptions.h"
#include "tests/support/ScratchDir.h"

namespace {

TEST(ValidateFlag, TakesEveryFollowingArgumentAsAFile) {
    app::AppOptions o = app::ParseOptions({"--headless", "--validate", "a.json", "--frames"});
    // --frames is an option elsewhere, but after --validate it is taken as a file name, so other
    // options have to come first, as --headless does here.
    EXPECT_EQ(o.Validate, (std::vector<std::string>{"a.json", "--frames"}));
    EXPECT_TRUE(o.Headless);
    // The flag with no file after it is an error, not a run that checks nothing and succeeds.
    EXPECT_THROW(app::ParseOptions({"--validate"}), std::runtime_error);
    EXPECT_TRUE(app::ParseOptions({}).Validate.empty());
}

TEST(ValidateFlag, ChecksTheRepositorysAssetsWithTheGamesTypes) {
    // A material of the game loads; a test file naming a type the game does not have fails
    // (the test files are an asset folder of their own, seen here as a run's assets).
    tests::support::ScratchDir run;
    // Through this link bad/UnknownType.json resolves to tests/data/bad/UnknownType.json.
    std::filesystem::create_directory_symlink(std::string(BALLAST_SOURCE_DIR) + "/tests/data",
                                              run.File("assets"));
    std::ostringstream report;
    EXPECT_EQ(app::RunValidate({"bad/UnknownType.json"}, run.Path(), report), 1);
    EXPECT_NE(report.str().find("unknown type \"Rocket\""), std::string::npos) << report.str();
    std::ostringstream clean;
    EXPECT_EQ(app::RunValidate({"materials/Ball.json"}, BALLAST_SOURCE_DIR, clean), 0);
    EXPECT_NE(clean.str().find("ok: materials/Ball.json"), std::string::npos) << clean.str();
}

TEST(ValidateFlag, EveryAssetPathFieldRefusesAbsolutePathsAndClimbingOut) {
    const std::string root =
        testing::TempDir() + "/ballast_validate_paths_" + std::to_string(::getpid());
    std::filesystem::create_directories(root + "/assets/test");
    struct Field {
        const char* File;
        const char* Name;
        const char* Shape;  // %s is the path
    };
    const Field fields[] = {
        {"test/Material.json", "Texture", R"({"type": "Material", "Texture": "%s"})"},
        {"test/Font.json", "Text._font",
         R"({"template": {"name": "Label", "components": [{"type": "Text", "_font": "%s"}]}})"},
        {"test/Sprite.json", "Image._sprite",
         R"({"template": {"name": "Icon", "components": [{"type": "Image", "_sprite": "%s"}]}})"},
    };
    struct Value {
        const char* Path;
        const char* Problem;  // empty: accepted
    };
    // The third path enters ui, steps back to the assets folder and then leaves it, so looking
    // only at the start of a path would miss it. No image is written under this root, so the
    // accepted path shows that its form is judged, not whether the file exists.
    const Value values[] = {
        {"/etc/passwd", "relative to the assets folder"},
        {"../secret.png", "may not leave the assets folder"},
        {"ui/../../secret.png", "may not leave the assets folder"},
        {"C:/x.png", "relative to the assets folder"},
        {"ui/./HudVignette.png", ""},
    };
    for (const Field& f : fields) {
        for (const Value& v : values) {
            std::string text = f.Shape;
            // Overwrites the two characters of the placeholder; a Shape without %s would make
            // replace throw out_of_range.
            text.replace(text.find("%s"), 2, v.Path);
            // The unnamed stream closes at the end of this statement, so the text is on disk
            // before RunValidate reads it.
            std::ofstream(root + "/assets/" + f.File) << text;
            std::ostringstream report;
            const int code = app::RunValidate({f.File}, root, report);
            const std::string what = std::string(f.File) + " with " + v.Path + ":\n" + report.str();
            if (*v.Problem == 0) {
                EXPECT_EQ(code, 0) << what;
                continue;
            }
            EXPECT_EQ(code, 1) << what;
            EXPECT_NE(report.str().find(f.File), std::string::npos) << what;
            EXPECT_NE(report.str().find(f.Name), std::string::npos) << what;
            EXPECT_NE(report.str().find(v.Problem), std::string::npos) << what;
        }
    }
    std::filesystem::remove_all(root);
}

TEST(ValidateFlag, ALevelWhoseNavigationCannotBeBakedIsRefusedNamingTheSurface) {
    const std::string root =
        testing::TempDir() + "/ballast_validate_nav_" + std::to_string(::getpid());
    std::filesystem::create_directories(root + "/assets/scenes");
    struct Case {
        const char* Ground;  // the ground's scale
        const char* Surface;
        const char* Problem;  // empty: accepted
    };
    // Taking the box as one unit wide before scaling, 40 / 0.2 gives 200 cells a side, while 900 /
    // 0.2 gives 4500, over 20 million in all.
    const Case cases[] = {
        {"[40, 1, 40]", "", ""},
        // Each within the transform limits, together far past the grid's.
        {"[900, 1, 900]", "", "cells at CellSize 0.2, more than the limit"},
        {"[40, 1, 40]", R"(, "_cellSize": 0.001)", "CellSize is 0.001, less than the limit"},
        {"[40, 1, 40]", R"(, "_agentRadius": 500)", "AgentRadius is 500, more than the limit"},
    };
    for (const Case& c : cases) {
        // Surface is spliced in right after the component's type, which is why its fragments begin
        // with a comma; an empty one leaves the default settings.
        std::ofstream(root + "/assets/scenes/Flat.json")
            << R"({"scene": "Flat", "objects": [
                 {"name": "Nav", "components": [{"type": "NavMeshSurface")"
            << c.Surface << R"(}]},
                 {"name": "Ground", "transform": {"scale": )"
            << c.Ground << R"(}, "components": [{"type": "BoxCollider"}]}]})";
        std::ostringstream report;
        const int code = app::RunValidate({"scenes/Flat.json"}, root, report);
        if (*c.Problem == 0) {
            EXPECT_EQ(code, 0) << report.str();
            continue;
        }
        EXPECT_EQ(code, 1) << report.str();
        // The blame falls on the Nav object's surface even when the ground's scale is what makes
        // the grid too large.
        EXPECT_NE(report.str().find("Nav\": field \"NavMeshSurface\""), std::string::npos)
            << report.str();
        EXPECT_NE(report.str().find("NavMeshSurface"), std::string::npos) << report.str();
        EXPECT_NE(report.str().find(c.Problem), std::string::npos) << report.str();
    }
    std::filesystem::remove_all(root);
}

}  // namespace
