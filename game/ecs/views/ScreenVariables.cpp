/*
 * Looks up level values by key through one shared linear search. An unknown key ends in an
 * exception, never in a default value.
 */
#include "game/ecs/views/ScreenVariables.h"

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace game::ecs::views {

namespace {

[[noreturn]] void Missing(const std::string& key) {
    throw ScreenVariablesError("No position on scene with key " + key + " was found!");
}

// Returns a reference into the searched vector, valid only until that vector changes. When keys
// repeat, later duplicates are never reached. Missing does not return, so no value is needed after
// the loop.
template <class Pair>
const Pair& Find(const std::vector<Pair>& pairs, const std::string& key) {
    for (const Pair& pair : pairs)
        if (pair.Key == key)
            return pair;
    Missing(key);
}

}  // namespace

engine::scene::Transform& ScreenVariables::GetTransformPoint(const std::string& key) const {
    // Two failures are told apart: Find throws for an unknown key, the check below for a known key
    // whose reference is empty.
    engine::scene::Transform* transform = Find(_points, key).Transform.Get();
    if (!transform)
        throw ScreenVariablesError(ErrorPrefix<ScreenVariables>() + "The point " + key +
                                   " has no transform");
    return *transform;
}

float ScreenVariables::GetFloatValue(const std::string& key) const {
    return Find(_floats, key).Value;
}

std::int32_t ScreenVariables::GetIntValue(const std::string& key) const {
    return Find(_ints, key).Value;
}

std::shared_ptr<engine::assets::Material> ScreenVariables::GetMaterialValue(
    const std::string& key) const {
    // No check for an unset material is made here, unlike for a point's transform.
    return Find(_materials, key).Value.Shared();
}

}  // namespace game::ecs::views
