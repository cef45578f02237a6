#include <gtest/gtest.h>

#include <sstream>

#include "app/App.h"
#include "app/AppOptions.h"

namespace {

TEST(ValidateFlag, TakesEveryFollowingArgumentAsAFile) {
    app::AppOptions o = app::ParseOptions({"--headless", "--validate", "a.json", "--frames"});
    EXPECT_EQ(o.Validate, (std::vector<std::string>{"a.json", "--frames"}));
    EXPECT_TRUE(o.Headless);
    EXPECT_THROW(app::ParseOptions({"--validate"}), std::runtime_error);
    EXPECT_TRUE(app::ParseOptions({}).Validate.empty());
}

TEST(ValidateFlag, ChecksTheRepositorysAssetsWithTheGamesTypes) {
    std::ostringstream report;
    // A material of the game loads; a test file naming a type the game does not have fails.
    int code = app::RunValidate({"materials/Ball.json", "test/bad/UnknownType.json"},
                                BALLAST_SOURCE_DIR, report);
    EXPECT_EQ(code, 1);
    EXPECT_NE(report.str().find("ok: materials/Ball.json"), std::string::npos) << report.str();
    EXPECT_NE(report.str().find("unknown type \"Rocket\""), std::string::npos) << report.str();
    std::ostringstream clean;
    EXPECT_EQ(app::RunValidate({"materials/Ball.json"}, BALLAST_SOURCE_DIR, clean), 0);
}

}  // namespace
