/*
 * Checks the two handle types that end subscriptions: one that wraps a single action, and a bag
 * that disposes what was added to it. The tests count how often an action has run at each step, so
 * both the moment and the number of runs are pinned. Owners are Lifetime objects: AddTo links a
 * handle to an owner's watch or to a bag, and ending that owner or bag runs the action.
 */
#include "engine/rx/CompositeDisposable.h"
#include "engine/rx/Disposable.h"

#include <gtest/gtest.h>

#include <memory>

using engine::core::Lifetime;
using engine::rx::CompositeDisposable;
using engine::rx::Disposable;

TEST(Disposable, RunsItsActionOnceAcrossCopies) {
    int runs = 0;
    Disposable a([&] { ++runs; });
    Disposable b = a;
    EXPECT_FALSE(b.IsDisposed());
    b.Dispose();
    a.Dispose();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(a.IsDisposed());
    EXPECT_TRUE(Disposable().IsDisposed());
}

TEST(Disposable, DisposingFromInsideItsOwnActionIsHarmless) {
    int runs = 0;
    // The action has to name the handle that will hold it, so an empty handle is made first and
    // then assigned over.
    auto d = std::make_shared<Disposable>();
    *d = Disposable([&runs, d] {
        ++runs;
        d->Dispose();
    });
    d->Dispose();
    EXPECT_EQ(runs, 1);
}

TEST(Disposable, IsDisposedWhenTheWatchedOwnerEnds) {
    int runs = 0;
    auto owner = std::make_unique<Lifetime>();
    Disposable d([&] { ++runs; });
    d.AddTo(owner->Watch());
    EXPECT_EQ(runs, 0);
    owner.reset();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(d.IsDisposed());
}

TEST(Disposable, ADroppedHandleTiedToAnOwnerIsStillDisposedWithIt) {
    int runs = 0;
    Lifetime owner;
    // The temporary handle is gone after this statement, yet the action stays pending until the
    // owner ends.
    Disposable([&] { ++runs; }).AddTo(owner.Watch());
    EXPECT_EQ(runs, 0);
    owner.End();
    EXPECT_EQ(runs, 1);
}

TEST(Disposable, AddToAnEndedOwnerDisposesAtOnce) {
    int runs = 0;
    Lifetime owner;
    owner.End();
    Disposable([&] { ++runs; }).AddTo(owner.Watch());
    EXPECT_EQ(runs, 1);
}

TEST(Disposable, EarlyDisposeWithdrawsTheOwnerCallback) {
    int runs = 0;
    Lifetime owner;
    {
        Disposable d([&] { ++runs; });
        d.AddTo(owner.Watch());
        d.Dispose();
    }
    owner.End();
    EXPECT_EQ(runs, 1);
}

TEST(CompositeDisposable, DisposesMembersInOrderAndLaterAdditionsAtOnce) {
    std::vector<int> order;
    CompositeDisposable bag;
    Disposable([&] { order.push_back(1); }).AddTo(bag);
    Disposable([&] { order.push_back(2); }).AddTo(bag);
    EXPECT_EQ(bag.Count(), 2u);
    bag.Dispose();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    Disposable([&] { order.push_back(3); }).AddTo(bag);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(CompositeDisposable, ClearKeepsTheBagUsableAndDestructorDisposes) {
    int runs = 0;
    {
        CompositeDisposable bag;
        bag.Add(Disposable([&] { ++runs; }));
        // Clear disposes the member but leaves the bag open, so the next one added waits for the
        // bag's destructor.
        bag.Clear();
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(bag.IsDisposed());
        bag.Add(Disposable([&] { ++runs; }));
        EXPECT_EQ(runs, 1);
    }
    EXPECT_EQ(runs, 2);
}

TEST(CompositeDisposable, AMemberThatAddsWhileBeingDisposedIsDisposedToo) {
    int inner = 0;
    CompositeDisposable bag;
    // The inner handle arrives while the bag is already disposing, and must have run by the time
    // Dispose returns.
    bag.Add(Disposable([&] { bag.Add(Disposable([&] { ++inner; })); }));
    bag.Dispose();
    EXPECT_EQ(inner, 1);
}

TEST(CompositeDisposable, ForgetsMembersThatEndedOnTheirOwn) {
    CompositeDisposable bag;
    for (int i = 0; i < 1000; ++i) {
        Disposable d([] {});
        bag.Add(d);
        d.Dispose();
    }
    EXPECT_EQ(bag.Count(), 0u);
}
