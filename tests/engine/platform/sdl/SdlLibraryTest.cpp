// The table of SDL functions: every entry is found in the installed SDL and calls reach it; a
// missing or wrong library leaves a table that says why instead of null calls.
#include "engine/platform/sdl/SdlLibrary.h"

#include <gtest/gtest.h>

using engine::platform::sdl::Sdl;
using engine::platform::sdl::SdlLibrary;

namespace {

TEST(SdlLibrary, EveryFunctionIsFoundAndCallsReachSdl) {
    const SdlLibrary& sdl = Sdl();
    ASSERT_TRUE(sdl.Usable()) << sdl.Error;
    // SDL keeps its error text per thread; one set through the table reads back through it.
    sdl.SetError("table check %d", 17);
    EXPECT_STREQ(sdl.GetError(), "table check 17");
    EXPECT_EQ(sdl.LastError(), "table check 17");
    // Asked again, the same table: the library is opened once.
    EXPECT_EQ(&Sdl(), &sdl);
}

TEST(SdlLibrary, AMissingLibraryLeavesAnUnusableTableThatSaysWhy) {
    SdlLibrary missing = SdlLibrary::Open("libballast-no-such-sdl.so.0");
    EXPECT_FALSE(missing.Usable());
    EXPECT_NE(missing.Error.find("libballast-no-such-sdl.so.0"), std::string::npos)
        << missing.Error;
    // The reason is what callers report; they never call into the empty table.
    EXPECT_EQ(missing.LastError(), missing.Error);
    EXPECT_EQ(missing.InitSubSystem, nullptr);
    EXPECT_EQ(missing.OpenUrl, nullptr);
}

TEST(SdlLibrary, ALibraryWithoutOneOfTheFunctionsIsNotUsedAtAll) {
    // libm is there but has none of SDL's functions: the first one missing is named.
    SdlLibrary wrong = SdlLibrary::Open("libm.so.6");
    EXPECT_FALSE(wrong.Usable());
    EXPECT_EQ(wrong.Error, "libm.so.6 has no SDL_InitSubSystem");
}

}  // namespace
