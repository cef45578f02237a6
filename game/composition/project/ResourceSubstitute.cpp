/*
 * Holds the registry's two tables as function-local statics, built empty on first use, so
 * registering does not depend on the order of static initialisation.
 */
#include "game/composition/project/ResourceSubstitute.h"

namespace game::composition::project {

std::unordered_map<std::type_index, ResourceSubstitute::TypeBinder>& ResourceSubstitute::Types() {
    static std::unordered_map<std::type_index, TypeBinder> types;
    return types;
}

std::unordered_map<std::type_index, std::shared_ptr<void>>& ResourceSubstitute::Instances() {
    static std::unordered_map<std::type_index, std::shared_ptr<void>> instances;
    return instances;
}

}  // namespace game::composition::project
