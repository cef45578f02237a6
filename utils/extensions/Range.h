#pragma once
// Range: a closed float interval used for tuning values drawn at random.
#include "utils/extensions/IRandomProvider.h"

namespace utils::extensions {

struct Range {
    float min = 0.0f;
    float max = 0.0f;

    /// The provider's float Range(min, max).
    float Random(IRandomProvider& randomProvider) const { return randomProvider.Range(min, max); }

    bool operator==(const Range&) const = default;
};

}  // namespace utils::extensions
