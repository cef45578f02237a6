/*
 * Checks an integer id type and the static generator that hands such ids out. The Uid tests cover
 * comparison, the text form and the JSON form, including the input each must refuse. The
 * generator's counter and taken ids are shared by the whole process, so its tests use a fixture
 * that clears them around each test.
 */
#include "utils/uid/Uid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unordered_set>

#include "utils/uid/UidGenerator.h"

namespace utils {
namespace {

using ::testing::HasSubstr;

TEST(UidTest, ValueEqualityHashAndConversions) {
    Uid a(12);
    Uid b(12);
    Uid c(13);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a != c);
    EXPECT_EQ(a.GetHashCode(), 12);
    EXPECT_EQ(static_cast<std::int32_t>(c), 13);
    // The empty id is -1, not the default: a default-constructed Uid is 0, which is also the first
    // value a cleared generator hands out.
    EXPECT_EQ(Uid::Empty.Value(), -1);
    EXPECT_EQ(Uid().Value(), 0);
    std::unordered_set<Uid> set{a, b, c};
    // The equal ids a and b share one entry, so three inserted ids leave two.
    EXPECT_EQ(set.size(), 2u);
}

TEST(UidTest, TextFormRoundTrips) {
    // The smallest value is written as a subtraction because 2147483648 does not fit a 32-bit int,
    // and the minus sign is applied only after the literal is read.
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {12, "Uid #12"},
        {0, "Uid #0"},
        {-1, "Uid #-1"},
        {2147483647, "Uid #2147483647"},
        {-2147483647 - 1, "Uid #-2147483648"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(Uid(value).ToString(), text);
        EXPECT_EQ(Uid::Parse(text), Uid(value)) << text;
    }
    EXPECT_EQ(Uid::Parse(Uid::Empty.ToString()), Uid::Empty);
    // Only the first five characters are dropped, whatever they are.
    EXPECT_EQ(Uid::Parse("abcde42"), Uid(42));
    // Blanks around the number and a single plus sign are accepted once the first five characters
    // are gone.
    EXPECT_EQ(Uid::Parse("Uid # 7 "), Uid(7));
    EXPECT_EQ(Uid::Parse("Uid #+7"), Uid(7));
}

TEST(UidTest, MalformedTextIsAnError) {
    // Covers text shorter than the dropped prefix, no digits after it, trailing characters, two
    // signs, and 2147483648, one above the largest 32-bit value.
    const std::vector<std::string> bad = {
        "",         "Uid",    "Uid #", "Uid #x", "Uid #12a", "Uid #1.5", "Uid #2147483648",
        "Uid #+-3", "Uid #+",
    };
    for (const std::string& text : bad) {
        try {
            (void)Uid::Parse(text);
            ADD_FAILURE() << "parsed '" << text << "'";
        } catch (const std::invalid_argument& e) {
            // The message has to quote the rejected text, even when that text is empty and the
            // quotes enclose nothing.
            EXPECT_THAT(e.what(), HasSubstr("[Uid]"));
            EXPECT_THAT(e.what(), HasSubstr("'" + text + "'"));
        }
    }
}

TEST(UidTest, JsonHoldsOnlyTheValueMember) {
    nlohmann::json j = Uid(5);
    EXPECT_EQ(j.dump(), R"({"_value":5})");
    EXPECT_EQ(nlohmann::json::parse(R"({"_value":-1})").get<Uid>(), Uid::Empty);
    // Unknown members are ignored.
    EXPECT_EQ(nlohmann::json::parse(R"({"_value":9,"other":1})").get<Uid>(), Uid(9));
    // Nothing is converted silently: strings, fractions and values one past either end of the
    // 32-bit range are refused. The error must be std::invalid_argument, which the JSON library's
    // own exceptions do not derive from.
    for (const char* text : {R"({})", R"({"_value":"3"})", R"({"_value":2147483648})",
                             R"({"_value":-2147483649})", R"({"_value":1.5})", R"(7)"}) {
        EXPECT_THROW(nlohmann::json::parse(text).get<Uid>(), std::invalid_argument) << text;
    }
}

// Clearing on both sides keeps a test independent of ids taken earlier and leaves none behind for
// later tests.
class UidGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override { UidGenerator::Clear(); }
    void TearDown() override { UidGenerator::Clear(); }
};

TEST_F(UidGeneratorTest, HandsOutValuesFromZeroUpwards) {
    EXPECT_EQ(UidGenerator::Next(), Uid(0));
    EXPECT_EQ(UidGenerator::Next(), Uid(1));
    EXPECT_EQ(UidGenerator::Next(), Uid(2));
    EXPECT_TRUE(UidGenerator::IsTaken(Uid(1)));
    // Current is the next candidate, not the last id handed out.
    EXPECT_EQ(UidGenerator::Current(), 3);
}

// Reserved values are passed over: with 0, 2 and 3 taken, Next gives 1 and then goes straight to
// 4.
TEST_F(UidGeneratorTest, SkipsReservedValues) {
    UidGenerator::Reserve(Uid(0));
    UidGenerator::Reserve(Uid(2));
    UidGenerator::Reserve(Uid(3));
    EXPECT_EQ(UidGenerator::Next(), Uid(1));
    EXPECT_EQ(UidGenerator::Next(), Uid(4));
    UidGenerator::Remove(Uid(3));
    EXPECT_FALSE(UidGenerator::IsTaken(Uid(3)));
}

TEST_F(UidGeneratorTest, WrapsAroundBeforeTheLargestValue) {
    // 2147483646 is the last value before the counter returns to 0; 2147483647 itself is not
    // handed out.
    UidGenerator::SetCurrent(2147483646);
    EXPECT_EQ(UidGenerator::Next(), Uid(2147483646));
    EXPECT_EQ(UidGenerator::Next(), Uid(0));
    EXPECT_EQ(UidGenerator::Next(), Uid(1));
    EXPECT_FALSE(UidGenerator::IsTaken(Uid(2147483647)));
}

TEST_F(UidGeneratorTest, WrapAroundStillSkipsValuesTakenBefore) {
    EXPECT_EQ(UidGenerator::Next(), Uid(0));
    EXPECT_EQ(UidGenerator::Next(), Uid(1));
    UidGenerator::Reserve(Uid(3));
    // With 0, 1 and 3 taken, the search wraps to 0, passes 0 and 1 to reach 2, then passes 3 to
    // reach 4.
    UidGenerator::SetCurrent(2147483647);
    EXPECT_EQ(UidGenerator::Next(), Uid(2));
    EXPECT_EQ(UidGenerator::Next(), Uid(4));
}

TEST_F(UidGeneratorTest, ClearForgetsEverythingTaken) {
    UidGenerator::Next();
    UidGenerator::Next();
    UidGenerator::Reserve(Uid(5));
    // The taken ids must go along with the counter: if 0 and 1 were still taken, the next id would
    // be 2.
    UidGenerator::Clear();
    EXPECT_EQ(UidGenerator::Current(), 0);
    EXPECT_FALSE(UidGenerator::IsTaken(Uid(5)));
    EXPECT_EQ(UidGenerator::Next(), Uid(0));
    EXPECT_EQ(UidGenerator::Next(), Uid(1));
}

}  // namespace
}  // namespace utils
