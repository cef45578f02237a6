#include <chrono>
#include <random>

#include "utils/extensions/EngineRandomProvider.h"
#include "utils/extensions/SystemRandomProvider.h"

namespace utils::extensions {

namespace {

// The engine's shared generator. A fixed default seed keeps headless runs repeatable.
std::mt19937& Shared() {
    static std::mt19937 generator(5489u);
    return generator;
}

int UniformInt(std::mt19937& g, int min, int max) {
    if (max <= min)
        return min;
    return std::uniform_int_distribution<int>(min, max - 1)(g);
}

}  // namespace

void EngineRandomProvider::Seed(std::uint32_t seed) {
    Shared().seed(seed);
}

float EngineRandomProvider::Value() {
    // Every 32-bit draw maps onto [0, 1] with both 0 and 0xFFFFFFFF reachable, so both ends
    // come up; the division is done in double so the top value lands exactly on 1.
    return static_cast<float>(static_cast<double>(Shared()()) / 4294967295.0);
}

int EngineRandomProvider::Range(int min, int max) {
    return UniformInt(Shared(), min, max);
}

float EngineRandomProvider::Range(float min, float max) {
    return min + (max - min) * Value();
}

engine::core::Vector2 EngineRandomProvider::GetNormalizedVector2() {
    // Rejection sampling keeps the density uniform over the disc.
    for (;;) {
        float x = Range(-1.0f, 1.0f);
        float y = Range(-1.0f, 1.0f);
        if (x * x + y * y <= 1.0f)
            return {x, y};
    }
}

SystemRandomProvider::SystemRandomProvider()
    : _generator(static_cast<std::uint32_t>(
          std::chrono::high_resolution_clock::now().time_since_epoch().count())) {}

SystemRandomProvider::SystemRandomProvider(std::uint32_t seed) : _generator(seed) {}

float SystemRandomProvider::Value() {
    // 24 random bits scaled by 2^-24: exactly representable, so the result stays below 1
    // (a float distribution may round up to 1).
    return static_cast<float>(_generator() >> 8) * (1.0f / 16777216.0f);
}

int SystemRandomProvider::Range(int min, int max) {
    return UniformInt(_generator, min, max);
}

float SystemRandomProvider::Range(float min, float max) {
    return min + (max - min) * Value();
}

engine::core::Vector2 SystemRandomProvider::GetNormalizedVector2() {
    float x = static_cast<float>(Range(-1, 1));
    float y = static_cast<float>(Range(-1, 1));
    return engine::core::Vector2(x, y).Normalized();
}

}  // namespace utils::extensions
