#pragma once
// A source of random numbers behind an interface, so weighted choices and ranges can be
// driven by a scripted provider in tests.
#include "engine/core/Vector2.h"

namespace utils::extensions {

class IRandomProvider {
public:
    virtual ~IRandomProvider() = default;
    /// A uniform draw in [0, 1]; whether 1 itself can come up depends on the provider.
    virtual float Value() = 0;
    /// A uniform integer in [min, max); min when max <= min.
    virtual int Range(int min, int max) = 0;
    /// A uniform float between min and max (the providers differ on whether max is reached).
    virtual float Range(float min, float max) = 0;
    virtual engine::core::Vector2 GetNormalizedVector2() = 0;
};

}  // namespace utils::extensions
