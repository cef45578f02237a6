/*
 * Tests small device-side services without real waiting or outside effects: version parsing, first
 * start, app version, mail links, local time, countdown and delayed actions. Stored values go to
 * in-memory preferences, links to a recording opener, and the first-start date comes from a clock
 * the test sets. Timers run on a scheduler that is ticked by hand with frames built by a local
 * helper, so their seconds pass at once. One test reads the system clock and therefore checks
 * bounds instead of exact values.
 */
#include <gtest/gtest.h>

#include "engine/rx/MainThreadScheduler.h"
#include "tests/utils/services/ServicesFixtures.h"
#include "utils/prefs/InMemoryPrefsManager.h"
#include "utils/services/AppVersionService.h"
#include "utils/services/DateTimeService.h"
#include "utils/services/FirstStartService.h"
#include "utils/services/IntervalTimeManager.h"
#include "utils/services/MailService.h"
#include "utils/services/ScheduledExecutorService.h"
#include "utils/services/Version.h"

using namespace utils::services;
using namespace utils::services::Impl;
using ballast::testing::FakeDateTime;

namespace {

TEST(Version, ParsesPiecesAndIgnoresExtras) {
    struct Case {
        const char* text;
        Version expected;
    };
    // Missing pieces become 0, and anything after the third is dropped unread, which is why
    // 1.2.3.x passes although x is no number.
    for (Case c : {Case{"1.2", {1, 2, 0}}, Case{"1.2.3.4", {1, 2, 3}}, Case{"7", {7, 0, 0}},
                   Case{"0.10.200", {0, 10, 200}}, Case{"1.2.3.x", {1, 2, 3}}}) {
        EXPECT_EQ(Version::FromString(c.text), c.expected) << c.text;
    }
    EXPECT_EQ((Version{1, 2, 0}).ToString(), "1.2.0");
}

TEST(Version, NonNumericPiecesRaiseTheFormatError) {
    // Covers empty pieces at the start, middle and end, letters after digits, a leading space and
    // a number too large for 32 bits. All must give the same message with the original text in it.
    for (const char* text : {"1.x.3", "", "1..2", "1.2.", "a", "1.2b", "99999999999.1", " 1.2"}) {
        try {
            Version::FromString(text);
            // Reached when nothing was thrown. ADD_FAILURE does not leave the test, so the
            // remaining texts are still tried.
            ADD_FAILURE() << "accepted \"" << text << "\"";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), std::string("version ") + text + " has wrong format");
        }
    }
}

TEST(Version, OrdersByMajorThenMinorThenPatch) {
    const Version a{1, 2, 0}, b{1, 2, 5}, c{2, 0, 0}, a2{1, 2, 0};
    EXPECT_FALSE(a.IsGreaterThan(b));
    EXPECT_FALSE(a.IsEqual(b));
    EXPECT_TRUE(a.IsLessThan(b));
    EXPECT_EQ(a.CompareTo(b), -1);
    EXPECT_EQ(c.CompareTo(b), 1);
    EXPECT_EQ(a.CompareTo(a2), 0);
    EXPECT_TRUE(a.IsGreaterThanOrEqual(a2));
    EXPECT_TRUE(c.IsGreaterThan(b));
    EXPECT_FALSE(b.IsGreaterThanOrEqual(c));
    // Pieces compare as numbers: 10 is above 9 whatever the patch says. Compared as text, 1.10.0
    // would come before 1.9.99.
    EXPECT_TRUE((Version{1, 10, 0}).IsGreaterThan(Version{1, 9, 99}));
}

TEST(FirstStartService, FirstCallStoresTrueAndTimeSecondStoresFalseAndKeepsTime) {
    utils::prefs::InMemoryPrefsManager prefs;
    FakeDateTime clock;
    clock.Time = std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} + std::chrono::hours(5) +
                 std::chrono::minutes(6) + std::chrono::seconds(7);
    FirstStartService service(prefs, clock);
    // Before the first save there is no stored time, and the answer is empty rather than an error.
    EXPECT_FALSE(service.GetFirstStartTimeUtc());

    int actions = 0;
    service.SaveFirstStart([&] { ++actions; });
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(prefs.GetValue<bool>("Game.FirstStart"));
    EXPECT_EQ(prefs.GetValue<std::string>("Game.FirstStartTime"), "03/04/2026 05:06:07");

    clock.Time += std::chrono::hours(30);
    // A second service on the same preferences stands for the next launch, 30 hours later. It must
    // recognise the earlier start from the stored keys alone.
    FirstStartService later(prefs, clock);
    later.SaveFirstStart([&] { ++actions; });
    // The action belongs to the first start and is not run again, while the flag turns to false
    // and the time stays as it was.
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(prefs.GetValue<bool>("Game.FirstStart"));
    EXPECT_EQ(prefs.GetValue<std::string>("Game.FirstStartTime"), "03/04/2026 05:06:07");
    auto first = later.GetFirstStartTimeUtc();
    ASSERT_TRUE(first);
    // Taking the 30 hours off again gives the first moment, so the text was parsed back without
    // losing seconds.
    EXPECT_EQ(*first, clock.Time - std::chrono::hours(30));

    // Remembered: a later change of the stored text is not read again.
    prefs.SetValue<std::string>("Game.FirstStartTime", "01/01/2000 00:00:00");
    EXPECT_EQ(later.GetFirstStartTimeUtc(), first);
    service.SaveFirstStart(nullptr);  // an empty action is allowed
}

TEST(FirstStartService, MalformedStoredTimeIsAnErrorThatNamesKeyAndText) {
    utils::prefs::InMemoryPrefsManager prefs;
    FakeDateTime clock;
    // Year-first order instead of the stored month/day/year form.
    prefs.SetValue<std::string>("Game.FirstStartTime", "2026-03-04 05:06:07");
    FirstStartService service(prefs, clock);
    try {
        service.GetFirstStartTimeUtc();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Game.FirstStartTime"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("2026-03-04 05:06:07"), std::string::npos);
    }
    // Reading must not repair or overwrite the malformed text.
    EXPECT_EQ(prefs.GetValue<std::string>("Game.FirstStartTime"), "2026-03-04 05:06:07");
    // In turn: month 13, 30 February, hour 24, a trailing space, and a date without padding or
    // time. The format is matched in full and the date must exist in the calendar.
    for (const char* bad : {"13/01/2026 00:00:00", "02/30/2026 00:00:00", "01/01/2026 24:00:00",
                            "01/01/2026 00:00:00 ", "1/1/2026"})
        EXPECT_FALSE(FirstStartService::ParseUtc(bad)) << bad;
    // 2024 is a leap year, so 29 February is valid, here with the last second of the day.
    EXPECT_TRUE(FirstStartService::ParseUtc("02/29/2024 23:59:59"));
}

TEST(AppVersionService, InitialiseStoresTheVersionAndGetVersionParsesIt) {
    utils::prefs::InMemoryPrefsManager prefs;
    AppVersionService service(prefs, "2.5");
    // Constructing the service stores nothing; the write happens in Initialize.
    EXPECT_FALSE(prefs.HasKey("AppVersion"));
    service.Initialize();
    // The text is stored as given, while GetVersion fills in the missing patch and yields 2.5.0.
    EXPECT_EQ(prefs.GetValue<std::string>("AppVersion"), "2.5");
    EXPECT_EQ(service.GetVersion(), (Version{2, 5, 0}));

    AppVersionService built(prefs);
    EXPECT_NO_THROW(built.GetVersion());
    // ToString writes three pieces, so this holds only while APPLICATION_VERSION has exactly
    // three. A constant of 1.2 would come back as 1.2.0 and fail.
    EXPECT_EQ(built.GetVersion().ToString(), std::string(AppVersionService::APPLICATION_VERSION));
    AppVersionService broken(prefs, "v1");
    // The constructor takes any text; a bad one is not noticed until it is parsed.
    EXPECT_THROW(broken.GetVersion(), std::invalid_argument);
}

TEST(MailService, EscapesEveryPartWithSpacesAsPercentTwenty) {
    ballast::testing::RecordingUrlOpener opener;
    MailService service(opener);
    // The parts contain characters that would otherwise split the link: an unescaped & would begin
    // a new field, and a plus sign could be read as a space.
    service.Open({"team@example.org", "Hello world", "Line 1\nA+B & C=D?"});
    ASSERT_EQ(opener.Opened.size(), 1u);
    EXPECT_EQ(opener.Opened[0],
              "mailto:team%40example.org?subject=Hello%20world"
              "&body=Line%201%0AA%2BB%20%26%20C%3DD%3F");
    EXPECT_EQ(MailService::Escape("a-b_c.d*e"), "a-b_c.d*e");
    // Escaping works on bytes, so the two UTF-8 bytes of this one letter become two escapes.
    EXPECT_EQ(MailService::Escape("\xC3\xA9"), "%C3%A9");
}

TEST(DateTimeService, LocalTimeIsTheSameInstantWithAPlausibleOffset) {
    DateTimeService service;
    const auto before = std::chrono::system_clock::now();
    const auto utc = service.UtcNow();
    const auto local = service.Now();
    const auto after = std::chrono::system_clock::now();
    // The two readings are enclosed by system clock readings, so the check needs no tolerance for
    // a slow machine.
    EXPECT_LE(before, utc);
    EXPECT_LE(local.Utc, after);
    // No time zone in use is further than 14 hours from UTC.
    EXPECT_LE(std::chrono::abs(local.Offset), std::chrono::hours(14));
    EXPECT_EQ(local.LocalClock() - local.Utc, local.Offset);
}

// Builds frame n as if each frame so far had lasted dt, so a test should keep dt the same while it
// counts n up. Frame(4, 0.5, 0) has an unscaled time of 2 seconds, but zero scaled time and zero
// scaled delta.
engine::time::FrameTime Frame(std::int64_t n, float dt, float scale = 1.0f) {
    engine::time::FrameTime f;
    f.UnscaledDeltaTime = dt;
    f.DeltaTime = dt * scale;
    f.TimeScale = scale;
    f.FrameCount = n;
    f.UnscaledTime = static_cast<double>(n) * dt;
    f.Time = f.UnscaledTime * scale;
    return f;
}

TEST(IntervalTimeManager, CountsDownOncePerRealSecondThenElapses) {
    struct Case {
        double interval;
        std::vector<double> remains;
        int elapsedAtSecond;
    };
    // A fraction is carried down unrounded: 2.5 gives 2.5, 1.5, 0.5 and -0.5, then elapses in
    // second 4 like the interval of 3. An interval of 0 still reports its 0 and elapses in second
    // 1, not at once.
    for (const Case& c :
         {Case{3.0, {3, 2, 1, 0}, 4}, Case{2.5, {2.5, 1.5, 0.5, -0.5}, 4}, Case{0.0, {0}, 1}}) {
        engine::rx::MainThreadScheduler scheduler;
        IntervalTimeManager timer(scheduler);
        std::vector<double> remains;
        std::vector<int> elapsedAt;
        int second = 0;
        // Subscribed before StartTimer, since the full interval is itself the first value
        // expected. The returned handles are kept for as long as the events are wanted.
        auto s1 = timer.RemainTimeUpdated().Subscribe(
            [&](const TimeSpan& t) { remains.push_back(t.count()); });
        auto s2 = timer.Elapsed().Subscribe([&] { elapsedAt.push_back(second); });
        timer.StartTimer(TimeSpan(c.interval));
        // Half-second frames, paused game time: the countdown runs on real time.
        for (int frame = 1; frame <= 16; ++frame) {
            // Integer division maps frames 8 and 9 to second 4. The 16 frames cover 8 seconds,
            // long enough to catch an Elapsed that fires twice.
            second = frame / 2;
            scheduler.Tick(Frame(frame, 0.5f, 0.0f));
        }
        EXPECT_EQ(remains, c.remains) << c.interval;
        EXPECT_EQ(elapsedAt, std::vector<int>{c.elapsedAtSecond}) << c.interval;
    }
}

TEST(IntervalTimeManager, StartingAgainCancelsTheRunningCountdown) {
    engine::rx::MainThreadScheduler scheduler;
    IntervalTimeManager timer(scheduler);
    std::vector<double> remains;
    int elapsed = 0;
    auto s1 = timer.RemainTimeUpdated().Subscribe(
        [&](const TimeSpan& t) { remains.push_back(t.count()); });
    auto s2 = timer.Elapsed().Subscribe([&] { ++elapsed; });
    timer.StartTimer(TimeSpan(5));
    scheduler.Tick(Frame(1, 1.0f));
    timer.StartTimer(TimeSpan(1));
    for (int f = 2; f < 10; ++f)
        scheduler.Tick(Frame(f, 1.0f));
    // The first countdown gives 5 and 4, then the new one gives 1 and 0. A surviving old countdown
    // would add a 3, and over these frames it would also raise the elapsed count above 1.
    EXPECT_EQ(remains, (std::vector<double>{5, 4, 1, 0}));
    EXPECT_EQ(elapsed, 1);
}

TEST(ScheduledExecutorService, RunsAfterTheDelayAndDisposeCancelsPending) {
    engine::rx::MainThreadScheduler scheduler;
    std::vector<std::string> ran;
    {
        ScheduledExecutorService service(scheduler);
        service.Schedule([&] { ran.push_back("late"); }, 1.0f);
        service.Schedule([&] { ran.push_back("early"); }, 0.25f);
        service.Schedule([&] { ran.push_back("never"); }, 5.0f);
        EXPECT_EQ(service.PendingCount(), 3u);
        // After 0.2 seconds none of the delays has passed; after 0.4 the one of 0.25 has. Frame 6
        // brings the total to 1.2, clearly past 1.0, so the check does not hang on rounding.
        scheduler.Tick(Frame(1, 0.2f));
        EXPECT_TRUE(ran.empty());
        scheduler.Tick(Frame(2, 0.2f));
        EXPECT_EQ(ran, std::vector<std::string>{"early"});
        for (int f = 3; f <= 6; ++f)
            scheduler.Tick(Frame(f, 0.2f));
        EXPECT_EQ(ran, (std::vector<std::string>{"early", "late"}));
        EXPECT_EQ(service.PendingCount(), 1u);
        service.Dispose();
        EXPECT_EQ(service.PendingCount(), 0u);
        // Scheduling after Dispose is accepted without an error, but the action must not run, even
        // with a delay of 0.
        service.Schedule([&] { ran.push_back("after dispose"); }, 0.0f);
    }
    // Frame 40 is 8 seconds in, well past the 5 seconds of the cancelled action.
    for (int f = 7; f <= 40; ++f)
        scheduler.Tick(Frame(f, 0.2f));
    EXPECT_EQ(ran, (std::vector<std::string>{"early", "late"}));
    EXPECT_EQ(scheduler.ActiveCount(), 0u);

    // This variant ignores the delay and runs the action inside Schedule, without a scheduler.
    ScheduledExecutorServiceEmpty empty;
    empty.Schedule([&] { ran.push_back("now"); }, 100.0f);
    EXPECT_EQ(ran.back(), "now");
}

TEST(ScheduledExecutorService, DestroyingTheServiceCancelsItsActions) {
    engine::rx::MainThreadScheduler scheduler;
    int ran = 0;
    {
        ScheduledExecutorService service(scheduler);
        // The action captures a local by reference, so one left in the scheduler after its owner
        // has gone could reach dead data. The destructor has to cancel it without an explicit
        // Dispose.
        service.Schedule([&] { ++ran; }, 0.1f);
    }
    // Five frames of 0.1 seconds pass the delay of 0.1 several times over.
    for (int f = 1; f <= 5; ++f)
        scheduler.Tick(Frame(f, 0.1f));
    EXPECT_EQ(ran, 0);
}

}  // namespace
