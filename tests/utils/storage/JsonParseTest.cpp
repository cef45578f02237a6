/*
 * Checks ParseJsonLinear against Json::parse, which serves as the reference for both values and
 * member order. The remaining tests cover what it must refuse, a very wide object, and the nesting
 * limit on both sides of its boundary.
 */
#include "utils/storage/JsonParse.h"

#include <gtest/gtest.h>

#include <string>

using utils::storage::Json;
using utils::storage::JsonError;
using utils::storage::ParseJsonLinear;

// For repeated names the later value replaces the earlier one whole, without merging: the second
// such case yields {"a":{"y":2},"b":[5],"c":0}.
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

// Besides broken syntax this covers empty input, a second value after the first, a byte that is
// not valid UTF-8, and a comment.
TEST(ParseJsonLinear, TextThatIsNotOneJsonValueIsAJsonError) {
    const char* cases[] = {"",    "{",          R"({"a":})", "[1,]",          "{} {}",
                           "nul", R"({"a" 1})", "\"\xff\"",  "// comment\n{}"};
    for (const char* text : cases)
        EXPECT_THROW(ParseJsonLinear(text), JsonError) << text;
}

// Searching the earlier members on each insertion would take about 20 billion comparisons for
// 200,000 names, so a quadratic parser shows up here as a test that hardly ends.
TEST(ParseJsonLinear, ManyMembersParse) {
    std::string wide = "{";
    for (int i = 0; i < 200000; ++i)
        wide += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":" + std::to_string(i);
    wide += "}";
    const Json doc = ParseJsonLinear(wide);
    ASSERT_EQ(doc.size(), 200000u);
    EXPECT_EQ(doc.begin().key(), "m0");
    EXPECT_EQ(doc["m199999"], 199999);
}

// The document copies and writes nested values recursively, so a deep file must be refused
// while it is read (a live state nested 200,000 deep crashed the game at start).
TEST(ParseJsonLinear, NestingUpToTheLimitParsesAndDeeperIsAJsonError) {
    using utils::storage::MAX_JSON_DEPTH;
    struct Case {
        std::size_t depth;
        bool objects;
        bool parses;
    };
    const Case cases[] = {
        {MAX_JSON_DEPTH, false, true},
        {MAX_JSON_DEPTH, true, true},
        {MAX_JSON_DEPTH + 1, false, false},
        {MAX_JSON_DEPTH + 1, true, false},
        {200000, false, false},
    };
    for (const Case& c : cases) {
        std::string text;
        // The innermost level is an array even in the object form, because an opened member would
        // still need a value. Depth 3 with objects gives {"a":{"a":[]}}.
        for (std::size_t i = 0; i < c.depth; ++i)
            text += c.objects && i + 1 < c.depth ? "{\"a\":" : "[";
        // Tests before decrementing, so the unsigned index runs from depth - 1 down to 0 and
        // closes the innermost level first.
        for (std::size_t i = c.depth; i-- > 0;)
            text += c.objects && i + 1 < c.depth ? "}" : "]";
        if (c.parses) {
            const Json doc = ParseJsonLinear(text);
            const Json copy = doc;  // recursive in the document type
            EXPECT_EQ(copy, Json::parse(text)) << c.depth;
        } else {
            try {
                ParseJsonLinear(text);
                ADD_FAILURE() << c.depth << " deep was accepted";
            } catch (const JsonError& e) {
                // The limit is spelled out in this text, so it has to change together with
                // MAX_JSON_DEPTH.
                EXPECT_NE(std::string(e.what()).find("nested more than 100 deep"),
                          std::string::npos)
                    << e.what();
            }
        }
    }
}
