/*
 * Makes "Material" a type name that settings files can use.
 */
#include "engine/assets/Material.h"

namespace engine::assets {

void RegisterAssetTypes(TypeRegistry& registry) {
    registry.Register<Material>("Material");
}

}  // namespace engine::assets
