/*
 * Holds analytics records in a queue kept both in memory and in a file, and posts them in batches
 * from the front. Enqueue adds to both; Pump, called repeatedly with a clock value, sends at most
 * one batch at a time; OnResponse either removes that batch and rewrites the file or sets the time
 * of the next attempt. The in-flight count ties these together: while it is non-zero Pump does
 * nothing, so the records at the front stay those that were sent. Settings are checked in the
 * constructor before the queue file is touched.
 */
#include "engine/platform/analytics/AnalyticsUploader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/platform/files/Files.h"

using engine::core::ErrorPrefix;

namespace engine::platform::analytics {

using engine::core::Log;
using engine::platform::files::Files;

namespace {
// Enqueue and Load share this test, so a record accepted into the queue also passes when read
// back. The contains check must come first: reading a missing key of a const object is undefined.
bool IsRecord(const nlohmann::json& j) {
    return j.is_object() && j.contains("id") && j["id"].is_string();
}
// The host of an http(s) address: after the scheme and any user part, up to the port or path.
std::string HostOf(const std::string& address) {
    std::size_t start = address.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    std::size_t end = address.find_first_of("/?#", start);
    std::string authority =
        address.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (auto at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    // An IPv6 address contains colons itself, so it must be cut at the bracket before the port
    // rule below. Without a closing bracket npos + 1 wraps to 0 and the host comes back empty,
    // which is no loopback host.
    if (!authority.empty() && authority.front() == '[')
        return authority.substr(0, authority.find(']') + 1);
    return authority.substr(0, authority.find(':'));
}
// Plain http stays on this machine, so the key in the request never crosses a network.
bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]")
        return true;
    // 127.0.0.0/8 as a dotted quad; "127.0.0.1.example" is a name, not that address.
    if (host.rfind("127.", 0) != 0 || host.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    return std::count(host.begin(), host.end(), '.') == 3 && host.find("..") == std::string::npos &&
           host.back() != '.';
}
// Throws on failure; the callers catch and log it, so a full disk doesn't stop queueing.
void AppendLine(const std::string& path, const std::string& line) {
    const std::string dir = Files::DirectoryOf(path);
    if (!dir.empty())
        Files::CreateDirectories(dir);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << line << '\n';
    out.flush();
    if (!out)
        throw std::runtime_error(ErrorPrefix<AnalyticsUploader>() + "Can't append to " + path);
}
}  // namespace

std::optional<AnalyticsUploaderSettings> AnalyticsUploaderSettings::Load(
    const std::string& path, const std::string& queueFile) {
    if (!Files::Exists(path))
        return std::nullopt;
    const std::string where = ErrorPrefix<AnalyticsUploaderSettings>() + path;
    // With exceptions turned off, malformed text yields a discarded value, which the next check
    // turns into an error naming the file.
    nlohmann::json j = nlohmann::json::parse(Files::ReadAll(path), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw std::runtime_error(where + ": not a JSON object");
    // Members absent from the file keep the defaults of the struct.
    AnalyticsUploaderSettings s;
    s.QueueFile = queueFile;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        // Reads the member of the current loop pass; integers and fractions both count as numbers,
        // zero doesn't.
        auto number = [&]() {
            if (!v.is_number() || v.get<double>() <= 0.0)
                throw std::runtime_error(where + ": member \"" + key +
                                         "\" must be a positive number");
            return v.get<double>();
        };
        if (key == "endpoint") {
            if (!v.is_string())
                throw std::runtime_error(where + ": member \"endpoint\" must be a text");
            s.Endpoint = v.get<std::string>();
        } else if (key == "batchSize") {
            // A value written as 50.0 is a floating-point number in JSON terms and is refused. The
            // range is checked later, by the uploader's constructor.
            if (!v.is_number_integer())
                throw std::runtime_error(where + ": member \"batchSize\" must be an integer");
            s.BatchSize = v.get<int>();
        } else if (key == "retrySeconds") {
            s.RetrySeconds = number();
        } else if (key == "maxRetrySeconds") {
            s.MaxRetrySeconds = number();
        } else if (key == "timeoutSeconds") {
            s.TimeoutSeconds = number();
        } else {
            throw std::runtime_error(where + ": unknown member \"" + key + "\"");
        }
    }
    if (s.Endpoint.empty())
        throw std::runtime_error(where + ": member \"endpoint\" is missing");
    return s;
}

AnalyticsUploader::AnalyticsUploader(engine::platform::http::HttpClient& client,
                                     AnalyticsUploaderSettings settings, ApiKey apiKey)
    : _client(client), _settings(std::move(settings)), _apiKey(std::move(apiKey)) {
    const auto& endpoint = _settings.Endpoint;
    if (endpoint.rfind("http://", 0) != 0 && endpoint.rfind("https://", 0) != 0)
        throw std::invalid_argument(ErrorPrefix<AnalyticsUploader>() +
                                    "setting Endpoint must be an http:// or https:// address");
    // Every batch carries the API key; over plain http it would cross the network readable.
    if (endpoint.rfind("http://", 0) == 0 && !IsLoopbackHost(HostOf(endpoint)))
        throw std::invalid_argument(ErrorPrefix<AnalyticsUploader>() +
                                    "setting Endpoint must be https:// (plain http:// only to this "
                                    "machine)");
    if (_settings.QueueFile.empty())
        throw std::invalid_argument(ErrorPrefix<AnalyticsUploader>() +
                                    "setting QueueFile is empty");
    // The lower bound matters to Pump: a size of 0 would send empty batches and leave the
    // in-flight count at 0.
    if (_settings.BatchSize < 1 || _settings.BatchSize > 10000)
        throw std::invalid_argument(ErrorPrefix<AnalyticsUploader>() +
                                    "setting BatchSize must be 1..10000");
    // The negated comparison also refuses a NaN RetrySeconds, which a plain <= 0 test would let
    // through.
    if (!(_settings.RetrySeconds > 0.0) || _settings.MaxRetrySeconds < _settings.RetrySeconds)
        throw std::invalid_argument(ErrorPrefix<AnalyticsUploader>() +
                                    "settings RetrySeconds/MaxRetrySeconds must be positive and "
                                    "ordered");
    // Comes last, so refused settings never read or rewrite a queue file.
    Load();
}

AnalyticsUploader::~AnalyticsUploader() = default;

void AnalyticsUploader::Load() {
    if (!Files::Exists(_settings.QueueFile))
        return;
    std::istringstream in(Files::ReadAll(_settings.QueueFile));
    std::string line;
    int lineNumber = 0;
    int rejected = 0;
    while (std::getline(in, line)) {
        // Blank lines are counted too, so the number in the warning matches the file.
        ++lineNumber;
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
        if (!record.is_discarded() && IsRecord(record)) {
            _queue.push_back(std::move(record));
            continue;
        }
        ++rejected;
        try {
            AppendLine(_settings.QueueFile + ".rejected", line);
        } catch (const std::exception& e) {
            Log::Error(e.what());
        }
        Log::Warning(ErrorPrefix<AnalyticsUploader>() + _settings.QueueFile + " line " +
                     std::to_string(lineNumber) + " is not an analytics record; moved to " +
                     _settings.QueueFile + ".rejected");
    }
    // Without rejected lines the file already holds what is in memory and needs no rewrite.
    if (rejected > 0)
        Persist();  // the bad lines now live beside the queue, not in it
}

// Writes the whole in-memory queue, so it also brings in records whose earlier append failed. A
// failure here is only logged and leaves memory as it is.
void AnalyticsUploader::Persist() {
    std::string text;
    for (const auto& record : _queue)
        text += record.dump() + "\n";
    try {
        const std::string dir = Files::DirectoryOf(_settings.QueueFile);
        if (!dir.empty())
            Files::CreateDirectories(dir);
        Files::WriteAtomic(_settings.QueueFile, text);
    } catch (const std::exception& e) {
        Log::Error(ErrorPrefix<AnalyticsUploader>() +
                   "Can't rewrite the upload queue: " + e.what());
    }
}

void AnalyticsUploader::Enqueue(const nlohmann::json& record) {
    if (!IsRecord(record))
        throw std::invalid_argument(ErrorPrefix<AnalyticsUploader>() +
                                    "a queued record needs a string \"id\"");
    // Memory comes first, so a record is still sent when the append below fails.
    _queue.push_back(record);
    try {
        AppendLine(_settings.QueueFile, record.dump());
    } catch (const std::exception& e) {
        // Kept in memory; it reaches the file with the next successful rewrite.
        Log::Error(e.what());
    }
}

void AnalyticsUploader::Pump(double nowSeconds) {
    // Stored even when nothing is sent, because OnResponse gets no time of its own and counts the
    // retry pause from the latest Pump.
    _now = nowSeconds;
    if (_inFlight > 0 || _queue.empty() || nowSeconds < _nextAttempt)
        return;
    // With 120 records queued and a BatchSize of 50, successive accepted batches hold 50, 50 and
    // 20.
    const std::size_t count =
        std::min<std::size_t>(_queue.size(), static_cast<std::size_t>(_settings.BatchSize));
    nlohmann::json body;
    body["events"] = nlohmann::json::array();
    // The records are copied, not taken out; they leave the queue only once accepted.
    for (std::size_t i = 0; i < count; ++i)
        body["events"].push_back(_queue[i]);

    // Get supplies the address and timeout; the method and body are then replaced to make it a
    // POST.
    engine::platform::http::HttpRequest request =
        engine::platform::http::HttpRequest::Get(_settings.Endpoint, _settings.TimeoutSeconds);
    request.Method = "POST";
    // A redirect would carry the batch (libcurl keeps the body, drops the key) to a host the
    // settings never named; an answer other than 2xx from the endpoint itself is a failure.
    request.FollowRedirects = false;
    request.Body = body.dump();
    request.Headers.emplace_back("Content-Type", "application/json");
    if (!_apiKey.Empty())
        request.Headers.emplace_back("Authorization", "Bearer " + _apiKey.Reveal());
    // Set before Send: if the answer arrived inside that call, a later assignment would overwrite
    // the reset in OnResponse and block all further batches.
    _inFlight = count;
    // The callback holds a raw this and may run after the uploader is gone. Destroying the
    // uploader releases _alive, the weak pointer expires and the answer is ignored.
    std::weak_ptr<bool> alive = _alive;
    _client.Send(std::move(request),
                 [this, alive, count](const engine::platform::http::HttpResponse& response) {
                     if (!alive.expired())
                         OnResponse(count, response);
                 });
}

void AnalyticsUploader::OnResponse(std::size_t count,
                                   const engine::platform::http::HttpResponse& response) {
    _inFlight = 0;
    const bool accepted = response.Result == engine::platform::http::HttpResult::Success &&
                          response.ResponseCode >= 200 && response.ResponseCode < 300;
    if (accepted) {
        // Records enqueued during the upload went to the back, so the first count entries are
        // still the batch that was sent.
        _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(count));
        Persist();
        _failures = 0;
        // Clears any pause, so the next Pump may send the following batch at once.
        _nextAttempt = _now;
        return;
    }
    ++_failures;
    // With the default settings, failures in a row wait 30, 60, 120, 240 and 480 s, then 600 s
    // each, since 960 exceeds the maximum. Capping the exponent at 30 keeps the power bounded
    // however long the outage lasts.
    const double delay =
        std::min(_settings.MaxRetrySeconds,
                 _settings.RetrySeconds * std::pow(2.0, std::min(_failures - 1, 30)));
    _nextAttempt = _now + delay;
    // An answer with a refused status may carry no error text, so the status code stands in, as in
    // HTTP 503.
    const std::string reason =
        response.Error.empty() ? "HTTP " + std::to_string(response.ResponseCode) : response.Error;
    Log::Warning(ErrorPrefix<AnalyticsUploader>() + "upload of " + std::to_string(count) +
                 " events failed (" + reason + "); retrying in " +
                 std::to_string(static_cast<int>(delay)) + " s");
}

}  // namespace engine::platform::analytics
