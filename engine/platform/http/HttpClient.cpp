#include "engine/platform/http/HttpClient.h"

#include <curl/curl.h>

#include <exception>
#include <map>

#include "engine/core/Log.h"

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

// curl_global_init is not thread-safe and must precede every other call; run it once for
// the process and never undo it (clients may be created and destroyed repeatedly).
void GlobalInit() {
    static const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (rc != CURLE_OK)
        engine::core::Log::Error(std::string("[HttpClient] curl_global_init failed: ") +
                                 curl_easy_strerror(rc));
}

bool HasAllowedScheme(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    return starts("http://") || starts("https://");
}

}  // namespace

struct HttpClient::Transfer {
    HttpRequest Request;
    Completion OnComplete;
    HttpResponse Response;
    CURL* Easy = nullptr;
    curl_slist* Headers = nullptr;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
    std::size_t MaxBody = 0;
    bool TooLarge = false;

    ~Transfer() {
        if (Headers)
            curl_slist_free_all(Headers);
        if (Easy)
            curl_easy_cleanup(Easy);
    }

    static size_t Write(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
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
    _multi = curl_multi_init();
    if (!_multi)
        throw std::runtime_error("[HttpClient] curl_multi_init failed");
    curl_multi_setopt(static_cast<CURLM*>(_multi), CURLMOPT_MAX_TOTAL_CONNECTIONS,
                      static_cast<long>(_settings.MaxConcurrent));
    _worker = std::thread([this] { Run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(_multi));
    _worker.join();
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

void HttpClient::Send(HttpRequest request, Completion onComplete) {
    auto t = std::make_unique<Transfer>();
    t->Request = std::move(request);
    t->OnComplete = std::move(onComplete);
    t->MaxBody = _settings.MaxBodyBytes;
    {
        std::lock_guard lock(_mutex);
        _queued.push_back(std::move(t));
        ++_outstanding;
    }
    curl_multi_wakeup(static_cast<CURLM*>(_multi));
}

int HttpClient::Poll() {
    std::deque<std::pair<Completion, HttpResponse>> ready;
    {
        std::lock_guard lock(_mutex);
        ready.swap(_finished);
    }
    int ran = 0;
    for (auto& [completion, response] : ready) {
        {
            std::lock_guard lock(_mutex);
            --_outstanding;
        }
        ++ran;
        if (!completion)
            continue;
        try {
            completion(response);
        } catch (const std::exception& e) {
            engine::core::Log::Error(e.what());
        } catch (...) {
            engine::core::Log::Error("[HttpClient] a request completion threw a non-exception");
        }
    }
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
    _doneChanged.wait_for(lock, timeout, [&] { return !_finished.empty() || _outstanding == 0; });
    return !_finished.empty();
}

void HttpClient::Run() {
    CURLM* multi = static_cast<CURLM*>(_multi);
    std::map<CURL*, std::unique_ptr<Transfer>> running;

    auto finish = [&](std::unique_ptr<Transfer> t) {
        std::lock_guard lock(_mutex);
        _finished.emplace_back(std::move(t->OnComplete), std::move(t->Response));
        _doneChanged.notify_all();
    };

    for (;;) {
        std::deque<std::unique_ptr<Transfer>> incoming;
        {
            std::lock_guard lock(_mutex);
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
            CURL* e = curl_easy_init();
            if (!e) {
                t->Response.Error = "curl_easy_init failed";
                finish(std::move(t));
                continue;
            }
            t->Easy = e;
            const long timeoutMs = static_cast<long>(t->Request.TimeoutSeconds * 1000.0);
            curl_easy_setopt(e, CURLOPT_URL, t->Request.Url.c_str());
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, t->Request.FollowRedirects ? 1L : 0L);
            curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(_settings.MaxRedirects));
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs > 0 ? timeoutMs : 1L);
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs > 0 ? timeoutMs : 1L);
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_USERAGENT, _settings.UserAgent.c_str());
            curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // whatever curl can decode
            curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->ErrorBuffer);
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
            curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
            if (t->Request.Method == "POST") {
                curl_easy_setopt(e, CURLOPT_POST, 1L);
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(t->Request.Body.size()));
                curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->Request.Body.c_str());
            }
            for (const auto& [name, value] : t->Request.Headers)
                t->Headers = curl_slist_append(t->Headers, (name + ": " + value).c_str());
            if (t->Headers)
                curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->Headers);
            curl_multi_add_handle(multi, e);
            running.emplace(e, std::move(t));
        }

        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int left = 0;
        int completed = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            CURL* e = msg->easy_handle;
            const CURLcode rc = msg->data.result;
            auto it = running.find(e);
            curl_multi_remove_handle(multi, e);
            if (it == running.end())
                continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            running.erase(it);
            long code = 0;
            curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
            HttpResponse& r = t->Response;
            if (rc != CURLE_OK) {
                r.Result = HttpResult::ConnectionError;
                r.ResponseCode = code;
                if (t->TooLarge)
                    r.Error = "response body larger than " + std::to_string(t->MaxBody) + " bytes";
                else
                    r.Error = t->ErrorBuffer[0] ? t->ErrorBuffer : curl_easy_strerror(rc);
                r.Body.clear();
            } else {
                r.ResponseCode = code;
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
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }

    for (auto& [e, t] : running)
        curl_multi_remove_handle(multi, e);
    running.clear();
}

}  // namespace engine::platform::http
