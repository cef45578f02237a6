#pragma once
// SystemRandomProvider: a provider with a generator of its own, seeded from the clock unless a
// seed is given. Independent of the engine's shared sequence.
#include <cstdint>
#include <random>

#include "utils/extensions/IRandomProvider.h"

namespace utils::extensions {

class SystemRandomProvider final : public IRandomProvider {
public:
    /// Seeded from the high-resolution clock.
    SystemRandomProvider();
    explicit SystemRandomProvider(std::uint32_t seed);

    /// Uniform in [0, 1): 1 never comes up.
    float Value() override;
    /// Uniform in [min, max); min when max <= min.
    int Range(int min, int max) override;
    /// min + (max - min) * Value(), so max itself is never returned when min < max.
    float Range(float min, float max) override;
    /// Each component drawn uniformly from the integers -1 and 0, then normalised: one of
    /// (-1, 0), (0, -1), the diagonal (-0.707, -0.707) or the zero vector, each a quarter of
    /// the time.
    engine::core::Vector2 GetNormalizedVector2() override;

private:
    std::mt19937 _generator;
};

}  // namespace utils::extensions
