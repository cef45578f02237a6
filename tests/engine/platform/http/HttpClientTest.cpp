/*
 * Runs HttpClient against a small server on this machine and checks what its completions receive.
 * A test sends a request with a callback, waits, and calls Poll, which is where the callback runs,
 * on the polling thread. Callbacks store the response in locals of the test, so those can be read
 * without locking once Poll has returned. The fixture's server outlives the clients, which are
 * locals of the test bodies.
 */
#include "engine/platform/http/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "engine/core/Log.h"
#include "tests/support/LocalHttpServer.h"

using namespace engine::platform::http;
using ballast::testing::LocalHttpServer;

namespace {

// Polls like a frame loop until `done` or a generous limit.
template <class Done>
void PollUntil(HttpClient& client, Done done) {
    // When no request completes this gives up after 2000 waits of 10 ms, about 20 seconds. It
    // returns either way without reporting which, so callers must check afterwards that the
    // response came.
    for (int i = 0; i < 2000 && !done(); ++i) {
        // Waiting runs no callbacks; without the Poll after it `done` would not change.
        client.WaitForCompletion(std::chrono::milliseconds(10));
        client.Poll();
    }
}

// Starts a fresh server for each test. The routes are registered before Start, so no request can
// arrive while handlers are still being added.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello body", "text/plain");
        });
        server.Server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        server.Server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Longer than the 0.2 second timeout one test sets, and long enough for another to
            // destroy its client while the answer is still due.
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            res.set_content("late", "text/plain");
        });
        server.Server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'b'), "text/plain");
        });
        server.Server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello");
        });
        server.Server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Returns header and body in one text, so a single comparison shows that both arrived.
            res.set_content(req.get_header_value("X-Key") + ":" + req.body, "text/plain");
        });
        server.Start();
    }
    LocalHttpServer server;
};

TEST_F(HttpClientTest, CompletionsRunOnlyInPollOnTheCallingThread) {
    HttpClient client;
    std::optional<HttpResponse> got;
    std::thread::id ranOn;
    client.Send(HttpRequest::Get(server.Url("/hello")), [&](const HttpResponse& r) {
        got = r;
        ranOn = std::this_thread::get_id();
    });
    EXPECT_EQ(client.Outstanding(), 1u);
    // True means a response is ready, yet its callback has not run: `got` must stay empty until
    // Poll.
    ASSERT_TRUE(client.WaitForCompletion(std::chrono::seconds(10)));
    EXPECT_FALSE(got) << "ran before Poll";
    EXPECT_EQ(client.Poll(), 1);
    ASSERT_TRUE(got);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(got->Result, HttpResult::Success);
    EXPECT_EQ(got->ResponseCode, 200);
    EXPECT_EQ(got->Body, "hello body");
    EXPECT_EQ(got->Error, "");
    EXPECT_EQ(client.Outstanding(), 0u);
}

// An HTTP error status is a ProtocolError that still carries its code and body. When no HTTP
// answer was received, or the address is refused for its scheme, the result is a ConnectionError
// with code 0 and an empty body. A followed redirect reports the final page, so /redirect gives
// 200 and not 302.
TEST_F(HttpClientTest, OutcomesAreClassified) {
    struct Case {
        std::string url;
        HttpResult result;
        std::int64_t code;
        std::string errorPart;
        std::string body;
    };
    const Case cases[] = {
        {server.Url("/missing"), HttpResult::ProtocolError, 404, "HTTP 404", "nope"},
        {server.Url("/redirect"), HttpResult::Success, 200, "", "hello body"},
        {LocalHttpServer::RefusedUrl("/x"), HttpResult::ConnectionError, 0, "onnect", ""},
        {"file:///etc/passwd", HttpResult::ConnectionError, 0, "only http and https", ""},
        {"not a url", HttpResult::ConnectionError, 0, "only http and https", ""},
    };
    HttpClient client;
    for (const Case& c : cases) {
        std::optional<HttpResponse> got;
        client.Send(HttpRequest::Get(c.url), [&](const HttpResponse& r) { got = r; });
        PollUntil(client, [&] { return got.has_value(); });
        ASSERT_TRUE(got) << c.url;
        EXPECT_EQ(got->Result, c.result) << c.url << ": " << got->Error;
        EXPECT_EQ(got->ResponseCode, c.code) << c.url;
        // The expected part "onnect" lacks its first letter so that it matches with either a
        // capital or a small c.
        EXPECT_NE(got->Error.find(c.errorPart), std::string::npos) << c.url << ": " << got->Error;
        // Searching for an empty string succeeds in any text, so the check above proves nothing
        // for successful cases; they need an exact comparison.
        if (c.errorPart.empty()) {
            EXPECT_EQ(got->Error, "");
        }
        EXPECT_EQ(got->Body, c.body) << c.url;
    }
}

TEST_F(HttpClientTest, ARequestThatRefusesRedirectsGetsTheRedirectItself) {
    HttpClient client;
    std::optional<HttpResponse> got;
    HttpRequest request = HttpRequest::Get(server.Url("/redirect"));
    request.FollowRedirects = false;
    client.Send(request, [&](const HttpResponse& r) { got = r; });
    PollUntil(client, [&] { return got.has_value(); });
    ASSERT_TRUE(got);
    // A 302 that was asked for counts as a success, not as a ProtocolError.
    EXPECT_EQ(got->Result, HttpResult::Success);
    EXPECT_EQ(got->ResponseCode, 302);
    EXPECT_EQ(got->Body.find("hello body"), std::string::npos);
}

// The two limits are set in different places: the timeout belongs to the request, 0.2 seconds
// against a 600 ms answer, and the body limit to the client's settings, 1000 bytes against 4096.
TEST_F(HttpClientTest, TimeoutsAndOversizedBodiesFailAsConnectionErrors) {
    HttpClientSettings settings;
    settings.MaxBodyBytes = 1000;
    HttpClient client(settings);
    std::optional<HttpResponse> slow, big;
    client.Send(HttpRequest::Get(server.Url("/slow"), 0.2),
                [&](const HttpResponse& r) { slow = r; });
    client.Send(HttpRequest::Get(server.Url("/big")), [&](const HttpResponse& r) { big = r; });
    PollUntil(client, [&] { return slow && big; });
    ASSERT_TRUE(slow && big);
    EXPECT_EQ(slow->Result, HttpResult::ConnectionError);
    EXPECT_NE(slow->Error.find("imed out"), std::string::npos) << slow->Error;
    EXPECT_EQ(big->Result, HttpResult::ConnectionError);
    EXPECT_NE(big->Error.find("larger than 1000"), std::string::npos) << big->Error;
    // The part received before the limit was hit is not handed over.
    EXPECT_EQ(big->Body, "");
}

TEST_F(HttpClientTest, PostSendsBodyAndHeaders) {
    HttpClient client;
    std::optional<HttpResponse> got;
    HttpRequest post = HttpRequest::Get(server.Url("/echo"));
    // Get is used as a plain way to fill in the address; the method is then replaced.
    post.Method = "POST";
    post.Body = "payload";
    post.Headers = {{"X-Key", "k1"}, {"Content-Type", "text/plain"}};
    client.Send(post, [&](const HttpResponse& r) { got = r; });
    PollUntil(client, [&] { return got.has_value(); });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Body, "k1:payload");

    std::optional<HttpResponse> odd;
    HttpRequest put = HttpRequest::Get(server.Url("/echo"));
    // A method the client does not support is reported through the completion like other failures,
    // so callers need no second error path.
    put.Method = "DELETE";
    client.Send(put, [&](const HttpResponse& r) { odd = r; });
    PollUntil(client, [&] { return odd.has_value(); });
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->Result, HttpResult::ConnectionError);
    EXPECT_EQ(odd->Error, "unsupported method: DELETE");
}

TEST_F(HttpClientTest, ManyConcurrentRequestsEachCompleteOnce) {
    HttpClientSettings settings;
    settings.MaxConcurrent = 4;
    HttpClient client(settings);
    // One counter per request, so a lost completion shows as 0 and a repeated one as 2, under its
    // own index.
    std::vector<int> calls(40, 0);
    for (int i = 0; i < 40; ++i)
        client.Send(HttpRequest::Get(server.Url(i % 2 ? "/hello" : "/missing")),
                    [&calls, i](const HttpResponse&) { ++calls[i]; });
    // Sends from another thread are allowed too.
    std::atomic<int> fromThread{0};
    std::thread other([&] {
        client.Send(HttpRequest::Get(server.Url("/hello")),
                    [&](const HttpResponse&) { ++fromThread; });
    });
    // Joined before polling starts, so this request is already counted; otherwise Outstanding
    // could reach 0 before it was sent and the loop would stop early.
    other.join();
    // Waits on the client's own count because 41 completions are due, ten times more than may run
    // at once.
    PollUntil(client, [&] { return client.Outstanding() == 0; });
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(calls[i], 1) << i;
    EXPECT_EQ(fromThread.load(), 1);
}

TEST_F(HttpClientTest, AThrowingCompletionIsLoggedAndTheOthersStillRun) {
    engine::core::LogCapture log;
    HttpClient client;
    int after = 0;
    client.Send(HttpRequest::Get(server.Url("/hello")),
                [](const HttpResponse&) { throw std::runtime_error("[Test] completion failed"); });
    client.Send(HttpRequest::Get(server.Url("/hello")), [&](const HttpResponse&) { ++after; });
    // Also shows that the completion that threw is counted off; if it were not, Outstanding would
    // stay at 1.
    PollUntil(client, [&] { return client.Outstanding() == 0; });
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains(engine::core::LogLevel::Error, "[Test] completion failed"));
}

TEST_F(HttpClientTest, DestroyingWithRequestsInFlightDropsTheirCompletions) {
    // Declared outside the block so that the callback's reference would still be valid if it did
    // run during destruction.
    int ran = 0;
    {
        HttpClient client;
        client.Send(HttpRequest::Get(server.Url("/slow")), [&](const HttpResponse&) { ++ran; });
        // Gives the request time to get under way; at 50 ms the server is still far from its 600
        // ms answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(ran, 0);
}

}  // namespace
