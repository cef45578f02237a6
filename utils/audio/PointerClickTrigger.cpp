/*
 * Finds or adds an object's click trigger, so repeated calls for one object share a stream.
 */
#include "utils/audio/PointerClickTrigger.h"

namespace utils::audio {

PointerClickTrigger& PointerClickTrigger::On(engine::scene::GameObject& object) {
    if (auto* trigger = object.GetComponent<PointerClickTrigger>())
        return *trigger;
    return object.AddComponent<PointerClickTrigger>();
}

}  // namespace utils::audio
