// Cost of one request through HttpClient against a server on 127.0.0.1, from Send to the
// completion running in Poll: the fixed overhead the worker thread and the completion queue
// add to every web request and analytics upload.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/platform/http/HttpClient.h"
#include "tests/support/LocalHttpServer.h"

using namespace engine::platform::http;

namespace {

void BM_RoundTrip(benchmark::State& state) {
    ballast::testing::LocalHttpServer server;
    server.Server.Get("/ping", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("pong", "text/plain");
    });
    server.Start();
    HttpClient client;
    const std::string url = server.Url("/ping");
    const int inFlight = static_cast<int>(state.range(0));
    double worstMs = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int done = 0;
        for (int i = 0; i < inFlight; ++i)
            client.Send(HttpRequest::Get(url), [&](const HttpResponse&) { ++done; });
        while (done < inFlight) {
            client.WaitForCompletion(std::chrono::milliseconds(100));
            client.Poll();
        }
        worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
    }
    state.SetItemsProcessed(state.iterations() * inFlight);
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_RoundTrip)->Arg(1)->Arg(8)->UseRealTime();

}  // namespace
