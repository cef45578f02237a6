/*
 * Reads JSON values into a settings struct through the fields it describes, and checks the stored
 * value, the wording of a refusal and the path that names the faulty field. The fixture registers
 * Numbers, and its Read wraps one value in an object, runs ReadFields on it and turns an
 * AssetError into text that the tests can compare. The last test covers the registry itself: which
 * registrations it refuses, and that a refused one leaves no trace.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/assets/SettingsAsset.h"
#include "engine/assets/TypeRegistry.h"

namespace engine::assets {
namespace {

// One member for each kind of value under test. A new kind needs a line in Describe as well as a
// member, since the reader works from the described names.
struct Numbers : SettingsAsset {
    bool Flag = false;
    std::int8_t Small = 0;
    std::uint16_t Unsigned = 0;
    int Whole = 0;
    float Real = 0;
    double Precise = 0;
    std::string Text;
    core::Vector2 Flat;
    core::Quaternion Turn;
    core::Color Tint;
    std::vector<std::vector<int>> Grid;
    static void Describe(TypeBuilder<Numbers>& t) {
        t.Field("Flag", &Numbers::Flag)
            .Field("Small", &Numbers::Small)
            .Field("Unsigned", &Numbers::Unsigned)
            .Field("Whole", &Numbers::Whole)
            .Field("Real", &Numbers::Real)
            .Field("Precise", &Numbers::Precise)
            .Field("Text", &Numbers::Text)
            .Field("Flat", &Numbers::Flat)
            .Field("Turn", &Numbers::Turn)
            .Field("Tint", &Numbers::Tint)
            .Field("Grid", &Numbers::Grid);
    }
};

class Fields : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test starts with a registry holding
    // Numbers alone.
    Fields() { registry.Register<Numbers>("Numbers"); }

    /// Reads `member: value` into a fresh Numbers; returns the problem text, "" when it read.
    std::string Read(const std::string& member, const nlohmann::json& value, Numbers& out) {
        ReadContext ctx("settings/n.json", registry, nullptr);
        try {
            // The inner braces make an object with one key: "Small" and 128 become {"Small": 128}.
            ReadFields(FieldsOf<Numbers>(), &out, nlohmann::json{{member, value}}, ctx);
        } catch (const AssetError& e) {
            // Gives the bare problem, without the file and field that what() puts in front of it.
            return e.Problem();
        }
        return "";
    }

    TypeRegistry registry;
};

struct Case {
    const char* Member;
    const char* Json;
    const char* Problem;  // "" = reads
};

TEST_F(Fields, EveryKindAcceptsItsFormAndRefusesOthers) {
    // The numbers sit at the edges of their types: -128 fits in 8 signed bits and 128 does not,
    // 65535 is the largest 16-bit unsigned value, and 1e39 fits a double but not a float, which
    // ends near 3.4e38. A whole number is accepted for a float, but 2.5 is not for an integer.
    const Case cases[] = {
        {"Flag", "true", ""},
        {"Flag", "1", "expected true or false, found an integer"},
        {"Small", "-128", ""},
        {"Small", "128", "integer out of range"},
        {"Unsigned", "65535", ""},
        {"Unsigned", "-1", "integer out of range"},
        {"Whole", "2.5", "expected an integer, found a number"},
        {"Whole", "\"3\"", "expected an integer, found a string"},
        {"Real", "1e39", "number out of range"},
        {"Real", "3", ""},
        {"Precise", "0.1234567890123", ""},
        {"Text", "null", "expected a string, found null"},
        {"Flat", "[1, 2, 3]", "expected [x, y], found a list of 3"},
        {"Flat", "[1, \"2\"]", "expected [x, y], element 1 is a string"},
        {"Turn", "[0, 0, 0, 0]", "a zero quaternion is not a rotation"},
        {"Turn", "[0, 90, 0]", ""},
        {"Tint", "[1, 1]", "expected [r, g, b] or [r, g, b, a], found a list of 2"},
        {"Grid", "[[1, 2], [3]]", ""},
        {"Grid", "[[1, 2], 3]", "expected a list, found an integer"},
    };
    for (const Case& c : cases) {
        Numbers n;
        EXPECT_EQ(Read(c.Member, nlohmann::json::parse(c.Json), n), c.Problem)
            << c.Member << " = " << c.Json;
    }
}

TEST_F(Fields, ValuesArriveUnchanged) {
    Numbers n;
    ASSERT_EQ(Read("Precise", 0.1234567890123, n), "");
    // A value passed through a float on the way would keep only about seven digits and fail here.
    EXPECT_DOUBLE_EQ(n.Precise, 0.1234567890123);
    ASSERT_EQ(Read("Grid", nlohmann::json::parse("[[1, 2], [3]]"), n), "");
    EXPECT_EQ(n.Grid, (std::vector<std::vector<int>>{{1, 2}, {3}}));
    // The length is 2, so dividing by it turns z from 2 into 1.
    ASSERT_EQ(Read("Turn", nlohmann::json::parse("[0, 0, 2, 0]"), n), "");
    EXPECT_EQ(n.Turn, (core::Quaternion{0, 0, 1, 0}));  // normalised
}

TEST_F(Fields, AFailedListLeavesTheOldValue) {
    Numbers n;
    n.Grid = {{7}};
    // The first row is valid and the second is not; the good row must not reach Grid either, so a
    // list is taken whole or not at all.
    EXPECT_NE(Read("Grid", nlohmann::json::parse("[[1], \"x\"]"), n), "");
    EXPECT_EQ(n.Grid, (std::vector<std::vector<int>>{{7}}));
}

TEST_F(Fields, ErrorsNameTheNestedField) {
    Numbers n;
    ReadContext ctx("settings/n.json", registry, nullptr);
    // Puts the type's name in front of the field path. It is a named variable so that it lasts
    // through the read below.
    FieldScope type(ctx, "Numbers");
    try {
        ReadFields(FieldsOf<Numbers>(), &n, nlohmann::json::parse(R"({"Grid": [[1], [2, "x"]]})"),
                   ctx);
        FAIL();
    } catch (const AssetError& e) {
        // Indices count from zero: the second row's second element is the "x".
        EXPECT_EQ(e.Field(), "Numbers.Grid[1][1]");
        EXPECT_STREQ(e.what(),
                     "settings/n.json: field \"Numbers.Grid[1][1]\": expected an integer, found "
                     "a string");
    }
}

struct Reserved : SettingsAsset {
    bool Enabled = false;
    static void Describe(TypeBuilder<Reserved>& t) { t.Field("enabled", &Reserved::Enabled); }
};
// Has no fields, so the name already taken is the only reason to refuse it.
struct Other : SettingsAsset {
    static void Describe(TypeBuilder<Other>&) {}
};

TEST_F(Fields, RegistrationRefusesDuplicatesAndReservedNames) {
    // A type may be registered once, even under a new name, and a name may serve only one type.
    EXPECT_THROW(registry.Register<Numbers>("Again"), std::logic_error);
    EXPECT_THROW(registry.Register<Other>("Numbers"), std::logic_error);
    EXPECT_THROW(registry.Register<Reserved>("Reserved"), std::logic_error);
    EXPECT_EQ(registry.Find("Reserved"), nullptr);
    // Numbers keeps its first name, not the refused "Again".
    EXPECT_EQ(registry.Find<Numbers>()->Name, "Numbers");
    EXPECT_EQ(registry.Names(), (std::vector<std::string>{"Numbers"}));
}

}  // namespace
}  // namespace engine::assets
