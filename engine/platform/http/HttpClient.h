#pragma once
// HttpClient: asynchronous HTTP requests on libcurl.
//
// One worker thread owned by the client runs every transfer (several at once). A finished
// transfer's completion is queued and runs on the thread that calls Poll(): the main thread
// calls it once per frame, so completions never run concurrently with game code. Requests
// still running when the client is destroyed are aborted and their completions dropped.
//
// Only http:// and https:// addresses are fetched (redirects included, unless the request
// refuses them); anything else fails as a connection error without touching the network.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine::platform::http {

/// How a request ended.
enum class HttpResult {
    /// A response arrived with a status below 400.
    Success,
    /// No response: unreachable host, refused connection, time-out, TLS failure, bad address.
    ConnectionError,
    /// A response arrived with a status of 400 or more.
    ProtocolError,
};

const char* ToString(HttpResult result);

struct HttpRequest {
    std::string Url;
    std::string Method = "GET";  // GET or POST; anything else fails as a connection error
    std::string Body;            // sent with POST
    std::vector<std::pair<std::string, std::string>> Headers;
    /// Whole-transfer limit in seconds (> 0); connecting gets the same limit.
    double TimeoutSeconds = 10.0;
    /// With false a 3xx answer is the response itself (Success, its status code): a request
    /// that carries a secret or must reach one host only is never sent on elsewhere.
    bool FollowRedirects = true;

    static HttpRequest Get(std::string url, double timeoutSeconds = 10.0) {
        HttpRequest r;
        r.Url = std::move(url);
        r.TimeoutSeconds = timeoutSeconds;
        return r;
    }
};

struct HttpResponse {
    HttpResult Result = HttpResult::ConnectionError;
    /// HTTP status, 0 when no response arrived.
    std::int64_t ResponseCode = 0;
    /// Empty on Success; otherwise a short description ("HTTP 404", curl's error text).
    std::string Error;
    std::string Body;
};

struct HttpClientSettings {
    /// Bodies larger than this fail as a connection error instead of filling memory.
    std::size_t MaxBodyBytes = 16u * 1024u * 1024u;
    /// Transfers run at the same time; more wait in line.
    int MaxConcurrent = 8;
    int MaxRedirects = 5;
    std::string UserAgent = "Ballast";
};

class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;

    explicit HttpClient(HttpClientSettings settings = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Queues a request; `onComplete` (may be empty) runs in a later Poll(). Any thread.
    void Send(HttpRequest request, Completion onComplete);

    /// Runs the completions of the transfers finished so far, in finishing order, on the
    /// calling thread. Returns how many ran. A completion that throws is logged as an error
    /// and the rest still run.
    int Poll();

    /// Requests sent whose completion has not run yet (in flight or waiting for Poll()).
    std::size_t Outstanding() const;

    /// Blocks until a completion is waiting for Poll() or nothing is outstanding, at most
    /// `timeout`. For headless tools and tests that have no frame loop; true when one waits.
    bool WaitForCompletion(std::chrono::milliseconds timeout) const;

private:
    struct Transfer;
    void Run();

    HttpClientSettings _settings;
    mutable std::mutex _mutex;
    mutable std::condition_variable _doneChanged;
    std::deque<std::unique_ptr<Transfer>> _queued;  // sent, not yet started
    std::deque<std::pair<Completion, HttpResponse>> _finished;
    std::size_t _outstanding = 0;
    bool _stopping = false;
    void* _multi = nullptr;  // CURLM*, created and used by the worker; wakeup from any thread
    std::thread _worker;
};

}  // namespace engine::platform::http
