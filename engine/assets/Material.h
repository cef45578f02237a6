#pragma once
// Material: a settings asset describing a surface: the shader's name, a base colour and an
// optional texture (a path under assets/). The renderer reads it; run-time copies (a
// material swapped in after a hit) are made with the copy constructor.
#include <string>

#include "engine/assets/SettingsAsset.h"
#include "engine/core/Color.h"

namespace engine::assets {

class Material : public SettingsAsset {
public:
    Material() = default;
    Material(const Material&) = default;

    std::string Shader = "Standard";
    core::Color Color = core::Color::White();
    /// Image path under assets/, empty for none.
    std::string Texture;

    static void Describe(TypeBuilder<Material>& type) {
        type.Field("Shader", &Material::Shader)
            .Field("Color", &Material::Color)
            .AssetPathField("Texture", &Material::Texture);
    }
};

/// Registers the asset types of this module (Material).
void RegisterAssetTypes(TypeRegistry& registry);

}  // namespace engine::assets
