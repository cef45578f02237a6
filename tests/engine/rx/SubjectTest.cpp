/*
 * Checks how values travel from a subject or reactive property through stream operators to
 * subscribers. Most tests record deliveries in a list, so order is checked along with content.
 * Much of the weight is on changes made from inside a callback: unsubscribing, subscribing,
 * pushing again, throwing, even destroying the subject. The rest covers completion, operator
 * chains and streams that have no live source.
 */
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using engine::rx::Disposable;
using engine::rx::Observable;
using engine::rx::ReactiveProperty;
using engine::rx::Subject;
using engine::rx::Unit;

TEST(Subject, DeliversToSubscribersInOrderUntilDisposed) {
    Subject<int> s;
    std::vector<std::string> seen;
    auto a = s.Subscribe([&](int v) { seen.push_back("a" + std::to_string(v)); });
    auto b = s.Subscribe([&](int v) { seen.push_back("b" + std::to_string(v)); });
    s.OnNext(1);
    a.Dispose();
    s.OnNext(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_TRUE(s.HasObservers());
    b.Dispose();
    EXPECT_FALSE(s.HasObservers());
}

TEST(Subject, DisposingItsOwnSubscriptionInsideTheCallbackStopsOnlyItself) {
    Subject<int> s;
    std::vector<int> first, second;
    Disposable self;
    self = s.Subscribe([&](int v) {
        first.push_back(v);
        self.Dispose();
    });
    // The returned handle is dropped, yet this observer still receives both values: letting go of
    // a handle does not unsubscribe.
    s.Subscribe([&](int v) { second.push_back(v); });
    s.OnNext(1);
    s.OnNext(2);
    EXPECT_EQ(first, (std::vector<int>{1}));
    EXPECT_EQ(second, (std::vector<int>{1, 2}));
}

TEST(Subject, DisposingALaterSubscriberDuringDeliveryKeepsItFromThatValue) {
    Subject<int> s;
    Disposable later;
    int laterCalls = 0;
    s.Subscribe([&](int) { later.Dispose(); });
    later = s.Subscribe([&](int) { ++laterCalls; });
    s.OnNext(1);
    EXPECT_EQ(laterCalls, 0);
}

TEST(Subject, NestedPushesAreDeliveredDepthFirst) {
    Subject<int> s;
    std::vector<std::string> log;
    // Pushing 2 from inside the delivery of 1 runs a whole inner delivery first, so the second
    // observer sees 2 before 1.
    s.Subscribe([&](int v) {
        log.push_back("a" + std::to_string(v));
        if (v == 1)
            s.OnNext(2);
    });
    s.Subscribe([&](int v) { log.push_back("b" + std::to_string(v)); });
    s.OnNext(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
}

TEST(Subject, ASubscriberAddedDuringDeliveryWaitsForTheNextValue) {
    Subject<int> s;
    std::vector<int> late;
    bool added = false;
    // The flag limits this to one extra subscriber, since the outer observer runs again for the
    // value 2.
    s.Subscribe([&](int) {
        if (!added) {
            added = true;
            s.Subscribe([&](int v) { late.push_back(v); });
        }
    });
    s.OnNext(1);
    s.OnNext(2);
    EXPECT_EQ(late, (std::vector<int>{2}));
}

TEST(Subject, AThrowingObserverLeavesTheSubjectUsable) {
    Subject<int> s;
    Disposable other;
    std::vector<int> seen;
    // Value 1 removes the other observer and then throws out of OnNext. Value 2 therefore reaches
    // this observer alone, with no 102 recorded, and 3 arrives without a 203 because the late one
    // has already left.
    s.Subscribe([&](int v) {
        if (v == 1) {
            other.Dispose();
            throw std::runtime_error("handler failed");
        }
        seen.push_back(v);
    });
    other = s.Subscribe([&](int v) { seen.push_back(100 + v); });
    EXPECT_THROW(s.OnNext(1), std::runtime_error);
    s.OnNext(2);
    auto late = s.Subscribe([&](int v) { seen.push_back(200 + v); });
    late.Dispose();  // removed at once: nothing is being delivered any more
    s.OnNext(3);
    EXPECT_EQ(seen, (std::vector<int>{2, 3}));
}

TEST(Subject, AnObserverMayDestroyTheSubjectThatCallsIt) {
    auto s = std::make_unique<Subject<int>>();
    int calls = 0;
    s->Subscribe([&](int) {
        ++calls;
        s.reset();
    });
    // Still called for the value in flight, though the first observer has by then destroyed the
    // subject; hence two calls.
    s->Subscribe([&](int) { ++calls; });
    s->OnNext(1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(s, nullptr);
}

TEST(Subject, CompletionEndsObserversAndCompletesLateSubscribers) {
    Subject<int> s;
    int completed = 0, values = 0;
    s.Subscribe([&](int) { ++values; }, [&] { ++completed; });
    s.OnCompleted();
    s.OnCompleted();
    s.OnNext(5);
    EXPECT_EQ(values, 0);
    EXPECT_EQ(completed, 1);
    // Subscribing after completion calls the completion handler during Subscribe itself and
    // delivers no value.
    s.AsObservable().Subscribe([&](int) { ++values; }, [&] { ++completed; });
    EXPECT_EQ(completed, 2);
}

TEST(Subject, AStreamOfADestroyedSubjectIsSilent) {
    Observable<int> stream;
    {
        Subject<int> s;
        stream = s.AsObservable();
    }
    int calls = 0;
    auto d = stream.Subscribe([&] { ++calls; });
    EXPECT_TRUE(d.IsDisposed());
    EXPECT_EQ(calls, 0);
}

TEST(Observable, OperatorsCompose) {
    Subject<int> s;
    std::vector<std::string> out;
    // The even inputs become "20", "40", "60" and so on. Skip drops "20", Take passes the next two
    // and then completes, which also detaches the chain from the subject while the loop is still
    // pushing.
    s.AsObservable()
        .Where([](const int& v) { return v % 2 == 0; })
        .Select([](const int& v) { return std::to_string(v * 10); })
        .Skip(1)
        .Take(2)
        .Subscribe([&](const std::string& v) { out.push_back(v); }, [&] { out.push_back("done"); });
    for (int i = 1; i <= 10; ++i)
        s.OnNext(i);
    EXPECT_EQ(out, (std::vector<std::string>{"40", "60", "done"}));
    EXPECT_FALSE(s.HasObservers());
}

TEST(Observable, DistinctUntilChangedDropsRepeats) {
    Subject<int> s;
    std::vector<int> out;
    // Each value is compared with the one just before it, not with all seen so far, so the 1 after
    // the 2s passes again.
    s.AsObservable().DistinctUntilChanged().Subscribe([&](int v) { out.push_back(v); });
    for (int v : {1, 1, 2, 2, 1, 3, 3})
        s.OnNext(v);
    EXPECT_EQ(out, (std::vector<int>{1, 2, 1, 3}));
}

TEST(Observable, TakeEndsASourceThatEmitsWhileBeingSubscribed) {
    ReactiveProperty<int> p(7);
    std::vector<int> out;
    int completed = 0;
    // The property emits 7 inside Subscribe, before the handle has been returned, so First has to
    // finish the stream at that point; otherwise the later 8 would get through.
    auto d =
        p.AsObservable().First().Subscribe([&](int v) { out.push_back(v); }, [&] { ++completed; });
    p.SetValue(8);
    EXPECT_EQ(out, (std::vector<int>{7}));
    EXPECT_EQ(completed, 1);
}

TEST(Observable, ADefaultStreamNeverEmits) {
    Observable<Unit> never;
    int calls = 0;
    auto d = never.Subscribe([&] { ++calls; }, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(ReactiveProperty, EmitsCurrentValueThenChangesOnly) {
    ReactiveProperty<bool> on(true);
    std::vector<bool> seen;
    // Subscribing gives true at once, and setting true again is silent. The first false emits, the
    // second does not, and ForceNotify repeats false without a change. The last SetValue comes
    // after disposal, so it is stored but not seen.
    auto d = on.Subscribe([&](bool v) { seen.push_back(v); });
    on.SetValue(true);
    on.SetValue(false);
    on.SetValue(false);
    on.ForceNotify();
    d.Dispose();
    on.SetValue(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(on.Value());
}
