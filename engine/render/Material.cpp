/*
 * Turns material assets into the plain values the renderer draws with, and caches the results by
 * asset address. Resolve compares the cached inputs with the asset on each call and rebuilds only
 * on a difference, so an asset edited in place takes effect at its next Resolve. EndFrame sweeps
 * out entries that went unused.
 */
#include "engine/render/Material.h"

#include "engine/assets/Material.h"
#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"

using engine::core::ErrorPrefix;

namespace engine::render {

bool IsKnownShader(const std::string& s) {
    return s == "Standard" || s == "Character" || s == "Emissive" || s == "Unlit" ||
           s == "Transparent" || s == "UnlitTransparent";
}

Material ResolveMaterial(const assets::Material& asset, bool* knownShader) {
    Material m;
    m.Name = asset.Path().empty() ? asset.Shader : asset.Path();
    m.Color = asset.Color;
    m.Texture = asset.Texture;
    const std::string& s = asset.Shader;
    if (knownShader)
        *knownShader = IsKnownShader(s);
    if (s == "Character") {
        m.Rim = 0.6f;
    } else if (s == "Emissive") {
        m.Rim = 0.2f;
        m.Emission = asset.Color * 0.35f;
        // Keeps the emission's alpha at one, whatever the scaling did to it.
        m.Emission.a = 1.0f;
    } else if (s == "Unlit") {
        m.Lit = false;
    } else if (s == "Transparent") {
        m.Transparent = true;
        m.CastShadows = false;
    } else if (s == "UnlitTransparent") {
        m.Lit = false;
        m.Transparent = true;
        m.CastShadows = false;
    } else {
        m.Rim = 0.1f;
    }
    return m;
}

std::shared_ptr<const Material> MaterialResolver::Resolve(const assets::Material& asset) {
    Entry& e = _entries[&asset];
    // An address may be reused by another asset, so every input of the look is compared too. A
    // change makes a new Material; those already handed out keep their values.
    if (!e.Resolved || e.Shader != asset.Shader || e.Color != asset.Color ||
        e.Texture != asset.Texture || e.Path != asset.Path()) {
        bool known = true;
        e.Resolved = std::make_shared<const Material>(ResolveMaterial(asset, &known));
        e.Shader = asset.Shader;
        e.Color = asset.Color;
        e.Texture = asset.Texture;
        e.Path = asset.Path();
        // _warned outlives the entries, so an asset dropped and resolved again isn't reported
        // twice.
        if (!known && _warned.insert(asset.Shader + "|" + asset.Path()).second)
            core::Log::Warning(ErrorPrefix<MaterialResolver>() + "material '" + e.Resolved->Name +
                               "' uses unknown shader '" + asset.Shader + "'; drawn as Standard");
    }
    e.Used = true;
    return e.Resolved;
}

void MaterialResolver::EndFrame() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (!it->second.Used) {
            it = _entries.erase(it);
        } else {
            // An asset last resolved in frame 1 survives that frame's sweep with the flag cleared,
            // and goes in frame 2's.
            it->second.Used = false;
            ++it;
        }
    }
}

}  // namespace engine::render
