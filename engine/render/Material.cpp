#include "engine/render/Material.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine::render {

using nlohmann::json;

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error("[Material] " + where + ": " + what);
}

int Hex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

core::Color ParseColor(const json& j, const std::string& where) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            Fail(where, "colour text must be #rrggbb or #rrggbbaa, got '" + s + "'");
        float ch[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int hi = Hex(s[1 + i * 2]), lo = Hex(s[2 + i * 2]);
            if (hi < 0 || lo < 0)
                Fail(where, "colour text must be #rrggbb or #rrggbbaa, got '" + s + "'");
            ch[i] = float(hi * 16 + lo) / 255.0f;
        }
        return {ch[0], ch[1], ch[2], ch[3]};
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        Fail(where, "colour must be [r, g, b], [r, g, b, a] or \"#rrggbb\"");
    float ch[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            Fail(where, "colour channels must be numbers");
        ch[i] = j[i].get<float>();
        if (ch[i] < 0.0f || ch[i] > 1.0f)
            Fail(where, "colour channels must lie in 0..1");
    }
    return {ch[0], ch[1], ch[2], ch[3]};
}

Material ParseMaterial(const json& j, const std::string& source) {
    if (!j.is_object())
        Fail(source, "a material file holds one JSON object");
    Material m;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        auto expectBool = [&](bool& out) {
            if (!v.is_boolean())
                Fail(source, "field '" + key + "' must be true or false");
            out = v.get<bool>();
        };
        if (key == "name") {
            if (!v.is_string())
                Fail(source, "field 'name' must be text");
            m.Name = v.get<std::string>();
        } else if (key == "color") {
            m.Color = ParseColor(v, source + ": field 'color'");
        } else if (key == "emission") {
            m.Emission = ParseColor(v, source + ": field 'emission'");
        } else if (key == "texture") {
            if (!v.is_string())
                Fail(source, "field 'texture' must be a path");
            m.Texture = v.get<std::string>();
            if (m.Texture.find("..") != std::string::npos ||
                (!m.Texture.empty() && m.Texture[0] == '/'))
                Fail(source, "field 'texture' must be a path inside the data directory");
        } else if (key == "lit") {
            expectBool(m.Lit);
        } else if (key == "transparent") {
            expectBool(m.Transparent);
        } else if (key == "castShadows") {
            expectBool(m.CastShadows);
        } else if (key == "rim") {
            if (!v.is_number())
                Fail(source, "field 'rim' must be a number");
            m.Rim = v.get<float>();
            if (m.Rim < 0.0f || m.Rim > 1.0f)
                Fail(source, "field 'rim' must lie in 0..1");
        } else {
            Fail(source, "unknown field '" + key + "'");
        }
    }
    return m;
}

MaterialPtr MaterialLibrary::Get(const std::string& path) {
    auto found = _cache.find(path);
    if (found != _cache.end())
        return found->second;
    if (path.find("..") != std::string::npos || path.empty() || path[0] == '/')
        Fail(path, "material paths are relative to the data directory");
    std::string full = _dataDir + "/" + path;
    std::ifstream file(full);
    if (!file)
        Fail(full, "can't read the file");
    json j;
    try {
        j = json::parse(file);
    } catch (const json::parse_error& e) {
        Fail(full, std::string("not valid JSON: ") + e.what());
    }
    auto material = std::make_shared<Material>(ParseMaterial(j, full));
    if (material->Name.empty())
        material->Name = path;
    _cache.emplace(path, material);
    return material;
}

}  // namespace engine::render
