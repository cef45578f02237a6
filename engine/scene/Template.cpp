/*
 * Root() returns the first root of the scene the template owns, so its reference must not outlive
 * the template; an empty holder throws.
 */
#include "engine/scene/Template.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace engine::scene {

Template::Template() : _holder("<template>") {}

Template::~Template() = default;

GameObject& Template::Root() const {
    if (_holder.Roots().empty())
        throw std::logic_error(ErrorPrefix<Template>() + "\"" + Path() + "\" has no object");
    return _holder.Roots().front()->GetGameObject();
}

}  // namespace engine::scene
