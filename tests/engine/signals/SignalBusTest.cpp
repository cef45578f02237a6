/*
 * Exercises a typed publish/subscribe bus whose channels are keyed by signal type plus an optional
 * enum id. A channel has to be declared before it is fired, subscribed to or streamed, and the
 * handle from DeclareSignal withdraws it again. Fire is synchronous, so the tests let handlers
 * write to local variables and read them right after it returns. The later tests change the bus
 * while it is delivering: nested fires, unsubscribing, and withdrawing the declaration being
 * fired.
 */
#include "engine/signals/SignalBus.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using engine::rx::Disposable;
using engine::signals::SignalBus;

namespace test_signals {
struct SignalHp {
    int Hp = 0;
};
struct SignalPing {};
enum class Layer { Local = 0, Project = 1 };
}  // namespace test_signals

using namespace test_signals;

namespace {
// Turns the error into its text so that a table of cases can compare messages. Exceptions that
// don't derive from std::logic_error pass through and fail the test.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "";
}
}  // namespace

TEST(SignalBus, EverySubscriberHasRunWhenFireReturns) {
    SignalBus bus;
    bus.DeclareSignal<SignalHp>();
    std::vector<int> seen;
    bus.Subscribe<SignalHp>([&](const SignalHp& s) { seen.push_back(s.Hp); });
    bus.Subscribe<SignalHp>([&](const SignalHp& s) { seen.push_back(s.Hp * 10); });
    bus.Fire(SignalHp{3});
    // The order is part of the check: handlers run in the order they subscribed, giving 3 and then
    // 3 * 10.
    EXPECT_EQ(seen, (std::vector<int>{3, 30}));
}

TEST(SignalBus, FiringADeclaredSignalWithoutSubscribersIsAccepted) {
    SignalBus bus;
    bus.DeclareSignal<SignalPing>();
    EXPECT_NO_THROW(bus.Fire(SignalPing{}));
}

TEST(SignalBus, UndeclaredSignalsAreErrorsThatNameThem) {
    SignalBus bus;
    bus.DeclareSignal<SignalPing>(Layer::Local);
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string expected;
    };
    // SignalHp has no declaration at all, while SignalPing has one under Layer::Local only. The
    // last two cases show that a declaration with one id covers neither another id nor the channel
    // without an id. An id appears in the message as its underlying number, so Layer::Project
    // reads "id 1".
    std::vector<Case> cases = {
        {"fire", [&] { bus.Fire(SignalHp{1}); },
         "[SignalBus] Signal is not declared: test_signals::SignalHp"},
        {"subscribe", [&] { bus.Subscribe<SignalHp>([] {}); },
         "[SignalBus] Signal is not declared: test_signals::SignalHp"},
        {"stream", [&] { bus.GetStream<SignalHp>(); },
         "[SignalBus] Signal is not declared: test_signals::SignalHp"},
        {"declared with another id", [&] { bus.Fire(SignalPing{}, Layer::Project); },
         "[SignalBus] Signal is not declared: test_signals::SignalPing (id 1)"},
        {"declared only with an id", [&] { bus.Fire(SignalPing{}); },
         "[SignalBus] Signal is not declared: test_signals::SignalPing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.call), c.expected) << c.what;
}

TEST(SignalBus, IdentifiersSeparateChannels) {
    SignalBus bus;
    bus.DeclareSignal<SignalPing>(Layer::Local);
    bus.DeclareSignal<SignalPing>(Layer::Project);
    int local = 0, project = 0;
    bus.Subscribe<SignalPing>(Layer::Local, [&] { ++local; });
    bus.GetStream<SignalPing>(Layer::Project).Subscribe([&] { ++project; });
    bus.Fire(SignalPing{}, Layer::Project);
    bus.Fire(SignalPing{}, Layer::Project);
    bus.Fire(SignalPing{}, Layer::Local);
    EXPECT_EQ(local, 1);
    EXPECT_EQ(project, 2);
    EXPECT_TRUE(bus.IsDeclared<SignalPing>(Layer::Local));
    EXPECT_FALSE(bus.IsDeclared<SignalPing>());
}

TEST(SignalBus, NestedFiresRunDepthFirstInsideTheOuterFire) {
    SignalBus bus;
    bus.DeclareSignal<SignalHp>();
    bus.DeclareSignal<SignalPing>();
    std::vector<std::string> log;
    bus.Subscribe<SignalPing>([&] {
        log.push_back("ping");
        bus.Fire(SignalHp{2});
    });
    // Only Hp 1 fires the ping, which ends the recursion: hp1 fires ping, ping fires Hp 2, and
    // both Hp handlers finish with 2 before the outer fire reaches its second handler with 1.
    bus.Subscribe<SignalHp>([&](const SignalHp& s) {
        log.push_back("hp" + std::to_string(s.Hp));
        if (s.Hp == 1)
            bus.Fire(SignalPing{});
    });
    bus.Subscribe<SignalHp>(
        [&](const SignalHp& s) { log.push_back("hp-late" + std::to_string(s.Hp)); });
    bus.Fire(SignalHp{1});
    log.push_back("returned");
    EXPECT_EQ(log,
              (std::vector<std::string>{"hp1", "ping", "hp2", "hp-late2", "hp-late1", "returned"}));
}

TEST(SignalBus, UnsubscribingInsideAHandlerIsSafe) {
    SignalBus bus;
    bus.DeclareSignal<SignalPing>();
    int selfCalls = 0, otherCalls = 0;
    // Both handles exist before the first handler is made, because it captures them by reference
    // and is assigned to one of them. In the first fire it disposes the other subscription before
    // that one's turn, so otherCalls stays 0.
    Disposable self, other;
    self = bus.Subscribe<SignalPing>([&] {
        ++selfCalls;
        self.Dispose();
        other.Dispose();
    });
    other = bus.Subscribe<SignalPing>([&] { ++otherCalls; });
    bus.Fire(SignalPing{});
    bus.Fire(SignalPing{});
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 0);
}

TEST(SignalBus, WithdrawnDeclarationsCompleteStreamsAndMayBeDeclaredAgain) {
    SignalBus bus;
    Disposable declaration = bus.DeclareSignal<SignalPing>(Layer::Local);
    int calls = 0, completed = 0;
    bus.GetStream<SignalPing>(Layer::Local).Subscribe([&] { ++calls; }, [&] { ++completed; });
    // A channel can have one live declaration at a time; a second is refused until the first is
    // withdrawn.
    EXPECT_THROW(bus.DeclareSignal<SignalPing>(Layer::Local), std::logic_error);
    declaration.Dispose();
    EXPECT_EQ(completed, 1);
    EXPECT_THROW(bus.Fire(SignalPing{}, Layer::Local), std::logic_error);

    Disposable again = bus.DeclareSignal<SignalPing>(Layer::Local);
    declaration.Dispose();  // the old handle must not withdraw the new declaration
    bus.Fire(SignalPing{}, Layer::Local);
    EXPECT_EQ(calls, 0);  // the old subscriber ended with the old declaration
    EXPECT_TRUE(bus.IsDeclared<SignalPing>(Layer::Local));
}

TEST(SignalBus, AHandlerMayWithdrawTheDeclarationItIsCalledFrom) {
    SignalBus bus;
    Disposable declaration = bus.DeclareSignal<SignalHp>();
    std::vector<int> seen;
    // Withdrawing during delivery takes effect at once: the second handler is skipped, so 101 is
    // never recorded.
    bus.Subscribe<SignalHp>([&](const SignalHp& s) {
        seen.push_back(s.Hp);
        declaration.Dispose();
    });
    bus.Subscribe<SignalHp>([&](const SignalHp& s) { seen.push_back(s.Hp + 100); });
    bus.Fire(SignalHp{1});
    EXPECT_EQ(seen, (std::vector<int>{1}));
    EXPECT_FALSE(bus.IsDeclared<SignalHp>());
}

TEST(SignalBus, DeclarationHandlesOutliveTheBusHarmlessly) {
    Disposable declaration;
    {
        // The inner scope destroys the bus first, leaving a handle whose Dispose must cope with
        // its bus being gone.
        SignalBus bus;
        declaration = bus.DeclareSignal<SignalPing>();
    }
    EXPECT_NO_THROW(declaration.Dispose());
}
