#include "utils/storage/JsonParse.h"

#include <gtest/gtest.h>

#include <string>

using utils::storage::Json;
using utils::storage::JsonError;
using utils::storage::ParseJsonLinear;

TEST(ParseJsonLinear, BuildsTheSameDocumentAsTheOrderedParser) {
    const char* cases[] = {
        R"({"b":1,"a":2,"c":{"z":[1,2,{"y":null,"x":true}],"e":"\u00e9"}})",
        R"([])",
        R"({})",
        R"("text")",
        R"(-12.5e3)",
        R"(18446744073709551615)",
        R"([[[[]]],{},[{"k":[]}]])",
        // A repeated name keeps its first place and takes the last value.
        R"({"a":1,"b":2,"a":3})",
        R"({"a":{"x":1},"b":2,"a":{"y":2},"c":0,"b":[5]})",
        R"(  {"SaveState":[{"Timer":{},"Uid":{"_value":5}}]}  )",
    };
    for (const char* text : cases) {
        const Json expected = Json::parse(text);
        const Json got = ParseJsonLinear(text);
        EXPECT_EQ(got, expected) << text;
        EXPECT_EQ(got.dump(), expected.dump()) << text;  // member order too
    }
}

TEST(ParseJsonLinear, TextThatIsNotOneJsonValueIsAJsonError) {
    const char* cases[] = {"",    "{",          R"({"a":})", "[1,]",          "{} {}",
                           "nul", R"({"a" 1})", "\"\xff\"",  "// comment\n{}"};
    for (const char* text : cases)
        EXPECT_THROW(ParseJsonLinear(text), JsonError) << text;
}

TEST(ParseJsonLinear, ManyMembersAndDeepNestingParse) {
    std::string wide = "{";
    for (int i = 0; i < 200000; ++i)
        wide += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":" + std::to_string(i);
    wide += "}";
    const Json doc = ParseJsonLinear(wide);
    ASSERT_EQ(doc.size(), 200000u);
    EXPECT_EQ(doc.begin().key(), "m0");
    EXPECT_EQ(doc["m199999"], 199999);

    // Far deeper than a recursive reader's stack would take.
    const std::size_t depth = 200000;
    const std::string deep = std::string(depth, '[') + std::string(depth, ']');
    const Json nested = ParseJsonLinear(deep);
    EXPECT_TRUE(nested.is_array());
}
