#pragma once
// Which ease codes take extra parameters: back eases an overshoot, elastic eases an amplitude
// and a period, flash eases an intensity (the flash count) and a period.
#include "engine/tween/Ease.h"

namespace ui::tween {

struct TweenEaseExtensions {
    /// InBack, OutBack, InOutBack (26-28).
    static constexpr bool IsBack(engine::tween::Ease ease) {
        return ease == engine::tween::Ease::InBack || ease == engine::tween::Ease::OutBack ||
               ease == engine::tween::Ease::InOutBack;
    }
    /// InElastic, OutElastic, InOutElastic (23-25).
    static constexpr bool IsElastic(engine::tween::Ease ease) {
        return ease == engine::tween::Ease::InElastic || ease == engine::tween::Ease::OutElastic ||
               ease == engine::tween::Ease::InOutElastic;
    }
    /// Flash, InFlash, OutFlash, InOutFlash (32-35).
    static constexpr bool IsFlash(engine::tween::Ease ease) {
        return ease == engine::tween::Ease::Flash || ease == engine::tween::Ease::InFlash ||
               ease == engine::tween::Ease::OutFlash || ease == engine::tween::Ease::InOutFlash;
    }
};

}  // namespace ui::tween
