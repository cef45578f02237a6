/*
 * Checks opening a library at run time and looking up its functions through typed pointers.
 * Failures do not throw: the pointer becomes null and the error text tells what was missing.
 */
#include "engine/core/SharedLibrary.h"

#include <gtest/gtest.h>

using engine::core::SharedLibrary;

namespace {

using Cosine = double (*)(double);

TEST(SharedLibrary, FindsTheSymbolsOfALibraryOpenedWhileRunning) {
    SharedLibrary maths("libm.so.6");
    Cosine cosine = nullptr;
    maths.Find(cosine, "cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_TRUE(maths.Error().empty()) << maths.Error();
}

TEST(SharedLibrary, AMissingSymbolIsNullAndTheFirstOneMissingIsNamed) {
    SharedLibrary maths("libm.so.6");
    Cosine first = nullptr;
    Cosine second = nullptr;
    Cosine cosine = nullptr;
    maths.Find(first, "no_such_function_here");
    maths.Find(cosine, "cos");
    maths.Find(second, "nor_this_one");
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(cosine, nullptr);
    // The text keeps the first failure: neither the later success nor the second missing name
    // replaces it.
    EXPECT_EQ(maths.Error(), "libm.so.6 has no no_such_function_here");
}

TEST(SharedLibrary, AMissingLibraryGivesNullSymbolsAndSaysWhy) {
    SharedLibrary missing("libballast-no-such-library.so.0");
    // Starts as a non-null value that must not be called, so the null below proves that Find wrote
    // to it.
    Cosine cosine = reinterpret_cast<Cosine>(1);
    missing.Find(cosine, "cos");
    EXPECT_EQ(cosine, nullptr);
    EXPECT_NE(missing.Error().find("libballast-no-such-library.so.0"), std::string::npos)
        << missing.Error();
}

}  // namespace
