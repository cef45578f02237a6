/*
 * Runs web requests on one worker thread that drives a curl multi handle, and hands the results
 * back to whichever thread calls Poll(). Send() puts a Transfer in _queued; Run() takes it, lets
 * curl work on it and moves its completion and response to _finished; Poll() then runs the
 * completion. _mutex guards both queues, the outstanding count and the stop flag, while the
 * running transfers belong to the worker alone. Apart from the wakeup call, the multi handle is
 * used by other threads only before the worker starts and after it has ended.
 */
#include "engine/platform/http/HttpClient.h"

#include <curl/curl.h>

#include <exception>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/core/SharedLibrary.h"

using engine::core::ErrorPrefix;

namespace engine::platform::http {

const char* ToString(HttpResult result) {
    switch (result) {
        case HttpResult::Success:
            return "Success";
        case HttpResult::ConnectionError:
            return "ConnectionError";
        case HttpResult::ProtocolError:
            return "ProtocolError";
    }
    return "?";
}

namespace {

// libcurl, with the TLS, name-service and compression libraries it brings in, is opened when
// the first client is made: a run that never makes a web request never loads it.
struct CurlLibrary {
    // decltype takes each signature from curl's own header, so a call through a pointer passes its
    // arguments just as a direct call would.
    decltype(&curl_global_init) GlobalInit = nullptr;
    decltype(&curl_easy_strerror) EasyStrerror = nullptr;
    decltype(&curl_slist_free_all) SlistFreeAll = nullptr;
    decltype(&curl_easy_cleanup) EasyCleanup = nullptr;
    decltype(&curl_multi_init) MultiInit = nullptr;
    decltype(&curl_multi_setopt) MultiSetopt = nullptr;
    decltype(&curl_multi_wakeup) MultiWakeup = nullptr;
    decltype(&curl_multi_cleanup) MultiCleanup = nullptr;
    decltype(&curl_easy_init) EasyInit = nullptr;
    decltype(&curl_easy_setopt) EasySetopt = nullptr;
    decltype(&curl_slist_append) SlistAppend = nullptr;
    decltype(&curl_multi_add_handle) MultiAddHandle = nullptr;
    decltype(&curl_multi_perform) MultiPerform = nullptr;
    decltype(&curl_multi_info_read) MultiInfoRead = nullptr;
    decltype(&curl_multi_remove_handle) MultiRemoveHandle = nullptr;
    decltype(&curl_easy_getinfo) EasyGetinfo = nullptr;
    decltype(&curl_multi_poll) MultiPoll = nullptr;
    std::string Error;  // why it could not be opened; empty when it was

    static const CurlLibrary& Get() {
        // A function-local static is initialised once even if several threads arrive together. A
        // failed load is kept as well, so later clients get the same error without a new attempt.
        static const CurlLibrary library = Open();
        return library;
    }

private:
    static CurlLibrary Open() {
        CurlLibrary c;
        // Kept open for the rest of the run, like the global state curl_global_init makes.
        engine::core::SharedLibrary library("libcurl.so.4");
        library.Find(c.GlobalInit, "curl_global_init");
        library.Find(c.EasyStrerror, "curl_easy_strerror");
        library.Find(c.SlistFreeAll, "curl_slist_free_all");
        library.Find(c.EasyCleanup, "curl_easy_cleanup");
        library.Find(c.MultiInit, "curl_multi_init");
        library.Find(c.MultiSetopt, "curl_multi_setopt");
        library.Find(c.MultiWakeup, "curl_multi_wakeup");
        library.Find(c.MultiCleanup, "curl_multi_cleanup");
        library.Find(c.EasyInit, "curl_easy_init");
        library.Find(c.EasySetopt, "curl_easy_setopt");
        library.Find(c.SlistAppend, "curl_slist_append");
        library.Find(c.MultiAddHandle, "curl_multi_add_handle");
        library.Find(c.MultiPerform, "curl_multi_perform");
        library.Find(c.MultiInfoRead, "curl_multi_info_read");
        library.Find(c.MultiRemoveHandle, "curl_multi_remove_handle");
        library.Find(c.EasyGetinfo, "curl_easy_getinfo");
        library.Find(c.MultiPoll, "curl_multi_poll");
        c.Error = library.Error();
        return c;
    }
};

// Only called once a client exists, which needs the library.
const CurlLibrary& Curl() {
    return CurlLibrary::Get();
}

// curl_global_init is not thread-safe and must precede every other call; run it once for
// the process and never undo it (clients may be created and destroyed repeatedly).
void GlobalInit() {
    if (const std::string& why = CurlLibrary::Get().Error; !why.empty())
        throw std::runtime_error(ErrorPrefix<HttpClient>() +
                                 "cannot load the HTTP library: " + why);
    // Only the result is static: curl is initialised once, but after a failure each new client
    // logs the error again.
    static const CURLcode rc = Curl().GlobalInit(CURL_GLOBAL_DEFAULT);
    if (rc != CURLE_OK)
        engine::core::Log::Error(ErrorPrefix<HttpClient>() +
                                 "curl_global_init failed: " + Curl().EasyStrerror(rc));
}

bool HasAllowedScheme(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    return starts("http://") || starts("https://");
}

}  // namespace

// Owns everything curl points into during one request: body, header list, error buffer and the
// target of the write callback. It lives on the heap behind a unique_ptr, so these addresses stay
// the same while ownership moves between queues and map.
struct HttpClient::Transfer {
    HttpRequest Request;
    Completion OnComplete;
    HttpResponse Response;
    CURL* Easy = nullptr;
    curl_slist* Headers = nullptr;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
    std::size_t MaxBody = 0;
    bool TooLarge = false;

    // The easy handle must already be off the multi handle when this runs; Run() removes it first
    // on both its paths, completion and shutdown.
    ~Transfer() {
        if (Headers)
            Curl().SlistFreeAll(Headers);
        if (Easy)
            Curl().EasyCleanup(Easy);
    }

    static size_t Write(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        // Checked before appending, so the body never exceeds MaxBody: with a limit of 10 and 8
        // bytes held, a chunk of 3 is refused. The count is of decoded bytes, since curl unpacks
        // compressed content before calling this. TooLarge lets Run() tell this abort from other
        // write errors.
        if (t->Response.Body.size() + n > t->MaxBody) {
            t->TooLarge = true;
            return 0;  // makes curl abort the transfer with a write error
        }
        t->Response.Body.append(data, n);
        return n;
    }
};

HttpClient::HttpClient(HttpClientSettings settings) : _settings(std::move(settings)) {
    GlobalInit();
    _multi = Curl().MultiInit();
    if (!_multi)
        throw std::runtime_error(ErrorPrefix<HttpClient>() + "curl_multi_init failed");
    // Transfers above the limit are still added to the multi handle; curl holds them back until a
    // connection is free.
    Curl().MultiSetopt(static_cast<CURLM*>(_multi), CURLMOPT_MAX_TOTAL_CONNECTIONS,
                       static_cast<long>(_settings.MaxConcurrent));
    // Started last, because Run() uses _multi and _settings at once.
    _worker = std::thread([this] { Run(); });
}

HttpClient::~HttpClient() {
    {
        // The order matters: set the flag, wake the worker from its poll, join it, and only then
        // free the multi handle it was using. Requests not yet handed to Poll() are dropped, and
        // their completions do not run.
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    Curl().MultiWakeup(static_cast<CURLM*>(_multi));
    _worker.join();
    Curl().MultiCleanup(static_cast<CURLM*>(_multi));
}

// Does no checking of its own: a bad address or method is found by the worker and arrives through
// the completion like other failures.
void HttpClient::Send(HttpRequest request, Completion onComplete) {
    auto t = std::make_unique<Transfer>();
    t->Request = std::move(request);
    t->OnComplete = std::move(onComplete);
    t->MaxBody = _settings.MaxBodyBytes;
    {
        std::lock_guard lock(_mutex);
        _queued.push_back(std::move(t));
        // Counted from queueing until Poll() takes the response up, so a request that is finished
        // but not yet polled is still outstanding.
        ++_outstanding;
    }
    // curl_multi_wakeup may be called from any thread. Without it the worker could sleep out its
    // poll before seeing the request.
    Curl().MultiWakeup(static_cast<CURLM*>(_multi));
}

int HttpClient::Poll() {
    std::deque<std::pair<Completion, HttpResponse>> ready;
    {
        std::lock_guard lock(_mutex);
        // Swapping the queue out lets completions run without the lock, so they can call Send() or
        // Outstanding(). Responses that arrive meanwhile wait for the next Poll().
        ready.swap(_finished);
    }
    int ran = 0;
    for (auto& [completion, response] : ready) {
        {
            std::lock_guard lock(_mutex);
            // Lowered before the completion runs, so a completion that asks Outstanding() does not
            // count its own request.
            --_outstanding;
        }
        ++ran;
        if (!completion)
            continue;
        // An exception is logged here so that the completions after it still run.
        try {
            completion(response);
        } catch (const std::exception& e) {
            engine::core::Log::Error(e.what());
        } catch (...) {
            engine::core::Log::Error(ErrorPrefix<HttpClient>() +
                                     "a request completion threw a non-exception");
        }
    }
    // Wakes waiters whose condition is that nothing is outstanding any more.
    if (ran > 0)
        _doneChanged.notify_all();
    return ran;
}

std::size_t HttpClient::Outstanding() const {
    std::lock_guard lock(_mutex);
    return _outstanding;
}

bool HttpClient::WaitForCompletion(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(_mutex);
    // The second condition ends the wait early when there is nothing to wait for. The result tells
    // only whether Poll() has work; a timeout and an idle client both give false.
    _doneChanged.wait_for(lock, timeout, [&] { return !_finished.empty() || _outstanding == 0; });
    return !_finished.empty();
}

void HttpClient::Run() {
    CURLM* multi = static_cast<CURLM*>(_multi);
    // Keyed by easy handle, because that is what curl's completion message names.
    std::map<CURL*, std::unique_ptr<Transfer>> running;

    auto finish = [&](std::unique_ptr<Transfer> t) {
        // The lock is a local and goes before the parameter `t` does, so the curl cleanup in
        // ~Transfer() happens on this thread without holding the mutex.
        std::lock_guard lock(_mutex);
        _finished.emplace_back(std::move(t->OnComplete), std::move(t->Response));
        _doneChanged.notify_all();
    };

    for (;;) {
        std::deque<std::unique_ptr<Transfer>> incoming;
        {
            std::lock_guard lock(_mutex);
            // Leaves before taking new work, so requests still queued at shutdown are not started.
            if (_stopping)
                break;
            incoming.swap(_queued);
        }
        for (auto& t : incoming) {
            if (!HasAllowedScheme(t->Request.Url)) {
                t->Response.Error = "unsupported address (only http and https): " + t->Request.Url;
                finish(std::move(t));
                continue;
            }
            if (t->Request.Method != "GET" && t->Request.Method != "POST") {
                t->Response.Error = "unsupported method: " + t->Request.Method;
                finish(std::move(t));
                continue;
            }
            CURL* e = Curl().EasyInit();
            if (!e) {
                t->Response.Error = "curl_easy_init failed";
                finish(std::move(t));
                continue;
            }
            t->Easy = e;
            // Fractions of a millisecond are cut off: 0.0005 seconds gives 0. Curl reads 0 as "no
            // limit" for the whole transfer and as its default for connecting, so zero and
            // negative values become 1 ms below.
            const long timeoutMs = static_cast<long>(t->Request.TimeoutSeconds * 1000.0);
            // curl_easy_setopt is variadic and converts nothing, so numeric options must be passed
            // as long, hence the 1L and the casts. Curl copies string options such as this one,
            // but not the POST body.
            Curl().EasySetopt(e, CURLOPT_URL, t->Request.Url.c_str());
            Curl().EasySetopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
            // Redirects are limited separately, so a server cannot send the client on to another
            // scheme.
            Curl().EasySetopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            Curl().EasySetopt(e, CURLOPT_FOLLOWLOCATION, t->Request.FollowRedirects ? 1L : 0L);
            Curl().EasySetopt(e, CURLOPT_MAXREDIRS, static_cast<long>(_settings.MaxRedirects));
            Curl().EasySetopt(e, CURLOPT_TIMEOUT_MS, timeoutMs > 0 ? timeoutMs : 1L);
            Curl().EasySetopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs > 0 ? timeoutMs : 1L);
            // Keeps curl from using signals for timeouts, which is unsafe in a program with
            // several threads.
            Curl().EasySetopt(e, CURLOPT_NOSIGNAL, 1L);
            Curl().EasySetopt(e, CURLOPT_USERAGENT, _settings.UserAgent.c_str());
            Curl().EasySetopt(e, CURLOPT_ACCEPT_ENCODING, "");  // whatever curl can decode
            Curl().EasySetopt(e, CURLOPT_ERRORBUFFER, t->ErrorBuffer);
            Curl().EasySetopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
            Curl().EasySetopt(e, CURLOPT_WRITEDATA, t.get());
            Curl().EasySetopt(e, CURLOPT_PRIVATE, t.get());
            if (t->Request.Method == "POST") {
                Curl().EasySetopt(e, CURLOPT_POST, 1L);
                // With an explicit size the body may contain zero bytes; otherwise curl would
                // measure it with strlen.
                Curl().EasySetopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                                  static_cast<curl_off_t>(t->Request.Body.size()));
                // Curl keeps this pointer instead of copying, so Request.Body must stay unchanged
                // until the transfer ends.
                Curl().EasySetopt(e, CURLOPT_POSTFIELDS, t->Request.Body.c_str());
            }
            for (const auto& [name, value] : t->Request.Headers)
                t->Headers = Curl().SlistAppend(t->Headers, (name + ": " + value).c_str());
            if (t->Headers)
                Curl().EasySetopt(e, CURLOPT_HTTPHEADER, t->Headers);
            Curl().MultiAddHandle(multi, e);
            running.emplace(e, std::move(t));
        }

        int stillRunning = 0;
        // Does not block: it moves each transfer as far as it can go now, and the loop comes back
        // for the rest.
        Curl().MultiPerform(multi, &stillRunning);
        int left = 0;
        int completed = 0;
        while (CURLMsg* msg = Curl().MultiInfoRead(multi, &left)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            CURL* e = msg->easy_handle;
            // Handle and result are copied out first, because removing the handle invalidates
            // `msg`.
            const CURLcode rc = msg->data.result;
            auto it = running.find(e);
            Curl().MultiRemoveHandle(multi, e);
            if (it == running.end())
                continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            running.erase(it);
            long code = 0;
            // Still valid after the removal, since the easy handle lives until `t` is destroyed.
            Curl().EasyGetinfo(e, CURLINFO_RESPONSE_CODE, &code);
            HttpResponse& r = t->Response;
            if (rc != CURLE_OK) {
                r.Result = HttpResult::ConnectionError;
                r.ResponseCode = code;
                if (t->TooLarge)
                    r.Error = "response body larger than " + std::to_string(t->MaxBody) + " bytes";
                else
                    r.Error = t->ErrorBuffer[0] ? t->ErrorBuffer : Curl().EasyStrerror(rc);
                // A body cut off by an error is not handed out, while the error pages of 4xx and
                // 5xx answers keep theirs.
                r.Body.clear();
            } else {
                r.ResponseCode = code;
                // Everything below 400 is a success, so a 302 that was not followed arrives as
                // Success with code 302.
                if (code >= 400) {
                    r.Result = HttpResult::ProtocolError;
                    r.Error = "HTTP " + std::to_string(code);
                } else {
                    r.Result = HttpResult::Success;
                }
            }
            finish(std::move(t));
            ++completed;
        }
        // A finished transfer frees a connection that a waiting one can take at once; curl
        // starts it in the next perform without announcing a socket event, so perform again
        // before sleeping.
        if (completed > 0)
            continue;
        // Sleeps until a socket is ready, a wakeup comes or 100 ms have passed, whichever is
        // first.
        Curl().MultiPoll(multi, nullptr, 0, 100, nullptr);
    }

    // Curl wants easy handles removed before they are cleaned up, so this precedes clear(), which
    // destroys the transfers. The destructor can then free an empty multi handle.
    for (auto& [e, t] : running)
        Curl().MultiRemoveHandle(multi, e);
    running.clear();
}

}  // namespace engine::platform::http
