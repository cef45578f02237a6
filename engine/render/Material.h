#pragma once
// Material as the renderer draws it, resolved from a material asset (engine/assets/Material:
// {"type": "Material", "Shader": ..., "Color": [r, g, b, a], "Texture": "textures/x.png"}).
//
// The asset's Shader picks the look:
//   "Standard"          lit, opaque
//   "Character"         lit with a strong rim light, so characters stand out from the ground
//   "Emissive"          lit and glowing in its own colour (pick-ups, the goal)
//   "Unlit"             flat colour, no light or shadow
//   "Transparent"       lit, blended by the colour's alpha, casts no shadow
//   "UnlitTransparent"  flat, blended, casts no shadow
// An unknown shader draws as Standard and is reported once (a warning naming the material).
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Color.h"

namespace engine::assets {
class Material;
}

namespace engine::render {

struct Material {
    std::string Name;
    core::Color Color = core::Color::White();
    std::string Texture;  // path under the assets root, empty for none
    bool Lit = true;
    bool Transparent = false;
    float Rim = 0.0f;  // 0..1
    core::Color Emission = core::Color::Black();
    bool CastShadows = true;

    bool operator==(const Material&) const = default;
};

/// The shader names above; false for any other.
bool IsKnownShader(const std::string& shader);
/// The look of `asset`; `knownShader` tells whether its Shader was one of the list.
Material ResolveMaterial(const assets::Material& asset, bool* knownShader = nullptr);

/// Resolves material assets once each and keeps the result while the asset keeps its values
/// (a tinted copy resolves afresh). Entries of assets not seen for a frame are dropped.
class MaterialResolver {
public:
    std::shared_ptr<const Material> Resolve(const assets::Material& asset);
    /// Call once per frame after collecting; drops entries unused since the last call.
    void EndFrame();
    std::size_t Size() const { return _entries.size(); }

private:
    struct Entry {
        std::string Shader;
        core::Color Color;
        std::string Texture;
        std::string Path;
        std::shared_ptr<const Material> Resolved;
        bool Used = false;
    };
    std::map<const assets::Material*, Entry> _entries;
    std::set<std::string> _warned;
};

}  // namespace engine::render
