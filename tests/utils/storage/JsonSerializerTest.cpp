/*
 * Checks how structs that list their members in JsonFields are written to JSON and read back.
 * Sample holds one member of each supported kind, and the tests pass it through the serializer
 * under two settings: the plain one, which writes each listed field, and the omitting one, which
 * drops nulls and defaults and writes optional 3D vectors as text. Reading is checked for leniency
 * as well as for errors that name the offending member.
 */
#include <gtest/gtest.h>

#include "utils/storage/JsonSerializer.h"
#include "utils/storage/VectorJsonConverters.h"

using engine::core::Vector3;
using json = utils::storage::Json;
using namespace utils::storage;

namespace {

enum class Mode { Zero = 0, One = 1, Two = 2 };

struct Inner {
    int A = 0;
    int B = 0;
    static auto JsonFields() {
        return std::tuple{JsonField("A", &Inner::A), JsonField("B", &Inner::B)};
    }
};

struct Sample {
    int Count = 0;
    float Ratio = 0.0f;
    bool Flag = false;
    Mode Kind = Mode::Zero;
    std::string Text;
    std::optional<std::string> Name;
    std::optional<Vector3> Where;
    std::optional<Inner> Sub;
    std::vector<Inner> List;
    int Kept = 42;  // a constructor value that a missing member must not change
    // The order of this tuple is the order of the members in the output, which the tests compare
    // as exact text.
    static auto JsonFields() {
        return std::tuple{JsonField("Count", &Sample::Count), JsonField("Ratio", &Sample::Ratio),
                          JsonField("Flag", &Sample::Flag),   JsonField("Kind", &Sample::Kind),
                          JsonField("Text", &Sample::Text),   JsonField("Name", &Sample::Name),
                          JsonField("Where", &Sample::Where), JsonField("Sub", &Sample::Sub),
                          JsonField("List", &Sample::List),   JsonField("Kept", &Sample::Kept)};
    }
};

// The converter turns an optional Vector3 into text such as "1|2|3"; the invariant number format
// keeps that independent of the locale.
JsonSerializerSettings Omitting() {
    JsonSerializerSettings s;
    s.IgnoreNulls = true;
    s.IgnoreDefaults = true;
    s.Converters = {std::make_shared<NullableVector3JsonConverter>(NumberFormat::Invariant())};
    return s;
}

}  // namespace

TEST(JsonSerializer, AllFieldsFormWritesEveryFieldInDeclarationOrder) {
    Sample s;
    EXPECT_EQ(JsonSerializer::Serialize(s, JsonSerializerSettings{}),
              R"({"Count":0,"Ratio":0.0,"Flag":false,"Kind":0,"Text":"","Name":null,"Where":null,)"
              R"("Sub":null,"List":[],"Kept":42})");
}

TEST(JsonSerializer, OmittingFormLeavesOutNullsAndDefaults) {
    Sample s;
    // Default here means the zero value of the type, not the member's initialiser, so Kept must be
    // cleared from 42 to be left out. An empty string and an empty list are neither null nor
    // default and stay.
    s.Kept = 0;
    EXPECT_EQ(JsonSerializer::Serialize(s, Omitting()), R"({"Text":"","List":[]})");
    s.Count = 3;
    // Must come out as 0.1; widening the float to double first would print extra digits.
    s.Ratio = 0.1f;
    s.Kind = Mode::Two;
    s.Where = Vector3(1, 2, 3);
    s.Sub = Inner{};  // present but all-zero: an empty object
    // Omission applies inside list elements too: A is 0 and disappears, leaving {"B":5}.
    s.List = {Inner{0, 5}};
    EXPECT_EQ(
        JsonSerializer::Serialize(s, Omitting()),
        R"({"Count":3,"Ratio":0.1,"Kind":2,"Text":"","Where":"1|2|3","Sub":{},"List":[{"B":5}]})");
}

// Only members present in the text are assigned, so Kept stays 42 and Name stays empty. An empty
// object still creates its target: Sub becomes engaged, and the second list element exists with
// zero values.
TEST(JsonSerializer, ReadingIgnoresUnknownMembersAndKeepsConstructorValues) {
    auto s = JsonSerializer::Deserialize<Sample>(
        R"({"Count":7,"Unknown":{"deep":[1,2]},"Where":"4|5|6","Sub":{},"List":[{"A":1},{}]})",
        Omitting());
    EXPECT_EQ(s.Count, 7);
    EXPECT_EQ(s.Kept, 42);
    EXPECT_EQ(s.Where, Vector3(4, 5, 6));
    ASSERT_TRUE(s.Sub.has_value());
    EXPECT_EQ(s.Sub->A, 0);
    ASSERT_EQ(s.List.size(), 2u);
    EXPECT_EQ(s.List[0].A, 1);
    EXPECT_FALSE(s.Name.has_value());
}

TEST(JsonSerializer, AcceptsAnyJsonNumberForFloatsAndIntegralFloatsForIntegers) {
    auto s =
        JsonSerializer::Deserialize<Sample>(R"({"Ratio":2,"Count":3.0})", JsonSerializerSettings{});
    EXPECT_EQ(s.Ratio, 2.0f);
    EXPECT_EQ(s.Count, 3);
}

// An integer member refuses quoted digits, a fraction, and 99999999999, which exceeds a 32-bit
// int. Nested errors carry the full path, as in List[1].B; a wrong root is reported as (root), and
// a syntax error has no member to name.
TEST(JsonSerializer, BadContentNamesTheMember) {
    struct Case {
        const char* Text;
        const char* Where;
    } cases[] = {
        {R"({"Count":"3"})", "Count"},
        {R"({"Count":1.5})", "Count"},
        {R"({"Count":99999999999})", "Count"},
        {R"({"Flag":1})", "Flag"},
        {R"({"List":[{"A":1},{"B":true}]})", "List[1].B"},
        {R"({"Where":"1|2"})", "Where"},
        {R"({"Sub":[]})", "Sub"},
        {R"([1])", "(root)"},
        {R"({"Count":)", "not valid JSON"},
    };
    for (const auto& c : cases) {
        try {
            JsonSerializer::Deserialize<Sample>(c.Text, Omitting());
            ADD_FAILURE() << c.Text << " was accepted";
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Where), std::string::npos)
                << c.Text << " -> " << e.what();
        }
    }
}

// The text form belongs to the converter; under plain settings an optional vector is written as an
// object with its components.
TEST(JsonSerializer, WithoutAConverterVectorsAreComponentObjects) {
    EXPECT_EQ(
        JsonSerializer::ToJson(std::optional<engine::core::Vector2>(engine::core::Vector2(1, 2)),
                               JsonSerializerSettings{}),
        json::parse(R"({"x":1.0,"y":2.0})"));
}
