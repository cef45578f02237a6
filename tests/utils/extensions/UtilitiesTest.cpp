/*
 * Tests small utility classes, using fakes where exact outcomes matter. ScriptedRandom plays back
 * queued floats so that weighted choice can be checked at each boundary, while the real random
 * providers are sampled in loops for bounds and repeatability. FakeScene lets the pool work on int
 * handles through callbacks and keeps the activity flags outside it, where a test can flip them
 * between calls. The two enums need their EnumTraits specialisations in place before the flag and
 * string helpers are instantiated with them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Ref.h"
#include "utils/extensions/CollectionExtensions.h"
#include "utils/extensions/EngineRandomProvider.h"
#include "utils/extensions/ExtensionFormat.h"
#include "utils/extensions/FlagUtils.h"
#include "utils/extensions/Range.h"
#include "utils/extensions/StringExtension.h"
#include "utils/extensions/SystemRandomProvider.h"
#include "utils/extensions/TemplatePool.h"
#include "utils/extensions/WeightUtils.h"

using namespace utils::extensions;

namespace {

enum class EFlags : int { None = 0, A = 1, B = 2, C = 4, D = 8 };
// Declared out of numeric order, so picking the first or last by value (Green 1, Blue 7) gives a
// different answer from picking by position, at least for the first.
enum class EColour { Red = 3, Green = 1, Blue = 7 };

}  // namespace

// An explicit specialisation has to stand in a namespace that encloses the template, so the
// unnamed namespace is closed here and opened again afterwards.
template <>
struct utils::extensions::EnumTraits<EFlags> {
    static constexpr std::array Values{EFlags::None, EFlags::A, EFlags::B, EFlags::C, EFlags::D};
};
template <>
struct utils::extensions::EnumTraits<EColour> {
    static constexpr std::array Values{EColour::Red, EColour::Green, EColour::Blue};
    // Entry i names Values[i], so the two arrays have to be changed together and in the same
    // order.
    static constexpr std::array<std::string_view, 3> Names{"Red", "Green", "Blue"};
};

namespace {

// A provider that returns scripted values, so choices are exact.
class ScriptedRandom : public IRandomProvider {
public:
    // Consumed from the front, one value for each draw. A test that calls Value has to queue one
    // first.
    std::deque<float> Floats;
    float Value() override { return Next(); }
    // Gives the lower bound whatever the upper one is, and takes nothing from the queue.
    int Range(int min, int) override { return min; }
    // Records the requested upper bound for later checks. An empty queue yields that bound itself,
    // which is how a test produces a draw at the very top of the range.
    float Range(float, float max) override {
        LastMax = max;
        return Floats.empty() ? max : Next();
    }
    engine::core::Vector2 GetNormalizedVector2() override { return {}; }
    // Starts at a value the tests never pass as an upper bound, so a check on it also proves that
    // a range was requested.
    float LastMax = -1.0f;

private:
    // Requires a queued value; the float Range tests for that before calling.
    float Next() {
        float v = Floats.front();
        Floats.pop_front();
        return v;
    }
};

struct Weighted : IWeight {
    explicit Weighted(float w) : _w(w) {}
    float Weight() const override { return _w; }
    float _w;
};

TEST(WeightUtils, ChoosesByRunningTotalAndRaisesTheExactTextWhenNothingQualifies) {
    // The running totals are 1, 1 and 4. A draw below 1 picks a, a draw from 1 up to 4 picks c,
    // and b can never be picked because its weight adds no room.
    Weighted a(1), b(0), c(3);
    std::vector<const IWeight*> items{&a, &b, &c};
    EXPECT_FLOAT_EQ(WeightUtils::CalcWeightSum(items), 4.0f);
    ScriptedRandom random;
    struct Case {
        float r;
        const IWeight* expected;
    };
    for (Case k : {Case{0.0f, &a}, Case{0.99f, &a}, Case{1.0f, &c}, Case{3.99f, &c}}) {
        // Refilled in each round, since the draw uses up the single value.
        random.Floats = {k.r};
        EXPECT_EQ(WeightUtils::GetByWeight(items, random), k.expected) << "r = " << k.r;
    }
    // The draw was requested up to the weight sum, 1 + 0 + 3.
    EXPECT_FLOAT_EQ(random.LastMax, 4.0f);

    Weighted z1(0), z2(0);
    std::vector<const IWeight*> zeros{&z1, &z2};
    // With all weights zero, a draw of 0 is not below any running total, so no item qualifies.
    random.Floats = {0.0f};
    try {
        WeightUtils::GetByWeight(zeros, random);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "[ObjectService] Can't choose object");
    }
    std::vector<const IWeight*> none;
    // An empty list fails with the same exception type as a list of zero weights.
    EXPECT_THROW(WeightUtils::GetByWeight(none, random), std::runtime_error);
}

TEST(WeightUtils, ZeroThenOneAlwaysGivesTheSecondEvenWhenTheDrawHitsTheTop) {
    Weighted z(0), one(1);
    std::vector<const IWeight*> items{&z, &one};
    EngineRandomProvider engine;
    SystemRandomProvider system(42);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(WeightUtils::GetByWeight(items, engine), &one);
        EXPECT_EQ(WeightUtils::GetByWeight(items, system), &one);
    }
    // The draw is then 1.0, equal to the whole sum. A strict test against the running total, 1.0 <
    // 1.0, would reject it, yet the weighted item still has to be chosen.
    ScriptedRandom top;  // returns the upper end of the range
    EXPECT_EQ(WeightUtils::GetByWeight(items, top), &one);
}

TEST(RandomProviders, StayInsideTheirDocumentedBounds) {
    EngineRandomProvider::Seed(7);
    EngineRandomProvider engine;
    SystemRandomProvider system(7);
    for (int i = 0; i < 2000; ++i) {
        float ev = engine.Value();
        EXPECT_GE(ev, 0.0f);
        // The two providers differ at the upper end of their float draws: the engine one may
        // return the bound itself, the system one stays below it. Integer ranges exclude the upper
        // bound in both.
        EXPECT_LE(ev, 1.0f);
        float sv = system.Value();
        EXPECT_GE(sv, 0.0f);
        EXPECT_LT(sv, 1.0f);
        int ei = engine.Range(-2, 3);
        int si = system.Range(-2, 3);
        EXPECT_TRUE(ei >= -2 && ei < 3) << ei;
        EXPECT_TRUE(si >= -2 && si < 3) << si;
        float ef = engine.Range(2.0f, 4.0f);
        float sf = system.Range(2.0f, 4.0f);
        EXPECT_TRUE(ef >= 2.0f && ef <= 4.0f) << ef;
        EXPECT_TRUE(sf >= 2.0f && sf < 4.0f) << sf;
        auto disc = engine.GetNormalizedVector2();
        // The small slack allows for rounding when the squared length is computed.
        EXPECT_LE(disc.SqrMagnitude(), 1.0f + 1e-6f);
    }
    // A range without room gives its lower bound: equal bounds in the engine provider, even
    // reversed ones in the system provider.
    EXPECT_EQ(engine.Range(5, 5), 5);
    EXPECT_EQ(system.Range(5, 1), 5);
}

TEST(RandomProviders, SystemVectorIsOneOfFourAndEngineSeedRepeats) {
    SystemRandomProvider system(3);
    // A set folds 400 draws into the distinct vectors that occurred.
    std::set<std::pair<float, float>> seen;
    for (int i = 0; i < 400; ++i) {
        auto v = system.GetNormalizedVector2();
        seen.insert({v.x, v.y});
    }
    const float d = std::sqrt(0.5f);
    // These three are compared exactly. The fourth vector, the diagonal with both parts near
    // -0.7071, comes from rounded arithmetic and is therefore checked with a tolerance.
    std::set<std::pair<float, float>> expected{{0, 0}, {-1, 0}, {0, -1}};
    for (auto p : seen)
        if (!expected.count(p)) {
            EXPECT_NEAR(p.first, -d, 1e-5f);
            EXPECT_NEAR(p.second, -d, 1e-5f);
        }
    // Also requires the diagonal to be identical each time it is drawn, because a differently
    // rounded one would count as a fifth entry.
    EXPECT_EQ(seen.size(), 4u);

    EngineRandomProvider engine;
    // Seed is static and is called again below without recreating the provider, so the existing
    // object has to follow the new seed.
    EngineRandomProvider::Seed(99);
    std::vector<int> first;
    for (int i = 0; i < 10; ++i)
        first.push_back(engine.Range(0, 1000));
    EngineRandomProvider::Seed(99);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(engine.Range(0, 1000), first[i]);
}

TEST(RangeRandom, UsesTheProvidersFloatRange) {
    ScriptedRandom random;
    random.Floats = {2.5f};
    Range r{1.0f, 6.0f};
    // The scripted value passes through unscaled, and the range's upper end, 6, is what the
    // provider was asked for.
    EXPECT_FLOAT_EQ(r.Random(random), 2.5f);
    EXPECT_FLOAT_EQ(random.LastMax, 6.0f);
}

TEST(FlagUtils, BitArithmetic) {
    EXPECT_EQ(FlagUtils::GetFirst<EFlags>(), EFlags::None);
    EXPECT_EQ(FlagUtils::GetLast<EFlags>(), EFlags::D);
    EXPECT_EQ(FlagUtils::GetFirst<EColour>(), EColour::Green);
    EXPECT_EQ(FlagUtils::GetLast<EColour>(), EColour::Blue);
    // 12 is binary 1100, whose lowest set bit is 4, the value of C.
    EXPECT_EQ(FlagUtils::GetRightmostFlag(static_cast<EFlags>(12)), EFlags::C);
    EXPECT_EQ(FlagUtils::GetRightmostFlag(EFlags::None), EFlags::None);
    // Only the top bit is set here. Isolating it as x & -x in signed arithmetic would overflow, so
    // this value guards the extreme case.
    EXPECT_EQ(FlagUtils::GetRightmostFlag(static_cast<EFlags>(INT32_MIN)),
              static_cast<EFlags>(INT32_MIN));
    // 7 is 4 + 2 + 1; taking out 2 leaves 5.
    EXPECT_EQ(FlagUtils::RemoveFlag(static_cast<EFlags>(7), EFlags::B), static_cast<EFlags>(5));
    // Neighbouring flags are one shift away: 2 becomes 4 or 1, and going below 1 gives 0, which is
    // None.
    EXPECT_EQ(FlagUtils::GetNextFlag(EFlags::B), EFlags::C);
    EXPECT_EQ(FlagUtils::GetPreviousFlag(EFlags::B), EFlags::A);
    EXPECT_EQ(FlagUtils::GetPreviousFlag(EFlags::A), EFlags::None);
}

TEST(StringExtension, ToEnumSkipsShortTextsAndRejectsUnknownNames) {
    EXPECT_EQ(StringExtension::ToEnum<EColour>("Blue"), EColour::Blue);
    EXPECT_EQ(StringExtension::ToEnum<EColour>("Green"), EColour::Green);
    // One character: the default (0, not a named enumerator here) without a lookup.
    EXPECT_EQ(StringExtension::ToEnum<EColour>("B"), EColour{});
    EXPECT_EQ(StringExtension::ToEnum<EColour>(""), EColour{});
    // A null pointer is treated like a short text and gives the default instead of an error.
    EXPECT_EQ(StringExtension::ToEnum<EColour>(static_cast<const char*>(nullptr)), EColour{});
    try {
        StringExtension::ToEnum<EColour>("blue");
        FAIL() << "case-insensitive match";
    } catch (const std::invalid_argument& e) {
        // The message has to quote the rejected text, so a bad entry can be found from the error
        // alone.
        EXPECT_NE(std::string(e.what()).find("\"blue\""), std::string::npos) << e.what();
    }
}

TEST(StringExtension, SmallHelpers) {
    EXPECT_TRUE(StringExtension::IsNullOrEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(StringExtension::IsNullOrEmpty(std::string()));
    EXPECT_TRUE(StringExtension::IsNullOrEmpty(std::optional<std::string>()));
    EXPECT_FALSE(StringExtension::IsNullOrEmpty(std::string("x")));
    // Only the exact text "YES" counts as true; other case or a trailing space makes it false.
    EXPECT_TRUE(StringExtension::ExelToBool("YES"));
    EXPECT_FALSE(StringExtension::ExelToBool("yes"));
    EXPECT_FALSE(StringExtension::ExelToBool("YES "));
    EXPECT_EQ(StringExtension::AddPath("data", "saves/a.json"), "data/saves/a.json");
    // A slash already at the end of the first part is not doubled.
    EXPECT_EQ(StringExtension::AddPath("data/", "a"), "data/a");
}

TEST(ExtensionFormat, TimeLeftFormat) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Seconds are padded to two digits and minutes are not: 125 is 2 * 60 + 5, giving "2:05".
    // There is no hour part, so 3600 stays "60:00". For -65, division truncates toward zero,
    // leaving -1 and -5, and both parts show their sign.
    for (Case c : {Case{0, "0:00"}, Case{5, "0:05"}, Case{59, "0:59"}, Case{60, "1:00"},
                   Case{125, "2:05"}, Case{3600, "60:00"}, Case{-65, "-1:-05"}})
        EXPECT_EQ(ExtensionFormat::TimeLeftFormat(c.seconds), c.text) << c.seconds;
}

struct Named {
    explicit Named(std::string name) : _name(std::move(name)) {}
    std::string _name;
    bool Active = true;
    // Hands out watch tokens through which a Ref can tell that this object has been destroyed.
    engine::core::Lifetime Life;
    const std::string& Name() const { return _name; }
};

TEST(CollectionExtensions, NameLookupsMatchExactlyIgnoringCaseOrContaining) {
    Named a("Enemy"), b("enemy_big"), c("ENEMY");
    // The leading null has to be skipped by each lookup, since reading its name would crash.
    std::vector<Named*> list{nullptr, &a, &b, &c};
    EXPECT_EQ(CollectionExtensions::GetByName(list, "ENEMY"), &c);
    EXPECT_EQ(CollectionExtensions::GetByName(list, "enemy"), nullptr);
    EXPECT_TRUE(CollectionExtensions::ContainsName(list, "Enemy"));
    EXPECT_FALSE(CollectionExtensions::ContainsName(list, "enem"));
    // Ignoring case, both a and c match; the earlier one in the list wins.
    EXPECT_EQ(CollectionExtensions::GetWithName(list, "eNeMy"), &a);
    EXPECT_TRUE(CollectionExtensions::Contains(list, "ENEMY_BIG"));
    // Matching a part of the name is case-sensitive, so "big" finds b and "BIG" finds nothing.
    EXPECT_EQ(CollectionExtensions::GetWithNameContaining(list, "big"), &b);
    EXPECT_EQ(CollectionExtensions::GetWithNameContaining(list, "BIG"), nullptr);
}

TEST(CollectionExtensions, ExpiredReferencesNeverMatch) {
    auto gone = std::make_unique<Named>("Ball");
    Named kept("Ball");
    // Both objects bear the same name and the doomed one comes first, so a lookup that ignored
    // expiry would pick the wrong entry.
    std::vector<engine::core::Ref<Named>> refs{{gone.get(), gone->Life.Watch()},
                                               {&kept, kept.Life.Watch()}};
    // The first reference now holds a dangling pointer, so lookups have to consult its watch token
    // before touching the object.
    gone.reset();
    EXPECT_EQ(CollectionExtensions::GetByName(refs, "Ball").Get(), &kept);
    kept.Active = false;
    // The callback dereferences its argument, so an expired reference has to be passed over before
    // the callback runs.
    auto inactive = CollectionExtensions::GetFirstInactiveOrNull(
        refs, [](const engine::core::Ref<Named>& r) { return r->Active; });
    EXPECT_EQ(inactive.Get(), &kept);
}

TEST(CollectionExtensions, ListAndMapHelpers) {
    EXPECT_EQ(CollectionExtensions::AddAndReturn(std::vector<int>{1}, std::vector<int>{2, 3}),
              (std::vector<int>{1, 2, 3}));
    std::vector<int> v{1};
    // The result tells whether the value was added; a duplicate leaves the list alone.
    EXPECT_FALSE(CollectionExtensions::AddIfNotPresent(v, 1));
    EXPECT_TRUE(CollectionExtensions::AddIfNotPresent(v, 2));
    EXPECT_EQ(v, (std::vector<int>{1, 2}));
    std::map<std::string, int*> m;
    int x = 1;
    m["hero"] = &x;
    EXPECT_EQ(CollectionExtensions::GetWithCaseInsensitiveNameOrNull(m, "HeRo"), &x);
    EXPECT_EQ(CollectionExtensions::GetWithCaseInsensitiveNameOrNull(m, "villain"), nullptr);
    std::vector<std::string> words{"Alpha", "beta"};
    EXPECT_TRUE(CollectionExtensions::Contains(words, "BETA"));
    EXPECT_TRUE(CollectionExtensions::ContainsIgnoreCase(words, "alpha"));
    EXPECT_FALSE(CollectionExtensions::ContainsIgnoreCase(words, "gamma"));
}

TEST(CollectionExtensions, Base64RoundTripsAndRejectsGarbage) {
    struct Case {
        const char* plain;
        const char* encoded;
    };
    // One, two and three input bytes cover the padding cases "==", "=" and none. The last case
    // holds bytes above 0x7F, which would go wrong if plain chars were sign-extended while being
    // packed.
    for (Case c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                   Case{"foobar", "Zm9vYmFy"}, Case{"h\xC3\xA9", "aMOp"}}) {
        EXPECT_EQ(CollectionExtensions::Base64Encode(c.plain), c.encoded);
        EXPECT_EQ(CollectionExtensions::Base64Decode(c.encoded), c.plain);
    }
    EXPECT_THROW(CollectionExtensions::Base64Decode("Zm9v!"), std::invalid_argument);
    // Three characters do not make up a full group of four.
    EXPECT_THROW(CollectionExtensions::Base64Decode("Zm9"), std::invalid_argument);
    // The length is a multiple of four, but padding may only stand at the end of the text.
    EXPECT_THROW(CollectionExtensions::Base64Decode("Zg==Zg=="), std::invalid_argument);
}

// A fake scene: copies are indices into a table of activity flags and scales.
struct FakeScene {
    // The two vectors grow together, and a handle indexes both.
    std::vector<bool> active;
    std::vector<engine::core::Vector3> scale;
    // The callbacks capture this, so the scene has to outlive a pool built from them. The fifth
    // operation is left empty.
    TemplatePoolOps<int> Ops() {
        return {[this] {
                    active.push_back(true);  // new objects start active, as a template copy does
                    // Copies start at scale 2 so that a later reset to 1 is visible.
                    scale.push_back({2, 2, 2});
                    return static_cast<int>(active.size()) - 1;
                },
                [this](const int& h) { return static_cast<bool>(active[h]); },
                [this](const int& h, bool on) { active[h] = on; },
                [this](const int& h, engine::core::Vector3 s) { scale[h] = s; },
                {}};
    }
};

TEST(TemplatePool, HandsOutInactiveCopiesFirstAndGrowsWhenAllAreActive) {
    FakeScene scene;
    // Has to happen before the pool is built, because the constructor switches handle 0 off
    // through the callbacks.
    scene.active.push_back(true);  // the template itself, handle 0
    scene.scale.push_back({1, 1, 1});
    // Creates two copies up front, handles 1 and 2. They are born active and the pool deactivates
    // them.
    TemplatePool<int> pool(0, scene.Ops(), 2);
    EXPECT_FALSE(scene.active[0]);
    ASSERT_EQ(pool.InstantiatedTemplates(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(scene.active[1]);
    EXPECT_FALSE(scene.active[2]);

    int first = pool.GetFirstAvailable();
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(scene.active[1]) << "returned unchanged; the caller activates it";
    // Asking again gives the same copy, because nothing has marked it as taken.
    EXPECT_EQ(pool.GetFirstAvailable(), 1);
    scene.active[1] = true;
    EXPECT_EQ(pool.GetFirstAvailable(), 2);
    scene.active[2] = true;
    // With both copies active, a third is created. It comes back active, unlike a reused copy,
    // which is returned inactive.
    int grown = pool.GetFirstAvailable();
    EXPECT_EQ(grown, 3);
    EXPECT_TRUE(scene.active[3]);
    EXPECT_EQ(pool.InstantiatedTemplates().size(), 3u);

    std::vector<int> activeNow(pool.GetActiveTemplates().begin(), pool.GetActiveTemplates().end());
    EXPECT_EQ(activeNow, (std::vector<int>{1, 2, 3}));

    pool.Release(2);
    pool.Release(0);  // the template is not a copy: left alone
    // A handle the pool never made has to be ignored before any callback runs, as 99 lies outside
    // the scene's tables.
    pool.Release(99);
    activeNow.assign(pool.GetActiveTemplates().begin(), pool.GetActiveTemplates().end());
    EXPECT_EQ(activeNow, (std::vector<int>{1, 3}));

    pool.SetAllToScaleOne();
    for (int h : {1, 2, 3})
        EXPECT_EQ(scene.scale[h], engine::core::Vector3::One());
    EXPECT_EQ(scene.scale[0], engine::core::Vector3::One());

    pool.ReleaseAll();
    EXPECT_EQ(pool.GetActiveTemplates().begin(), pool.GetActiveTemplates().end());
}

TEST(TemplatePool, ActiveViewIsReadLazily) {
    FakeScene scene;
    scene.active.push_back(true);
    scene.scale.push_back({1, 1, 1});
    TemplatePool<int> pool(0, scene.Ops(), 3);
    scene.active[1] = scene.active[2] = scene.active[3] = true;
    auto view = pool.GetActiveTemplates();
    // The view checks activity during the walk, so handle 2 is left out although it was active
    // when the view was taken.
    scene.active[2] = false;  // released after the view was taken, before the walk
    std::vector<int> walked;
    for (int h : view)
        walked.push_back(h);
    EXPECT_EQ(walked, (std::vector<int>{1, 3}));
    // A pool without its operations is refused at construction, not at first use.
    EXPECT_THROW(TemplatePool<int>(0, TemplatePoolOps<int>{}, 1), std::invalid_argument);
}

}  // namespace
