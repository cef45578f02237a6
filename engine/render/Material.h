#pragma once
// Material: how a surface is shaded. Renderers share one Material through a shared_ptr (the
// "shared material"); asking a renderer for its own material clones it first, so tinting one
// object never changes the others.
//
// Asset files (assets/materials/*.json) hold one object with these optional fields:
//   "color": [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa"   (default white)
//   "texture": path relative to the data directory, a PNG (default none)
//   "lit": bool (default true; false ignores the light, for effects and lines)
//   "transparent": bool (default false; blends by the colour's alpha)
//   "rim": 0..1, strength of the rim light that lifts characters off the ground (default 0)
//   "emission": colour added regardless of light (default black)
//   "castShadows": bool (default true)
// A malformed file fails with "[Material] <file>: <what>", naming the field.
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Color.h"

namespace engine::render {

struct Material {
    std::string Name;
    core::Color Color = core::Color::White();
    std::string Texture;
    bool Lit = true;
    bool Transparent = false;
    float Rim = 0.0f;
    core::Color Emission = core::Color::Black();
    bool CastShadows = true;

    bool operator==(const Material&) const = default;
};

using MaterialPtr = std::shared_ptr<Material>;

/// Reads a material from parsed JSON; `source` names the file in messages.
Material ParseMaterial(const nlohmann::json& json, const std::string& source);
/// Parses a colour value as material files write it; throws std::runtime_error naming `where`.
core::Color ParseColor(const nlohmann::json& json, const std::string& where);

/// Loads material files by path relative to a data directory, once each.
class MaterialLibrary {
public:
    explicit MaterialLibrary(std::string dataDir) : _dataDir(std::move(dataDir)) {}
    /// The shared material of `path` (e.g. "materials/Ground.json"); throws on a bad file.
    MaterialPtr Get(const std::string& path);
    const std::string& DataDir() const { return _dataDir; }

private:
    std::string _dataDir;
    std::map<std::string, MaterialPtr> _cache;
};

}  // namespace engine::render
