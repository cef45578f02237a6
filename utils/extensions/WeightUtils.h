#pragma once
// Weighted random choice over anything that carries a float weight.
#include <stdexcept>
#include <vector>

#include "engine/core/ErrorText.h"
#include "utils/extensions/IRandomProvider.h"

namespace utils::extensions {

class IWeight {
public:
    virtual ~IWeight() = default;
    virtual float Weight() const = 0;
};

class WeightUtils {
public:
    /// Sum of the weights of a list of IWeight pointers (or anything with Weight()).
    template <class T>
    static float CalcWeightSum(const std::vector<T>& weights) {
        float sum = 0.0f;
        for (const auto& w : weights)
            sum += WeightOf(w);
        return sum;
    }

    /// Draws r with randomProvider.Range(0, sum) and returns the first element whose running
    /// weight total exceeds r. Raises std::runtime_error "[ObjectService] Can't choose object"
    /// when the weights sum to 0 or less (an empty list, all weights 0).
    ///
    /// A provider whose float range includes its upper end (the engine's) can draw r == sum;
    /// that draw picks the last element of positive weight instead of failing.
    template <class T>
    static const T& GetByWeight(const std::vector<T>& weights, IRandomProvider& randomProvider) {
        const float sum = CalcWeightSum(weights);
        const float r = randomProvider.Range(0.0f, sum);
        float total = 0.0f;
        const T* lastPositive = nullptr;
        for (const auto& w : weights) {
            const float weight = WeightOf(w);
            total += weight;
            if (weight > 0.0f)
                lastPositive = &w;
            if (r < total)
                return w;
        }
        if (sum > 0.0f && lastPositive)
            return *lastPositive;
        throw std::runtime_error(engine::core::ErrorPrefix("ObjectService") +
                                 "Can't choose object");
    }

private:
    template <class T>
    static float WeightOf(const T& w) {
        if constexpr (requires { w->Weight(); })
            return w->Weight();
        else
            return w.Weight();
    }
};

}  // namespace utils::extensions
