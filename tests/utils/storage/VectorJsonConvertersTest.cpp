/*
 * Checks how floats and vectors are turned into text and back: first the number format with its
 * decimal separator, then the JSON converters that join components with a bar. The NumberFormat
 * tests call the formatter directly, while most converter tests register converters in
 * JsonSerializerSettings and go through JsonSerializer. Formats are passed in explicitly, except
 * in the one test that reads the locale from the process environment and so has to put the changed
 * variables back afterwards.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "utils/storage/JsonSerializer.h"
#include "utils/storage/VectorJsonConverters.h"

using engine::core::Quaternion;
using engine::core::Vector2;
using engine::core::Vector3;
using json = utils::storage::Json;
using namespace utils::storage;

#if defined(__SANITIZE_ADDRESS__)
// glibc's newlocale() keeps the copy of LOCPATH it splits into a search path (only when
// LOCPATH is set, which just the user-locale test below does).
extern "C" const char* __lsan_default_suppressions() {
    // Each line is a kind and a pattern matched against the stack frames of a leak, so leaks that
    // do not pass through this function are still reported.
    return "leak:__argz_add_sep\n";
}
#endif

namespace {
// Gives a comma format without touching the environment; the other settings keep their defaults.
NumberFormat Comma() {
    NumberFormat f;
    f.DecimalSeparator = ",";
    return f;
}
}  // namespace

// Plain notation holds from 0.0001 up to 9999999; outside that range the exponent form takes over,
// with a sign and at least two exponent digits. 12345678 has eight digits, so it is rounded to
// seven and written 1.234568E+07. Negative zero loses its sign.
TEST(NumberFormat, GeneralFormatAtSevenSignificantDigits) {
    struct Case {
        float Value;
        const char* Text;
    } cases[] = {
        {0.1f, "0.1"},
        {-2.25f, "-2.25"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {0.000012345f, "1.2345E-05"},
        {-0.0f, "0"},
        {0.0f, "0"},
        {1.0f, "1"},
        {100.0f, "100"},
        {3.14159274f, "3.141593"},
        {9999999.0f, "9999999"},
        {1e10f, "1E+10"},
        {1.5e-20f, "1.5E-20"},
        {-1e38f, "-1E+38"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},
    };
    NumberFormat f = NumberFormat::Invariant();
    for (const auto& c : cases)
        EXPECT_EQ(f.FormatGeneral7(c.Value), c.Text) << c.Value;
    EXPECT_EQ(f.FormatGeneral7(std::nanf("")), "NaN");
}

TEST(NumberFormat, ParsesWhatItWritesAndRejectsNonNumbers) {
    NumberFormat f = NumberFormat::Invariant();
    // These values need no more than seven significant digits, so exact equality can be demanded.
    // A value such as 12345678 would not survive: its text reads back as 12345680.
    for (float v : {0.1f, -2.25f, 1.234568e7f, 1e-5f, 3.141593f, -1e38f})
        EXPECT_EQ(f.ParseFloat(f.FormatGeneral7(v)), v);
    EXPECT_EQ(f.ParseFloat("+4"), 4.0f);
    EXPECT_EQ(f.ParseFloat(" 2 "), 2.0f);
    // Overflow gives infinity instead of an exception; 1e50 is far above the largest float, about
    // 3.4e38.
    EXPECT_EQ(f.ParseFloat("1e50"), INFINITY);
    // The whole text has to be one decimal number. Blanks around it are accepted above, but "1 2"
    // is not, and a second separator of either kind ("1,2,3", "1,2.3") is refused instead of being
    // read as digit grouping.
    for (const char* bad : {"", "abc", "1.2.3", "1,2,3", "1,2.3", "--1", "1 2", "0x10"})
        EXPECT_THROW(f.ParseFloat(bad), std::invalid_argument) << bad;
}

// A single comma is a decimal separator even for the point format: "1,5" must give 1.5 and not 15.
TEST(NumberFormat, PointFormatReadsACommaWrittenUnderAnotherLocale) {
    NumberFormat f = NumberFormat::Invariant();
    EXPECT_EQ(f.ParseFloat("1,5"), 1.5f);
    EXPECT_EQ(f.ParseFloat("-2,25E-05"), -2.25e-5f);
}

// The user's locale comes from the environment. No comma locale ships with a bare system, so
// one is compiled into a private directory (glibc looks there through LOCPATH).
TEST(NumberFormat, UserLocaleSeparatorComesFromTheEnvironment) {
    char pattern[] = "/tmp/ballast-locale-XXXXXX";
    // mkdtemp replaces the X characters in place, so the pattern must be a writable array, and it
    // holds the real directory name only after this call.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string build = "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
    // A system without localedef or the locale sources skips the test instead of failing it. The
    // directory is removed first because GTEST_SKIP returns from the test.
    if (std::system(build.c_str()) != 0) {
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "localedef could not build de_DE.UTF-8 here";
    }
    // Puts an environment variable back when it goes out of scope. A variable that was unset is
    // kept apart from one set to an empty string: the first is unset again, the second is set
    // again.
    struct SavedVariable {
        std::string Name;
        std::optional<std::string> Value;
        ~SavedVariable() {
            if (Value)
                setenv(Name.c_str(), Value->c_str(), 1);
            else
                unsetenv(Name.c_str());
        }
    };
    auto save = [](const char* name) {
        const char* v = std::getenv(name);
        // The text is copied into a string because a later setenv may invalidate the pointer from
        // getenv. The object is built directly in the caller's variable, so no temporary runs the
        // restoring destructor early.
        return SavedVariable{name, v ? std::optional<std::string>(v) : std::nullopt};
    };
    // Both values must be saved before the first setenv below, or the destructors would restore
    // the test's own settings.
    SavedVariable locPath = save("LOCPATH"), all = save("LC_ALL");
    setenv("LOCPATH", dir.c_str(), 1);

    struct Case {
        const char* Locale;
        const char* Separator;
    } cases[] = {{"de_DE.UTF-8", ","}, {"C", "."}, {"xx_NOWHERE.UTF-8", "."}};
    for (const auto& c : cases) {
        // LC_ALL outranks the other locale variables, so setting it alone decides the locale. The
        // unknown name in the table must fall back to the point.
        setenv("LC_ALL", c.Locale, 1);
        NumberFormat f = NumberFormat::FromUserLocale();
        EXPECT_EQ(f.DecimalSeparator, c.Separator) << c.Locale;
        EXPECT_EQ(f.FormatGeneral7(-1.5f), std::string("-1") + c.Separator + "5") << c.Locale;
    }
    std::filesystem::remove_all(dir);
}

// The separator affects only the mantissa, so the exponent keeps its form. Reading takes a point
// as well, which lets a comma format load text written by a point format.
TEST(NumberFormat, CommaLocaleWritesCommaAndReadsBothSeparators) {
    NumberFormat f = Comma();
    EXPECT_EQ(f.FormatGeneral7(1.5f), "1,5");
    EXPECT_EQ(f.FormatGeneral7(1.234568e7f), "1,234568E+07");
    EXPECT_EQ(f.ParseFloat("1,5"), 1.5f);
    EXPECT_EQ(f.ParseFloat("1.5"), 1.5f);
    EXPECT_EQ(f.ParseFloat("-2,25E-05"), -2.25e-5f);
}

TEST(VectorJsonConverters, WriteComponentsJoinedByBar) {
    JsonSerializerSettings s;
    s.Converters = {std::make_shared<Vector2JsonConverter>(NumberFormat::Invariant()),
                    std::make_shared<Vector3JsonConverter>(NumberFormat::Invariant()),
                    std::make_shared<QuaternionJsonConverter>(NumberFormat::Invariant()),
                    std::make_shared<NullableVector3JsonConverter>(NumberFormat::Invariant())};
    EXPECT_EQ(JsonSerializer::ToJson(Vector3(1, 2, 3), s), json("1|2|3"));
    // Each component goes through the seven-digit form on its own, hence 0 for -0.0f and 1E-05 for
    // 0.00001f.
    EXPECT_EQ(JsonSerializer::ToJson(Vector3(0.1f, -0.0f, 0.00001f), s), json("0.1|0|1E-05"));
    EXPECT_EQ(JsonSerializer::ToJson(Vector2(-1.5f, 1e8f), s), json("-1.5|1E+08"));
    EXPECT_EQ(JsonSerializer::ToJson(Quaternion(0, 0.7071068f, 0, 0.7071068f), s),
              json("0|0.7071068|0|0.7071068"));
    EXPECT_EQ(JsonSerializer::ToJson(std::optional<Vector3>(Vector3(1, 2, 3)), s), json("1|2|3"));
    // An empty optional becomes JSON null, not an empty string.
    EXPECT_EQ(JsonSerializer::ToJson(std::optional<Vector3>(), s), json(nullptr));
}

TEST(VectorJsonConverters, CommaLocaleRoundTrip) {
    JsonSerializerSettings s;
    s.Converters = {std::make_shared<Vector3JsonConverter>(Comma())};
    json j = JsonSerializer::ToJson(Vector3(1.5f, 0, -2), s);
    // The bar keeps components apart even when the decimal separator is a comma.
    EXPECT_EQ(j, json("1,5|0|-2"));
    Vector3 back;
    JsonSerializer::FromJson(j, back, s);
    EXPECT_EQ(back, Vector3(1.5f, 0, -2));
}

TEST(VectorJsonConverters, ReadTakesTheNeededPiecesAndFailsOnTooFewOrBadOnes) {
    JsonSerializerSettings s;
    s.Converters = {std::make_shared<Vector3JsonConverter>(NumberFormat::Invariant()),
                    std::make_shared<Vector2JsonConverter>(NumberFormat::Invariant()),
                    std::make_shared<QuaternionJsonConverter>(NumberFormat::Invariant()),
                    std::make_shared<NullableQuaternionJsonConverter>(NumberFormat::Invariant())};
    Vector3 v;
    // Surplus pieces are ignored: the 4 is dropped for a Vector3, while the quaternion below uses
    // all four.
    JsonSerializer::FromJson(json("1|2|3|4"), v, s);
    EXPECT_EQ(v, Vector3(1, 2, 3));
    Vector2 v2;
    JsonSerializer::FromJson(json("5|6|7"), v2, s);
    EXPECT_EQ(v2, Vector2(5, 6));
    Quaternion q;
    JsonSerializer::FromJson(json("1|2|3|4"), q, s);
    EXPECT_EQ(q, Quaternion(1, 2, 3, 4));
    // Starts with a value so that the check shows null really resets the target.
    std::optional<Quaternion> oq = Quaternion();
    JsonSerializer::FromJson(json(nullptr), oq, s);
    EXPECT_FALSE(oq.has_value());

    // Too few pieces, pieces that are not numbers and tokens that are not strings must all fail.
    // The empty last piece of "1|2|" must not count as zero.
    struct Case {
        const char* Name;
        json Token;
    } bad[] = {
        {"two pieces", json("1|2")},
        {"empty", json("")},
        {"trailing empty piece", json("1|2|")},
        {"word", json("1|x|3")},
        {"number token", json(1.0)},
        {"object token", json::object({{"x", 1}})},
    };
    for (const auto& c : bad) {
        Vector3 out;
        try {
            JsonSerializer::FromJson(c.Token, out, s);
            // Records the failure and carries on, so the remaining cases still run. An exception
            // other than JsonError is not caught here and fails the test.
            ADD_FAILURE() << c.Name << " was accepted";
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find("Vector3JsonConverter"), std::string::npos)
                << e.what();
        }
    }
}

// A type and its optional have different type ids, so settings that need both must list a
// converter for each.
TEST(VectorJsonConverters, EachClaimsExactlyOneType) {
    Vector2JsonConverter v2(NumberFormat::Invariant());
    NullableVector2JsonConverter nv2(NumberFormat::Invariant());
    EXPECT_TRUE(v2.CanConvert(typeid(Vector2)));
    EXPECT_FALSE(v2.CanConvert(typeid(std::optional<Vector2>)));
    EXPECT_TRUE(nv2.CanConvert(typeid(std::optional<Vector2>)));
    EXPECT_FALSE(nv2.CanConvert(typeid(Vector2)));
    EXPECT_FALSE(v2.CanConvert(typeid(Vector3)));
}
