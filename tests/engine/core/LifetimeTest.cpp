/*
 * Checks how an object's end is announced to those that watch it, and how references use this to
 * read empty afterwards. A lifetime ends by an explicit call or by destruction, whichever comes
 * first, and watches and references stay usable after that.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Lifetime.h"

using namespace engine::core;

TEST(Lifetime, WatchExpiresOnEndAndOnDestructionAndRunsCallbacksOnce) {
    LifetimeWatch watch;
    // A watch that was never attached to a lifetime counts as expired.
    EXPECT_TRUE(watch.Expired());
    int ended = 0, cancelled = 0;
    {
        std::optional<Lifetime> owner(std::in_place);
        watch = owner->Watch();
        EXPECT_FALSE(watch.Expired());
        watch.OnEnd([&] { ++ended; });
        auto id = watch.OnEnd([&] { ++cancelled; });
        watch.CancelOnEnd(id);
        owner->End();
        EXPECT_TRUE(watch.Expired());
        owner->End();  // idempotent
        EXPECT_EQ(ended, 1);
        // A callback registered after the end runs at once.
        EXPECT_EQ(watch.OnEnd([&] { ++ended; }), 0u);
        EXPECT_EQ(ended, 2);
    }
    EXPECT_EQ(cancelled, 0);
    Lifetime second;
    LifetimeWatch w2 = second.Watch();
    {
        // Moving hands the watchers on: w2 stays alive with the new owner and expires when that
        // one is destroyed.
        Lifetime moved = std::move(second);
        EXPECT_FALSE(w2.Expired());
    }
    EXPECT_TRUE(w2.Expired());
}

#include "engine/core/Ref.h"

namespace {
struct Base {
    virtual ~Base() = default;
    Lifetime life;
};
struct Derived : Base {
    int value = 7;
};
}  // namespace

TEST(Ref, ReadsEmptyOnceTheObjectEndsAndConvertsBetweenTypes) {
    Ref<Base> base;
    Ref<Derived> derived;
    {
        Derived d;
        derived = Ref<Derived>(&d, d.life.Watch());
        // A reference to a derived type converts to its base by itself; the way back needs As.
        base = derived;
        EXPECT_EQ(base.As<Derived>()->value, 7);
        EXPECT_TRUE(base == derived.As<Base>());
        d.life.End();
        EXPECT_FALSE(base);
        EXPECT_EQ(derived.Get(), nullptr);
    }
    EXPECT_TRUE(base.Expired());
    EXPECT_TRUE(Ref<Base>(nullptr) == nullptr);
}
