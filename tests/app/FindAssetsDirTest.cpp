#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/App.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears BALLAST_ASSETS_DIR for one scope and puts the old value back after.
class AssetsVariable {
public:
    explicit AssetsVariable(const std::optional<std::string>& value) {
        if (const char* old = std::getenv("BALLAST_ASSETS_DIR"))
            _old = old;
        if (value)
            ::setenv("BALLAST_ASSETS_DIR", value->c_str(), 1);
        else
            ::unsetenv("BALLAST_ASSETS_DIR");
    }
    ~AssetsVariable() {
        if (_old)
            ::setenv("BALLAST_ASSETS_DIR", _old->c_str(), 1);
        else
            ::unsetenv("BALLAST_ASSETS_DIR");
    }

private:
    std::optional<std::string> _old;
};

std::string Source() {
    return fs::canonical(BALLAST_SOURCE_DIR).string();
}

}  // namespace

TEST(FindAssetsDir, TheVariableNamesTheAssetsFolderOrTheFolderHoldingIt) {
    const std::string src = Source();
    const struct {
        std::string Value;
        std::string Expected;
    } cases[] = {
        {src + "/assets", src},
        {src + "/assets/", src},
        {src, src},
        {src + "/", src},
    };
    for (const auto& c : cases) {
        AssetsVariable set(c.Value);
        EXPECT_EQ(fs::path(app::FindAssetsDir("")), fs::path(c.Expected))
            << "BALLAST_ASSETS_DIR=" << c.Value;
    }
}

TEST(FindAssetsDir, WithoutTheVariableTheSourceTreeIsFoundFromAnyBuildFolder) {
    AssetsVariable unset(std::nullopt);
    // The test runs from its build folder, wherever that is; the executable's search ends at
    // the tree it was built from.
    const fs::path found = app::FindAssetsDir("/nonexistent/ballast");
    EXPECT_TRUE(fs::is_directory(found / "assets" / "materials")) << found;
    EXPECT_EQ(fs::canonical(found), fs::path(Source()));
}
