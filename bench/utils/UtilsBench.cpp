// Throughput of the utility routines that may run on bulk data: gzip both ways, Base64, and a
// weighted choice over a table of the size a spawn or loot table has.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "utils/extensions/CollectionExtensions.h"
#include "utils/extensions/ContainerTools.h"
#include "utils/extensions/SystemRandomProvider.h"
#include "utils/extensions/WeightUtils.h"
#include "utils/gzip/GZipUtils.h"

using namespace utils::extensions;
using utils::gzip::GZipUtils;

namespace {

// JSON-like text: compressible the way save files and event batches are.
std::vector<std::uint8_t> SampleText(std::size_t size) {
    // The fixed seed makes repeated runs of one build work on the same bytes, so their timings and
    // compression ratios can be compared.
    std::mt19937 rng(1);
    std::vector<std::uint8_t> out;
    out.reserve(size);
    // Whole records are appended, so the loop may overshoot the size by part of a record.
    while (out.size() < size) {
        std::string record = "{\"id\":" + std::to_string(rng() % 100000) + ",\"name\":\"Enemy_" +
                             std::to_string(rng() % 64) + "\",\"pos\":\"" +
                             std::to_string(rng() % 1000) + "|0|" + std::to_string(rng() % 1000) +
                             "\"},";
        out.insert(out.end(), record.begin(), record.end());
    }
    // Cuts the text to exactly the size asked for, which may split the last record; the result is
    // bulk data, not JSON to parse.
    out.resize(size);
    return out;
}

void BM_GZipCompress(benchmark::State& state) {
    auto data = SampleText(static_cast<std::size_t>(state.range(0)));
    // Made once outside the loop, so its allocation isn't timed; the 1024 spare bytes leave room
    // for output longer than the input.
    std::vector<std::uint8_t> out(data.size() + 1024);
    std::int64_t written = 0;
    for (auto _ : state) {
        written = GZipUtils::Compress(data, data.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput counts uncompressed bytes here and in BM_GZipDecompress, so the two rates share
    // one basis.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
    // Plain size over compressed size: 65536 bytes packed into 16384 would give 4.
    state.counters["ratio"] = static_cast<double>(data.size()) / static_cast<double>(written);
}
BENCHMARK(BM_GZipCompress)->Arg(64 << 10)->Arg(1 << 20);

void BM_GZipDecompress(benchmark::State& state) {
    auto data = SampleText(static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> gz(data.size() + 1024);
    // Trims the buffer to the bytes actually written, so Decompress isn't handed the unused tail.
    gz.resize(static_cast<std::size_t>(GZipUtils::Compress(data, data.size(), gz)));
    for (auto _ : state) {
        auto plain = GZipUtils::Decompress(gz);
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_GZipDecompress)->Arg(64 << 10)->Arg(1 << 20);

// Each iteration encodes and decodes, yet the text's bytes are counted once, so the rate is that
// of the pair.
void BM_Base64RoundTrip(benchmark::State& state) {
    auto bytes = SampleText(static_cast<std::size_t>(state.range(0)));
    std::string text(bytes.begin(), bytes.end());
    for (auto _ : state) {
        auto back = CollectionExtensions::Base64Decode(CollectionExtensions::Base64Encode(text));
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Base64RoundTrip)->Arg(64 << 10);

struct Entry : IWeight {
    float W;
    explicit Entry(float w) : W(w) {}
    float Weight() const override { return W; }
};

void BM_GetByWeight(benchmark::State& state) {
    std::vector<Entry> storage;
    // Weights cycle through 0 to 6, so some entries weigh nothing: 16 entries sum to 21 + 21 + 0 +
    // 1 = 43.
    for (int i = 0; i < state.range(0); ++i)
        storage.emplace_back(static_cast<float>(i % 7));
    // Pointers are taken only once storage is full, because a growing vector moves its elements
    // and would leave them dangling.
    std::vector<const IWeight*> table;
    for (auto& e : storage)
        table.push_back(&e);
    SystemRandomProvider random(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(WeightUtils::GetByWeight(table, random));
}
BENCHMARK(BM_GetByWeight)->Arg(16)->Arg(256);

// With 1000 values the filter keeps 500 even ones, and the fold sums their squares to 166167000.
// Squares are widened to 64 bits before multiplying, so larger inputs don't overflow int there.
void BM_FilterMapFold(benchmark::State& state) {
    std::vector<int> values(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int>(i);
    for (auto _ : state) {
        auto even = ContainerTools::Filter(values, [](int v) { return v % 2 == 0; });
        auto squares = ContainerTools::Map(even, [](int v) { return std::int64_t{v} * v; });
        benchmark::DoNotOptimize(ContainerTools::Fold(
            squares, [](std::int64_t a, std::int64_t b) { return a + b; }, std::int64_t{0}));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FilterMapFold)->Arg(1000);

}  // namespace
