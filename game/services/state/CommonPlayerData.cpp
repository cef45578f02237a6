/*
 * Works out upgrade prices that double with each step of progress. Both getters reduce the
 * record's fields to an exponent and leave the scaling, rounding and limiting to PriceFor. Nothing
 * is stored, so a price follows the fields as they are at the call.
 */
#include "game/services/state/CommonPlayerData.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace game::services::state {

namespace {

std::int32_t PriceFor(std::int64_t exponent, std::int32_t startPrice) {
    double price = std::ldexp(static_cast<double>(startPrice),
                              static_cast<int>(std::clamp<std::int64_t>(exponent, -2000, 2000)));
    // Halves go to the even neighbour (the default rounding mode of the floating-point unit).
    double rounded = std::nearbyint(price);
    // The limits are tested as doubles because casting an out-of-range double to an integer is
    // undefined. With startPrice 4, exponent 29 gives 2^31, which returns 2147483647.
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

}  // namespace

std::int32_t CommonPlayerData::GetNextFireRatePrice() const {
    return PriceFor(FireRateProgression, StartPrice);
}

std::int32_t CommonPlayerData::GetNextTilesPrice() const {
    if (TilesForEachProgression == 0)
        throw std::domain_error(ErrorPrefix<CommonPlayerData>() + "TilesForEachProgression is 0");
    // Widened to 64 bits so the subtraction cannot overflow. With the default fields but
    // TilesProgression 12, (12 - 9) / 2 gives 1 and the price is 8.
    std::int64_t exponent =
        (static_cast<std::int64_t>(TilesProgression) - TilesStartCount) / TilesForEachProgression;
    return PriceFor(exponent, StartPrice);
}

}  // namespace game::services::state
