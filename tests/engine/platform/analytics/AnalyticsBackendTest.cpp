/*
 * Checks the analytics stack end to end: events become JSON lines in a local file, an optional
 * uploader queues them on disk, and batches go by HTTP to a real server on this machine.
 * AnalyticsTest gives a test its own temporary folder. UploaderTest adds the server, the client
 * and an Endpoint that can be told to fail. Upload tests pass the time in by hand through Frame,
 * so retry pauses cost no real waiting. Outcomes are read back from three places: the files, the
 * captured log and what the endpoint recorded.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/analytics/AnalyticsBackend.h"
#include "engine/platform/analytics/AnalyticsUploader.h"
#include "engine/platform/analytics/ApiKey.h"
#include "engine/platform/analytics/LocalAnalytics.h"
#include "engine/platform/http/HttpPolling.h"
#include "engine/rx/MainThreadScheduler.h"
#include "tests/support/LocalHttpServer.h"

using namespace engine::platform::analytics;
using ballast::testing::LocalHttpServer;
using engine::core::LogCapture;
using engine::core::LogLevel;
using engine::platform::http::HttpClient;

namespace {

// Parses one JSON value per non-empty line. A file that cannot be opened gives an empty vector, so
// an empty result also covers an absent file. A damaged line makes parse throw and fails the
// calling test.
std::vector<nlohmann::json> ReadLines(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            out.push_back(nlohmann::json::parse(line));
    return out;
}

// The process id and test name in the folder name keep tests apart when several processes run at
// once. The folder is only named here, not created, so a test that writes a file directly must
// create its directories first.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("ballast_analytics_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id and test name may have left behind.
        // Removing a path that does not exist is not an error.
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

TEST_F(AnalyticsTest, BothPlatformsAppendOneJsonLineEach) {
    // The third argument replaces the clock and counts milliseconds since the Unix epoch.
    // 1'767'225'600 seconds is midnight UTC on 1 January 2026, and the remaining 123 must show up
    // as ".123" in the time text. The null second argument means there is no uploader.
    AnalyticsBackend backend(Path("data/analytics.jsonl"), nullptr,
                             [] { return std::int64_t{1'767'225'600'123}; });
    backend.EventAnalytics().Initialize("", true);
    backend.ProductAnalytics().Initialize();
    backend.EventAnalytics().LogEvent("game_launched");
    backend.ProductAnalytics().AddProgressionEvent(ProgressionStatus::Complete, "level_start");
    backend.ProductAnalytics().AddProgressionEvent(ProgressionStatus::Fail, "level_failed");

    auto lines = ReadLines(Path("data/analytics.jsonl"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["platform"], "event");
    EXPECT_EQ(lines[0]["event"], "game_launched");
    EXPECT_TRUE(lines[0]["status"].is_null());
    EXPECT_EQ(lines[0]["time"], "2026-01-01T00:00:00.123Z");
    EXPECT_EQ(lines[1]["platform"], "product");
    EXPECT_EQ(lines[1]["event"], "level_start");
    EXPECT_EQ(lines[1]["status"], "Complete");
    EXPECT_EQ(lines[2]["status"], "Fail");
    std::set<std::string> ids;
    for (auto& l : lines)
        ids.insert(l["id"].get<std::string>());
    // A set drops duplicates, so three entries for three lines proves the ids differ, even though
    // the fixed clock gives these events the same time.
    EXPECT_EQ(ids.size(), 3u);

    // A second run appends, with ids that do not repeat the first run's.
    AnalyticsBackend again(Path("data/analytics.jsonl"));
    again.EventAnalytics().LogEvent("level_start");
    lines = ReadLines(Path("data/analytics.jsonl"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(ids.count(lines[3]["id"].get<std::string>()), 0u);
}

TEST_F(AnalyticsTest, AnUnwritableFileIsReportedOnceAndTheGameGoesOn) {
    std::filesystem::create_directories(dir);
    // A regular file takes the place of the parent folder, so the log path below it can be neither
    // created nor opened. Logging twice then shows that the error is reported for the first
    // failure and not repeated.
    std::ofstream(Path("blocker")) << "a file where a folder should be";
    LogCapture log;
    AnalyticsBackend backend(Path("blocker/analytics.jsonl"));
    EXPECT_NO_THROW(backend.EventAnalytics().LogEvent("a"));
    EXPECT_NO_THROW(backend.EventAnalytics().LogEvent("b"));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(AnalyticsTest, SocialNetworkInitialisationOnlyLogs) {
    LogCapture log;
    SocialNetworkBackend social;
    social.Initialize();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[SocialNetwork]"));
}

TEST_F(AnalyticsTest, ApiKeyComesFromTheEnvironmentFirstThenTheFileAndNeverPrints) {
    std::filesystem::create_directories(dir);
    // The spaces and the newline around the key must be trimmed on loading. The temporary stream
    // closes at the end of the statement, so the text is on disk before Load reads it.
    std::ofstream(Path("key.txt")) << "  file-secret\n";
    auto none = [](const char*) -> const char* { return nullptr; };
    auto set = [](const char* name) -> const char* {
        return std::string(name) == "BALLAST_ANALYTICS_KEY" ? "env-secret" : nullptr;
    };
    EXPECT_EQ(ApiKey::Load(Path("key.txt"), none).Reveal(), "file-secret");
    EXPECT_EQ(ApiKey::Load(Path("key.txt"), set).Reveal(), "env-secret");
    EXPECT_TRUE(ApiKey::Load(Path("absent.txt"), none).Empty());
    EXPECT_TRUE(ApiKey::Load("", none).Empty());
    std::ostringstream printed;
    // Streaming a key prints a fixed placeholder; Reveal is the explicit way to get the text, as
    // the checks above do.
    printed << ApiKey("file-secret");
    EXPECT_EQ(printed.str(), "(hidden)");

    // The capture starts before the backend is built, so messages from construction, Initialize
    // and LogEvent are all searched for the key.
    LogCapture log;
    AnalyticsBackend backend(Path("a.jsonl"));
    backend.EventAnalytics().Initialize("file-secret", true);
    backend.EventAnalytics().LogEvent("x");
    for (const auto& e : log.Entries())
        EXPECT_EQ(e.Text.find("file-secret"), std::string::npos) << e.Text;
}

// An endpoint that fails on demand and records every event it accepted.
class Endpoint {
public:
    /// Adds the route; call before the server starts.
    void Attach(LocalHttpServer& server) {
        server.Server.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on server threads while the test thread reads the results, so both
            // sides take the same mutex. The accessors return copies, which stay valid after the
            // lock is released.
            std::lock_guard lock(_mutex);
            // Recorded before the failure check, so rejected requests count here and in the
            // attempts too. A request without the header is stored as an empty string.
            _authorisations.push_back(req.get_header_value("Authorization"));
            ++_attempts;
            // A forced failure returns before the body is read, so its events never reach the
            // accepted list. An id that appears there twice would therefore mean a real duplicate
            // delivery.
            if (_failNext > 0) {
                --_failNext;
                res.status = 500;
                return;
            }
            auto body = nlohmann::json::parse(req.body);
            for (auto& e : body["events"])
                _accepted.push_back(e["id"].get<std::string>());
            _batchSizes.push_back(static_cast<int>(body["events"].size()));
            res.status = 200;
        });
    }
    void FailNext(int n) {
        std::lock_guard lock(_mutex);
        // Sets the remaining count and does not add to it, so FailNext(0) cancels failures that
        // are still pending.
        _failNext = n;
    }
    std::vector<std::string> Accepted() {
        std::lock_guard lock(_mutex);
        return _accepted;
    }
    std::vector<int> BatchSizes() {
        std::lock_guard lock(_mutex);
        return _batchSizes;
    }
    std::vector<std::string> Authorisations() {
        std::lock_guard lock(_mutex);
        return _authorisations;
    }
    int Attempts() {
        std::lock_guard lock(_mutex);
        return _attempts;
    }

private:
    std::mutex _mutex;
    int _failNext = 0;
    int _attempts = 0;
    std::vector<std::string> _accepted;
    std::vector<int> _batchSizes;
    std::vector<std::string> _authorisations;
};

// Base setup runs first to get a clean folder, then the route is attached and the server started.
// Settings needs the running server, because it asks it for its URL.
class UploaderTest : public AnalyticsTest {
protected:
    void SetUp() override {
        AnalyticsTest::SetUp();
        endpoint.Attach(server);
        server.Start();
    }
    AnalyticsUploaderSettings Settings(int batch = 3) {
        AnalyticsUploaderSettings s;
        s.Endpoint = server.Url("/collect");
        s.QueueFile = Path("data/analytics-queue.jsonl");
        s.BatchSize = batch;
        // Small round values make the schedule easy to follow: the pause is 5 s after one failure,
        // 10 s after two, and from the third on it stays at 20 s.
        s.RetrySeconds = 5.0;
        s.MaxRetrySeconds = 20.0;
        return s;
    }
    // One simulated frame: pump at `now`, then wait for and deliver what finished.
    void Frame(AnalyticsUploader& uploader, double now) {
        uploader.Pump(now);
        // When Pump sends nothing, because the queue is empty or a pause is running, the frame
        // ends at once. Otherwise it loops until the client has nothing outstanding, so a test can
        // check counts right after Frame returns.
        if (uploader.InFlight()) {
            while (client.Outstanding() > 0) {
                client.WaitForCompletion(std::chrono::milliseconds(20));
                client.Poll();
            }
        }
    }
    Endpoint endpoint;  // its route runs on server threads, so it outlives the server
    LocalHttpServer server;
    // Declared last and so destroyed first, while the server and the endpoint still exist.
    // Uploaders are locals of the tests and are gone before it.
    HttpClient client;
};

TEST_F(UploaderTest, RetriesAfterAFailedUploadWithoutLosingOrDuplicatingEvents) {
    LogCapture log;
    AnalyticsUploader uploader(client, Settings(3), ApiKey("secret-key"));
    // The backend writes each event to its own file and also hands it to the uploader, which keeps
    // a separate queue file. Comparing the two shows whether anything was lost on the way.
    AnalyticsBackend backend(Path("data/analytics.jsonl"), &uploader);
    for (int i = 0; i < 7; ++i)
        backend.EventAnalytics().LogEvent("e" + std::to_string(i));
    // Logging only queues; no request has been made before the first Pump, even though seven
    // events are more than two full batches.
    EXPECT_EQ(uploader.QueuedCount(), 7u);

    endpoint.FailNext(1);
    Frame(uploader, 0.0);  // fails
    EXPECT_EQ(uploader.QueuedCount(), 7u);
    EXPECT_EQ(uploader.ConsecutiveFailures(), 1);
    Frame(uploader, 4.9);  // still pausing: nothing sent
    EXPECT_EQ(endpoint.Attempts(), 1);
    Frame(uploader, 5.0);  // retry accepted: 3 leave the queue
    EXPECT_EQ(uploader.QueuedCount(), 4u);
    // A success leaves no pause behind, so the next batches go out 0.1 s apart. The last one holds
    // a single event, which shows that a partial batch is sent without waiting to fill up.
    Frame(uploader, 5.1);
    Frame(uploader, 5.2);
    EXPECT_EQ(uploader.QueuedCount(), 0u);
    Frame(uploader, 5.3);  // nothing left: no request
    // One failure at 0.0 plus three accepted batches at 5.0, 5.1 and 5.2. The frames at 4.9 and
    // 5.3 add nothing.
    EXPECT_EQ(endpoint.Attempts(), 4);

    // The event file lists the ids in the order they were logged. Equality with the accepted list
    // therefore checks loss, duplicates and order in one step.
    const auto records = ReadLines(Path("data/analytics.jsonl"));
    std::vector<std::string> written;
    for (auto& r : records)
        written.push_back(r["id"]);
    EXPECT_EQ(endpoint.Accepted(), written) << "every event once, in order";
    EXPECT_EQ(endpoint.BatchSizes(), (std::vector<int>{3, 3, 1}));
    for (const auto& a : endpoint.Authorisations())
        EXPECT_EQ(a, "Bearer secret-key");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "HTTP 500"));
    for (const auto& e : log.Entries())
        EXPECT_EQ(e.Text.find("secret-key"), std::string::npos) << e.Text;
    // Accepted events must leave the file as well as memory, or a restart would send them again.
    EXPECT_TRUE(ReadLines(Path("data/analytics-queue.jsonl")).empty());
}

TEST_F(UploaderTest, QueuedEventsSurviveARestartAndAcceptedOnesAreNotResent) {
    std::vector<std::string> written;
    {
        // The inner scope ends the first uploader's life, which stands for the game closing with
        // three events unsent. An empty key is used so that the header check at the end can expect
        // none.
        AnalyticsUploader uploader(client, Settings(2), ApiKey());
        AnalyticsBackend backend(Path("data/analytics.jsonl"), &uploader);
        for (int i = 0; i < 5; ++i)
            backend.ProductAnalytics().AddProgressionEvent(ProgressionStatus::Complete, "lvl");
        Frame(uploader, 0.0);  // 2 accepted
        endpoint.FailNext(100);
        Frame(uploader, 0.1);  // fails; 3 stay queued
        EXPECT_EQ(uploader.QueuedCount(), 3u);
        for (auto& r : ReadLines(Path("data/analytics.jsonl")))
            written.push_back(r["id"]);
    }
    EXPECT_EQ(ReadLines(Path("data/analytics-queue.jsonl")).size(), 3u);
    // About a hundred failures were requested and one was used, so the rest must be cancelled
    // before the restarted uploader can succeed.
    endpoint.FailNext(0);
    {
        AnalyticsUploader restarted(client, Settings(2), ApiKey());
        EXPECT_EQ(restarted.QueuedCount(), 3u);
        // The clock starts at zero again, as in a new process, and the first pump sends at once:
        // the pause from the earlier failure is not carried over. The three saved events go out as
        // 2 and then 1.
        Frame(restarted, 0.0);
        Frame(restarted, 0.1);
        EXPECT_EQ(restarted.QueuedCount(), 0u);
    }
    EXPECT_EQ(endpoint.Accepted(), written);
    EXPECT_EQ(endpoint.Authorisations().front(), "") << "no key, no header";
}

TEST_F(UploaderTest, RetryPauseDoublesUpToTheLimit) {
    AnalyticsUploader uploader(client, Settings(10), ApiKey());
    AnalyticsBackend backend(Path("a.jsonl"), &uploader);
    backend.EventAnalytics().LogEvent("x");
    endpoint.FailNext(100);
    // Pauses 5, 10, 20, 20: attempts at 0, 5, 15, 35, 55.
    std::vector<double> attemptsAt;
    // Steps of 0.5 are exact in binary floating point, so the times can be compared with plain
    // equality. The attempt after 55 would come at 75, beyond the end of the loop.
    for (double t = 0.0; t <= 60.0; t += 0.5) {
        int before = endpoint.Attempts();
        Frame(uploader, t);
        if (endpoint.Attempts() > before)
            attemptsAt.push_back(t);
    }
    EXPECT_EQ(attemptsAt, (std::vector<double>{0, 5, 15, 35, 55}));
    EXPECT_EQ(uploader.QueuedCount(), 1u);
}

TEST_F(UploaderTest, UnreachableEndpointKeepsEverything) {
    auto s = Settings();
    // A refused connection gives no HTTP status at all, yet must count as a failure just like a
    // 500: the event stays in memory and in the queue file.
    s.Endpoint = LocalHttpServer::RefusedUrl("/collect");
    AnalyticsUploader uploader(client, s, ApiKey());
    AnalyticsBackend backend(Path("a.jsonl"), &uploader);
    backend.EventAnalytics().LogEvent("x");
    Frame(uploader, 0.0);
    EXPECT_EQ(uploader.QueuedCount(), 1u);
    EXPECT_EQ(uploader.ConsecutiveFailures(), 1);
    EXPECT_EQ(ReadLines(s.QueueFile).size(), 1u);
}

TEST_F(UploaderTest, ARedirectIsAFailedDeliveryAndTheBatchStaysQueued) {
    // The other host would accept anything; it must never see the batch.
    Endpoint elsewhere;
    LocalHttpServer other;
    elsewhere.Attach(other);
    other.Start();
    // 301 and 302 let a client repeat the request as a GET, while 307 and 308 ask it to repeat the
    // POST with its body. Each status gets its own server and queue file, so an event kept by one
    // round cannot add to the count of the next.
    for (int status : {301, 302, 307, 308}) {
        LocalHttpServer moved;
        moved.Server.Post("/collect", [&](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_header("Location", other.Url("/collect"));
        });
        moved.Start();
        auto s = Settings();
        s.Endpoint = moved.Url("/collect");
        s.QueueFile = Path("data/moved-" + std::to_string(status) + ".jsonl");
        LogCapture log;
        AnalyticsUploader uploader(client, s, ApiKey("secret-key"));
        AnalyticsBackend backend(Path("a.jsonl"), &uploader);
        backend.EventAnalytics().LogEvent("x");
        Frame(uploader, 0.0);
        EXPECT_EQ(uploader.QueuedCount(), 1u) << status;
        EXPECT_EQ(uploader.ConsecutiveFailures(), 1) << status;
        EXPECT_EQ(ReadLines(s.QueueFile).size(), 1u) << status;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "HTTP " + std::to_string(status))) << status;
    }
    // Checked on attempts and not on accepted events, so even a request without a usable body
    // would be noticed.
    EXPECT_EQ(elsewhere.Attempts(), 0);
}

TEST_F(UploaderTest, TornQueueLinesAreSetAsideAndTheRestIsKept) {
    std::filesystem::create_directories(dir / "data");
    // Four lines: two good, one cut off in the middle as after a crash during a write, and one
    // that is valid JSON but has no id. The last two must both be set aside.
    std::ofstream(Path("data/analytics-queue.jsonl")) << R"({"id":"a-1","event":"x"})"
                                                      << "\n"
                                                      << R"({"id":"a-2","ev)"
                                                      << "\n"
                                                      << R"({"no-id":true})"
                                                      << "\n"
                                                      << R"({"id":"a-3","event":"y"})"
                                                      << "\n";
    LogCapture log;
    AnalyticsUploader uploader(client, Settings(), ApiKey());
    EXPECT_EQ(uploader.QueuedCount(), 2u);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "line 2"));
    std::ifstream rejected(Path("data/analytics-queue.jsonl.rejected"));
    std::string first;
    std::getline(rejected, first);
    // The rejected file keeps the damaged text unchanged, so it can still be examined by hand.
    EXPECT_EQ(first, R"({"id":"a-2","ev)");
    // The queue file itself has been rewritten without the bad lines; otherwise ReadLines would
    // throw on the cut-off one.
    EXPECT_EQ(ReadLines(Path("data/analytics-queue.jsonl")).size(), 2u);
    Frame(uploader, 0.0);
    EXPECT_EQ(endpoint.Accepted(), (std::vector<std::string>{"a-1", "a-3"}));
}

TEST_F(UploaderTest, TheFrameLoopDrivesUploadsThroughTheScheduler) {
    engine::rx::MainThreadScheduler scheduler;
    AnalyticsUploader uploader(client, Settings(2), ApiKey());
    AnalyticsBackend backend(Path("a.jsonl"), &uploader);
    // Two separate subscriptions on one scheduler: the first delivers finished requests, the
    // second lets the uploader start new ones. Uploads need both.
    auto polling = engine::platform::http::PollEveryFrame(client, scheduler);
    auto pumping = uploader.PumpEveryFrame(scheduler);
    for (int i = 0; i < 5; ++i)
        backend.EventAnalytics().LogEvent("e");
    endpoint.FailNext(1);
    engine::time::FrameTime frame;
    // The limit stops a broken uploader from hanging the test. 3000 frames of 0.02 s are 60
    // simulated seconds, far more than the 5 s pause after the one failure, which takes about 250
    // frames.
    for (int n = 1; n <= 3000 && uploader.QueuedCount() > 0; ++n) {
        frame.FrameCount = n;
        frame.UnscaledDeltaTime = 0.02f;
        frame.UnscaledTime = n * 0.02;
        scheduler.Tick(frame);
        // Simulated time runs much faster than real time, so each frame gives the request a few
        // real milliseconds to finish. Its result is delivered by a later Tick.
        client.WaitForCompletion(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(uploader.QueuedCount(), 0u);
    EXPECT_EQ(endpoint.Accepted().size(), 5u);
    EXPECT_EQ(endpoint.Attempts(), 4) << "one failure, then three batches";
    // Disposing both subscriptions must leave the scheduler with no active entries, which the next
    // check confirms.
    polling.Dispose();
    pumping.Dispose();
    EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

TEST_F(AnalyticsTest, UploadSettingsFileIsOptionalAndCheckedMemberByMember) {
    std::filesystem::create_directories(dir);
    // A missing file is a normal case that yields no settings, while a file that exists but is
    // wrong throws, as the cases below show.
    EXPECT_FALSE(AnalyticsUploaderSettings::Load(Path("absent.json"), "q"));
    std::ofstream(Path("upload.json"))
        << R"({"endpoint":"https://collector.invalid/batch","batchSize":20,"retrySeconds":2})";
    auto s = AnalyticsUploaderSettings::Load(Path("upload.json"), Path("q.jsonl"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Endpoint, "https://collector.invalid/batch");
    EXPECT_EQ(s->BatchSize, 20);
    EXPECT_DOUBLE_EQ(s->RetrySeconds, 2.0);
    // Not given in the file, so this is the default; the queue path comes from the second argument
    // and not from the JSON.
    EXPECT_DOUBLE_EQ(s->MaxRetrySeconds, 600.0);
    EXPECT_EQ(s->QueueFile, Path("q.jsonl"));
    struct Case {
        const char* json;
        const char* fragment;
    };
    // Each fragment is the part of the message that tells the user what to mend. The "batchsize"
    // case shows that names are case-sensitive and that an unknown member is an error, not
    // ignored. The "5" case shows that a number in quotes is not converted.
    for (Case c : {Case{"{", "not a JSON object"}, Case{R"({"batchSize":3})", "endpoint"},
                   Case{R"({"endpoint":"http://x","batchsize":3})", "batchsize"},
                   Case{R"({"endpoint":"http://x","retrySeconds":"5"})", "retrySeconds"},
                   Case{R"({"endpoint":1})", "endpoint"}}) {
        // Opening for output truncates the file, so each case replaces the one before.
        std::ofstream(Path("bad.json")) << c.json;
        try {
            AnalyticsUploaderSettings::Load(Path("bad.json"), "q");
            ADD_FAILURE() << c.json;
        } catch (const std::runtime_error& e) {
            // The message must name the file as well as the member. An exception of an unrelated
            // type would escape this handler and fail the test.
            EXPECT_NE(std::string(e.what()).find(Path("bad.json")), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST_F(UploaderTest, InvalidSettingsAreRefusedByName) {
    struct Case {
        std::function<void(AnalyticsUploaderSettings&)> change;
        const char* name;
    };
    const Case cases[] = {
        {[](auto& s) { s.Endpoint = "ftp://x"; }, "Endpoint"},
        {[](auto& s) { s.Endpoint = "http://collector.example/batch"; }, "Endpoint"},
        {[](auto& s) { s.Endpoint = "http://127.0.0.1@collector.example/batch"; }, "Endpoint"},
        {[](auto& s) { s.Endpoint = "http://127.0.0.1.example:80/batch"; }, "Endpoint"},
        {[](auto& s) { s.QueueFile.clear(); }, "QueueFile"},
        {[](auto& s) { s.BatchSize = 0; }, "BatchSize"},
        {[](auto& s) { s.RetrySeconds = 0; }, "RetrySeconds"},
    };
    for (const Case& c : cases) {
        // Starts from valid settings each time, so the one changed member is the sole reason for a
        // refusal.
        auto s = Settings();
        c.change(s);
        try {
            AnalyticsUploader uploader(client, s, ApiKey());
            ADD_FAILURE() << c.name;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
    }
}

TEST_F(UploaderTest, LocalAnalyticsUploadsOnlyWhenConfigured) {
    // Hides the real environment, so the key can come only from the file in each folder.
    const auto noEnv = [](const char*) -> const char* { return nullptr; };
    auto write = [](const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    };
    {
        LogCapture log;
        LocalAnalytics analytics(Path("plain"), &client, noEnv);
        EXPECT_EQ(analytics.Uploader(), nullptr) << "no upload settings, no upload";
        analytics.Backend().EventAnalytics().LogEvent("game_launched");
        EXPECT_EQ(ReadLines(Path("plain/analytics-events.jsonl")).size(), 1u);
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    }
    {
        // The batch size of 1 and the running server's URL replace the defaults, so a single event
        // and a single frame are enough to see a delivery.
        write(Path("up/analytics-upload.json"),
              R"({"endpoint":")" + server.Url("/collect") + R"(","batchSize":1})");
        write(Path("up/analytics-key"), "file-key\n");
        LocalAnalytics analytics(Path("up"), &client, noEnv);
        ASSERT_NE(analytics.Uploader(), nullptr);
        analytics.Backend().ProductAnalytics().AddProgressionEvent(ProgressionStatus::Complete,
                                                                   "level_start");
        Frame(*analytics.Uploader(), 0.0);
        EXPECT_EQ(endpoint.Accepted().size(), 1u);
        ASSERT_EQ(endpoint.Authorisations().size(), 1u);
        // The newline written after the key in the file must not end up in the header.
        EXPECT_EQ(endpoint.Authorisations()[0], "Bearer file-key");
        EXPECT_EQ(ReadLines(Path("up/analytics-events.jsonl")).size(), 1u);
        EXPECT_EQ(analytics.Uploader()->QueuedCount(), 0u);
    }
    {
        // Well-formed JSON, but plain HTTP to another host, so the uploader refuses it.
        // LocalAnalytics must turn that into one logged error, run without an uploader and still
        // write events locally.
        write(Path("bad/analytics-upload.json"), R"({"endpoint":"http://collector.example/"})");
        write(Path("bad/analytics-key"), "very-secret");
        LogCapture log;
        LocalAnalytics analytics(Path("bad"), &client, noEnv);
        EXPECT_EQ(analytics.Uploader(), nullptr);
        analytics.Backend().EventAnalytics().LogEvent("level_failed");
        EXPECT_EQ(ReadLines(Path("bad/analytics-events.jsonl")).size(), 1u);
        ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
        EXPECT_NE(log.Texts(LogLevel::Error)[0].find("Endpoint"), std::string::npos);
        for (const auto& text : log.Texts(LogLevel::Info))
            EXPECT_EQ(text.find("very-secret"), std::string::npos) << text;
        EXPECT_EQ(log.Texts(LogLevel::Error)[0].find("very-secret"), std::string::npos);
    }
}

TEST_F(UploaderTest, PlainHttpIsAcceptedOnlyForThisMachine) {
    // The loop variable hides the fixture's endpoint, which this test does not use. Building the
    // uploader is the whole check: nothing is pumped, so the hosts need not exist. The loopback
    // forms cover a name, an IPv4 address and a bracketed IPv6 address, with and without a port.
    for (const char* endpoint : {"https://collector.example/batch", "http://localhost:8080/batch",
                                 "http://127.0.0.1/batch", "http://[::1]:9/batch"}) {
        auto s = Settings();
        s.Endpoint = endpoint;
        EXPECT_NO_THROW(AnalyticsUploader(client, s, ApiKey("k"))) << endpoint;
    }
}

}  // namespace
