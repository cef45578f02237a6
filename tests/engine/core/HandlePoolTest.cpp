/*
 * Checks a pool that owns objects and hands out handles made of an index and a generation. Freed
 * slots are used again, so the generation is what tells a new object from the one an old handle
 * meant. The sample objects count their destructions and can ask the pool about themselves while
 * dying.
 */
#include "engine/core/HandlePool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::core {
namespace {

using NameHandle = Handle<struct NameTag>;

/// Counts its destructions, and what it could see of its own handle while dying.
struct Named {
    Named(std::string name, HandlePool<Named, NameHandle>* pool, int* destroyed)
        : Name(std::move(name)), Pool(pool), Destroyed(destroyed) {}
    ~Named() {
        ++*Destroyed;
        if (Pool)
            SelfFoundWhileDying = Pool->Contains(Self);
    }
    std::string Name;
    HandlePool<Named, NameHandle>* Pool;
    int* Destroyed;
    NameHandle Self;
    // Static, so that the answer can still be read after the object that recorded it is gone.
    static inline bool SelfFoundWhileDying = false;
};

TEST(HandlePoolTest, AFreedSlotIsReusedUnderANewGenerationAndOldHandlesFindNothing) {
    HandlePool<Named, NameHandle> pool;
    int destroyed = 0;
    NameHandle a = pool.Emplace("a", &pool, &destroyed);
    NameHandle b = pool.Emplace("b", nullptr, &destroyed);
    // The object learns its handle afterwards, because the handle exists only once Emplace has
    // returned.
    pool.Find(a)->Self = a;
    EXPECT_FALSE(a.IsNull());
    EXPECT_NE(a.Index, b.Index);
    EXPECT_EQ(pool.Count(), 2u);

    Named* before = pool.Find(b);
    pool.Erase(a);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(Named::SelfFoundWhileDying) << "the handle is stale before the object goes";
    EXPECT_EQ(pool.Find(a), nullptr);
    EXPECT_EQ(pool.Find(b), before) << "others keep their address";

    NameHandle c = pool.Emplace("c", nullptr, &destroyed);
    EXPECT_EQ(c.Index, a.Index);
    EXPECT_NE(c.Generation, a.Generation);
    EXPECT_EQ(pool.Find(a), nullptr);
    EXPECT_EQ(pool.Find(c)->Name, "c");
    EXPECT_EQ(pool.HandleAt(c.Index), c);

    pool.Erase(a);  // stale: nothing happens
    EXPECT_EQ(pool.Count(), 2u);
    EXPECT_EQ(destroyed, 1);

    std::vector<std::string> seen;
    pool.ForEach([&](NameHandle h, Named& n) {
        EXPECT_EQ(pool.Find(h), &n);
        seen.push_back(n.Name);
    });
    // The walk follows the slots, not the order of creation: c came last but sits in the slot a
    // left, ahead of b.
    EXPECT_EQ(seen, (std::vector<std::string>{"c", "b"}));
}

TEST(HandlePoolTest, NullAndForeignHandlesFindNothing) {
    HandlePool<Named, NameHandle> pool;
    int destroyed = 0;
    pool.Emplace("only", nullptr, &destroyed);
    // In turn: the default handle, a zero generation, a generation that was not handed out, and an
    // index past the only object. Erasing through them must be as harmless as looking them up.
    for (NameHandle h : {NameHandle{}, NameHandle{0, 0}, NameHandle{0, 7}, NameHandle{5, 1}}) {
        SCOPED_TRACE(std::to_string(h.Index) + ":" + std::to_string(h.Generation));
        EXPECT_EQ(pool.Find(h), nullptr);
        pool.Erase(h);
    }
    EXPECT_TRUE(NameHandle{}.IsNull());
    EXPECT_FALSE(static_cast<bool>(NameHandle{}));
    EXPECT_EQ(pool.Count(), 1u);
    EXPECT_EQ(destroyed, 0);
}

}  // namespace
}  // namespace engine::core
