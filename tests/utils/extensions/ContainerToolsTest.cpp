/*
 * Exercises the static helpers of ContainerTools on vectors, maps, arrays, pointers and optionals,
 * with the weight on what comes back when there is nothing to return. Most tests call a helper
 * directly, often on the shared constant THREE, and pass a fallback that differs from every
 * element so the two cannot be confused. Null sources are held to the same results as empty ones.
 * The mutation test hands over containers to be changed in place, so its steps build on one
 * another and their order matters.
 */
#include "utils/extensions/ContainerTools.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

using utils::extensions::ContainerTools;

namespace {

// Const, so no test can disturb another. The values are distinct multiples of ten, which lets a
// value v be turned back into its position with v / 10 - 1.
const std::vector<int> THREE{10, 20, 30};

TEST(ContainerToolsAt, ReturnsElementInsideAndFallbackOutsideOrOnNull) {
    struct Case {
        // A signed type, so the table can hold -1 and expect the fallback for it.
        std::ptrdiff_t index;
        int expected;
    };
    // Index 2 is the last valid one and 3 equals the size, so the pair pins the upper bound; -1
    // pins the lower one.
    for (Case c : {Case{0, 10}, Case{2, 30}, Case{3, -1}, Case{-1, -1}, Case{100, -1}}) {
        EXPECT_EQ(ContainerTools::At(THREE, c.index, -1), c.expected) << "index " << c.index;
    }
    // The null pointer and the empty optional get different fallbacks, -7 and -8, which shows that
    // the caller's own value is returned and not a fixed one.
    const std::vector<int>* none = nullptr;
    EXPECT_EQ(ContainerTools::At(none, 0, -7), -7);
    std::optional<std::vector<int>> absent;
    EXPECT_EQ(ContainerTools::At(absent, 0, -8), -8);
    std::array<int, 2> fixed{4, 5};
    EXPECT_EQ(ContainerTools::At(fixed, 1, 0), 5);
    int raw[] = {7, 8};
    // Index 2 is one past the end of a two-element array; the length has to come from the array's
    // type.
    EXPECT_EQ(ContainerTools::At(raw, 2, 0), 0);
}

TEST(ContainerToolsAt, DictionaryGivesValueOrFallback) {
    std::map<std::string, int> m{{"a", 1}};
    EXPECT_EQ(ContainerTools::At(m, "a", 0), 1);
    EXPECT_EQ(ContainerTools::At(m, "b", 9), 9);
    const std::unordered_map<std::string, int>* none = nullptr;
    EXPECT_EQ(ContainerTools::At(none, "a", 5), 5);
}

TEST(ContainerToolsAtRandom, DrawsEveryElementAndFallsBackWhenEmpty) {
    std::vector<int> seen(3, 0);
    // If the three elements are equally likely, the chance of missing one in 300 draws is
    // (2/3)^300, practically zero, so the check below does not depend on luck.
    for (int i = 0; i < 300; ++i) {
        int v = ContainerTools::AtRandom(THREE, -1);
        ASSERT_TRUE(v == 10 || v == 20 || v == 30) << v;
        // Maps 10, 20 and 30 to slots 0, 1 and 2. The ASSERT has to come first: a returned
        // fallback of -1 would otherwise index slot -1.
        ++seen[v / 10 - 1];
    }
    for (int n : seen)
        EXPECT_GT(n, 0);
    EXPECT_EQ(ContainerTools::AtRandom(std::vector<int>{}, -1), -1);
}

TEST(ContainerToolsFold, WithoutAccumulatorStartsFromFirstAndIncludesIt) {
    auto add = [](int a, int b) { return a + b; };
    // The accumulator starts as the first element and the walk then adds that element again: 1 + 1
    // + 2 + 3 = 7, not 6.
    EXPECT_EQ(ContainerTools::Fold(std::vector<int>{1, 2, 3}, add), 7);
    // With no first element to start from, the result is a zero int.
    EXPECT_EQ(ContainerTools::Fold(std::vector<int>{}, add), 0);
    // An explicit start value counts each element once: 10 + 1 + 2 + 3 = 16.
    EXPECT_EQ(ContainerTools::Fold(std::vector<int>{1, 2, 3}, add, 10), 16);
    // The accumulator may have another type than the elements; here ints are folded into a string.
    auto concat = [](std::string a, int b) { return a + std::to_string(b); };
    EXPECT_EQ(ContainerTools::Fold(std::vector<int>{1, 2}, concat, std::string(">")), ">12");
}

TEST(ContainerToolsMinMax, TiesGoToTheLaterElementAndEmptyGivesFallback) {
    struct Item {
        int id;
        int score;
    };
    // Ids 2 and 3 tie for the top score and ids 4 and 5 for the lowest, so a strict comparison,
    // which keeps the earlier element, would give 2 and 4 instead of 3 and 5.
    std::vector<Item> items{{1, 1}, {2, 5}, {3, 5}, {4, 0}, {5, 0}};
    auto score = [](const Item& i) { return i.score; };
    EXPECT_EQ(ContainerTools::MaxValue(items, score, Item{-1, 0}).id, 3);
    EXPECT_EQ(ContainerTools::MinValue(items, score, Item{-1, 0}).id, 5);
    EXPECT_EQ(ContainerTools::MaxValue(std::vector<Item>{}, score, Item{-1, 0}).id, -1);
    std::vector<int> scores{1, 5, 5};
    // Same value, so tell the two fives apart by position through an index list.
    std::vector<int> indices{0, 1, 2};
    EXPECT_EQ(ContainerTools::MaxValue(
                  indices, [&](int i) { return scores[i]; }, -1),
              2);
}

TEST(ContainerToolsTransforms, FilterMapSumKeepOrder) {
    // The predicate returns an int, 1 or 0, so Filter has to accept results that merely convert to
    // bool.
    auto odd = ContainerTools::Filter(std::vector<int>{1, 2, 3, 4, 5}, [](int v) { return v % 2; });
    EXPECT_EQ(odd, (std::vector<int>{1, 3, 5}));
    auto texts = ContainerTools::Map(THREE, [](int v) { return std::to_string(v); });
    EXPECT_EQ(texts, (std::vector<std::string>{"10", "20", "30"}));
    // A callback with a second parameter also receives the position: 10 + 0, 20 + 1, 30 + 2.
    auto indexed = ContainerTools::Map(THREE, [](int v, int i) { return v + i; });
    EXPECT_EQ(indexed, (std::vector<int>{10, 21, 32}));
    // The last argument is the starting total: 100 + 1 + 2 + 3 = 106.
    EXPECT_EQ(ContainerTools::Sum(
                  THREE, [](int v) { return v / 10; }, 100),
              106);
    // Inserted in reverse, yet a std::map walks by ascending key, so "a" comes out first.
    std::map<int, std::string> m{{2, "b"}, {1, "a"}};
    EXPECT_EQ(ContainerTools::ToList(m), (std::vector<std::string>{"a", "b"}));
    // On a map the predicate sees key and value, but only the values are collected.
    auto big = ContainerTools::FindAll(m, [](int k, const std::string&) { return k > 1; });
    EXPECT_EQ(big, (std::vector<std::string>{"b"}));
}

TEST(ContainerToolsQueries, CountAnyAllStopEarly) {
    // Counting the calls makes early stopping visible: Any needs two calls to reach 20, and All
    // gives up on the first element, 10.
    int calls = 0;
    auto isTwenty = [&](int v) {
        ++calls;
        return v == 20;
    };
    EXPECT_TRUE(ContainerTools::Any(THREE, isTwenty));
    EXPECT_EQ(calls, 2);
    calls = 0;
    EXPECT_FALSE(ContainerTools::All(THREE, isTwenty));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ContainerTools::Count(THREE, [](int v) { return v > 10; }), 2);
    // Null behaves as an empty sequence, for which Any is false and All is true.
    const std::vector<int>* none = nullptr;
    EXPECT_FALSE(ContainerTools::Any(none, isTwenty));
    EXPECT_TRUE(ContainerTools::All(none, isTwenty));
}

TEST(ContainerToolsQueries, IndexOfFindContainsFallBack) {
    EXPECT_EQ(ContainerTools::IndexOf(
                  THREE, [](int v) { return v == 30; }, -1),
              2);
    EXPECT_EQ(ContainerTools::IndexOf(
                  THREE, [](int v) { return v == 31; }, -1),
              -1);
    EXPECT_EQ(ContainerTools::Find(
                  THREE, [](int v) { return v > 10; }, 0),
              20);
    EXPECT_EQ(ContainerTools::Find(
                  THREE, [](int v) { return v > 99; }, 0),
              0);
    EXPECT_TRUE(ContainerTools::Contains(THREE, 20));
    EXPECT_FALSE(ContainerTools::Contains(THREE, 21));
    EXPECT_EQ(ContainerTools::Last(THREE, 0), 30);
    EXPECT_EQ(ContainerTools::Last(std::vector<int>{}, -3), -3);
}

TEST(ContainerToolsFindInRange, WalksInTheDirectionTheIndicesGive) {
    std::vector<int> v{1, 2, 3, 4, 5};
    auto even = [](int x) { return x % 2 == 0; };
    // Walking up from index 0 meets 2 first, while walking down from index 4 passes 5 and meets 4.
    EXPECT_EQ(ContainerTools::FindInRange(v, 0, 4, even, -1), 2);
    EXPECT_EQ(ContainerTools::FindInRange(v, 4, 0, even, -1), 4);
    // Both ends are inclusive, so equal indices examine exactly one element: v[2] is 3 and fails,
    // v[3] is 4 and matches.
    EXPECT_EQ(ContainerTools::FindInRange(v, 2, 2, even, -1), -1);
    EXPECT_EQ(ContainerTools::FindInRange(v, 3, 3, even, -1), 4);
    // An upward walk would already match at index 1, so the throw shows that the end index is
    // checked even when the search would never reach it.
    EXPECT_THROW(ContainerTools::FindInRange(v, 0, 5, even, -1), std::out_of_range);
}

TEST(ContainerToolsIsNullOrEmpty, CoversNullEmptyAndFilled) {
    const std::vector<int>* none = nullptr;
    std::shared_ptr<std::vector<int>> shared;
    EXPECT_TRUE(ContainerTools::IsNullOrEmpty(none));
    EXPECT_TRUE(ContainerTools::IsNullOrEmpty(shared));
    EXPECT_TRUE(ContainerTools::IsNullOrEmpty(std::vector<int>{}));
    EXPECT_TRUE(ContainerTools::IsNullOrEmpty(std::map<int, int>{}));
    EXPECT_FALSE(ContainerTools::IsNullOrEmpty(THREE));
    EXPECT_FALSE(ContainerTools::IsNullOrEmpty(std::map<int, int>{{1, 1}}));
    EXPECT_FALSE(ContainerTools::IsNullOrEmpty(std::optional<std::vector<int>>(THREE)));
}

TEST(ContainerToolsMutation, PopRemoveRenameAddNotNull) {
    std::vector<int> v{1, 2, 3, 2};
    EXPECT_EQ(ContainerTools::Pop(v, -1), 2);
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3}));
    // Both 2 and 3 satisfy the predicate, but only the first match is removed.
    ContainerTools::Remove(v, [](int x) { return x >= 2; });
    EXPECT_EQ(v, (std::vector<int>{1, 3}));
    ContainerTools::Remove(v, [](int x) { return x == 9; });
    EXPECT_EQ(v, (std::vector<int>{1, 3}));
    std::vector<int> empty;
    EXPECT_EQ(ContainerTools::Pop(empty, -1), -1);

    std::map<std::string, int> m{{"a", 1}, {"b", 2}};
    // The target key already exists: its value 2 is overwritten by 1 and the old key disappears,
    // leaving one entry.
    ContainerTools::RenameKey(m, "a", "b");
    EXPECT_EQ(m, (std::map<std::string, int>{{"b", 1}}));
    // A missing source key throws and leaves the map as it was.
    EXPECT_THROW(ContainerTools::RenameKey(m, "zz", "a"), std::invalid_argument);
    EXPECT_EQ(m.size(), 1u);

    int x = 5;
    std::vector<int*> ptrs;
    // The argument is handed back either way, but a null is not stored, so the list ends with one
    // pointer.
    EXPECT_EQ(ContainerTools::AddNotNull(ptrs, static_cast<int*>(nullptr)), nullptr);
    EXPECT_EQ(ContainerTools::AddNotNull(ptrs, &x), &x);
    EXPECT_EQ(ptrs, (std::vector<int*>{&x}));
}

TEST(ContainerToolsForEach, PassesIndexWhenAsked) {
    std::vector<std::string> seen;
    ContainerTools::ForEach(
        THREE, [&](int v, int i) { seen.push_back(std::to_string(i) + ":" + std::to_string(v)); });
    EXPECT_EQ(seen, (std::vector<std::string>{"0:10", "1:20", "2:30"}));
    int sum = 0;
    ContainerTools::ForEach(THREE, [&](int v) { sum += v; });
    EXPECT_EQ(sum, 60);
}

}  // namespace
