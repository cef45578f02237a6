#pragma once
// EngineRandomProvider: draws from the engine's one shared generator, so every user of it
// follows the same sequence and a run can be made repeatable with Seed(). Main-thread only.
#include <cstdint>

#include "utils/extensions/IRandomProvider.h"

namespace utils::extensions {

class EngineRandomProvider final : public IRandomProvider {
public:
    /// Restarts the shared generator from `seed` (it starts from a fixed seed otherwise).
    static void Seed(std::uint32_t seed);

    /// Uniform in [0, 1], both ends included.
    float Value() override;
    /// Uniform in [min, max); min when max <= min.
    int Range(int min, int max) override;
    /// Uniform in [min, max], both ends included.
    float Range(float min, float max) override;
    /// A uniformly drawn point inside the unit circle (not normalised).
    engine::core::Vector2 GetNormalizedVector2() override;
};

}  // namespace utils::extensions
