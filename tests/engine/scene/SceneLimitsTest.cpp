// The limits every scene and template file is held to: nesting depth, transform values and
// file size, each a load error that names the object, the field, the value and the limit; and
// inputs far past them that must fail cleanly rather than exhaust the stack or the memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneReader.h"
#include "engine/scene/Template.h"

namespace engine::scene {
namespace {

class SceneLimits : public ::testing::Test {
protected:
    SceneLimits()
        : root(std::filesystem::temp_directory_path() /
               ("ballast-scene-limits-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          assets((std::filesystem::create_directories(root), root), registry) {
        RegisterSceneTypes(registry);
        AddSceneLoaders(assets);
    }
    ~SceneLimits() override { std::filesystem::remove_all(root); }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root / name, std::ios::binary) << text;
    }
    // The first problem of a file, or "" when it loads.
    std::string Problems(const std::string& name) {
        std::string all;
        for (const auto& e : assets.Validate(name))
            all += std::string(e.what()) + "\n";
        return all;
    }

    std::filesystem::path root;
    assets::TypeRegistry registry;
    assets::AssetDatabase assets;
};

// A template of `depth` objects, each the only child of the one before.
std::string Nested(std::size_t depth, const std::string& name = "o") {
    std::string text = R"({"template": )";
    for (std::size_t i = 0; i < depth; ++i)
        text += R"({"name": ")" + name + R"(", "children": [)";
    for (std::size_t i = 0; i < depth; ++i)
        text += "]}";
    return text + "}";
}

TEST_F(SceneLimits, NestingUpToTheLimitLoadsAndDeeperIsAnErrorNamingTheDepth) {
    const int limit = Impl::SceneReader::MAX_DEPTH;
    Write("AtLimit.json", Nested(static_cast<std::size_t>(limit)));
    EXPECT_EQ(Problems("AtLimit.json"), "");
    Write("Deeper.json", Nested(static_cast<std::size_t>(limit) + 1));
    const std::string problem = Problems("Deeper.json");
    EXPECT_NE(problem.find("nested 101 deep, more than the limit of 100"), std::string::npos)
        << problem;
    EXPECT_NE(problem.find("children"), std::string::npos) << problem;
    // Far deeper than any machine stack: refused the same way, without recursing that far.
    Write("Abyss.json", Nested(200000));
    EXPECT_NE(Problems("Abyss.json").find("more than the limit of 100"), std::string::npos);
    EXPECT_THROW(assets.Load<Template>("Abyss.json"), assets::AssetError);
}

TEST_F(SceneLimits, ObjectPathsStayShortWhateverTheNames) {
    // Long names down a deep chain: every object's path would copy all of its ancestors' names.
    const std::string name(100000, 'n');
    Write("Long.json", Nested(100, name));
    auto loaded = assets.Load<Template>("Long.json");
    EXPECT_EQ(loaded->Root().Name(), name);  // the object keeps its whole name
    Write("LongBad.json",
          R"({"template": {"name": ")" + name + R"(", "children": [{"name": "x", "tag": 5}]}})");
    const std::string problem = Problems("LongBad.json");
    EXPECT_LT(problem.size(), 1000u);
    EXPECT_NE(problem.find("nnn.../x"), std::string::npos) << problem.substr(0, 300);
}

TEST_F(SceneLimits, TransformValuesBeyondTheirLimitsNameObjectFieldValueAndLimit) {
    struct Case {
        const char* Transform;
        const char* Expected;
    };
    const Case cases[] = {
        {R"({"position": [0, 0, -1e9]})",
         "field \"transform.position\": z is -1e+09, beyond the limit of 10000"},
        {R"({"position": [10001, 0, 0]})", "x is 10001, beyond the limit of 10000"},
        {R"({"scale": [1, 12345, 1]})",
         "field \"transform.scale\": y is 12345, beyond the limit of 1000"},
        {R"({"scale": [-3000, 1, 1]})", "x is -3000, beyond the limit of 1000"},
        {R"({"position": [10000, -10000, 0], "scale": [1000, -1000, 0]})", ""},
    };
    for (const Case& c : cases) {
        Write("T.json",
              std::string(
                  R"({"template": {"name": "Root", "children": [{"name": "Wall", "transform": )") +
                  c.Transform + "}]}}");
        const std::string problem = Problems("T.json");
        if (*c.Expected == 0) {
            EXPECT_EQ(problem, "") << c.Transform;
            continue;
        }
        EXPECT_NE(problem.find("Root/Wall"), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.Expected), std::string::npos) << problem;
    }
}

TEST_F(SceneLimits, AnAssetFileOverTheSizeLimitIsRefusedUnread) {
    std::string big = R"({"template": {"name": ")";
    big.append(assets::AssetDatabase::MAX_FILE_BYTES, 'x');
    big += R"("}})";
    Write("Big.json", big);
    const std::string problem = Problems("Big.json");
    EXPECT_NE(problem.find("more than the limit of 16777216 bytes"), std::string::npos) << problem;
    EXPECT_NE(problem.find("Big.json"), std::string::npos) << problem;
}

}  // namespace
}  // namespace engine::scene
