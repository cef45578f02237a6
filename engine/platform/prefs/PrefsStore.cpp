#include "engine/platform/prefs/PrefsStore.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/platform/files/Files.h"

using engine::core::ErrorPrefix;

namespace engine::platform::prefs {

using engine::platform::files::Files;
using nlohmann::json;

namespace {

// File layout: {"entries": {"<key>": {"int": 1} | {"float": 0.5} | {"string": "x"}}}.
// One object per entry keeps the kind explicit, so an integer 1 and a float 1.0 stay apart.
constexpr const char* ENTRIES = "entries";

// Floats are written with their shortest round-trip digits (0.1f as 0.1, not 0.100000001).
double FloatToJsonNumber(float value) {
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    double d = 0.0;
    std::from_chars(text, result.ptr, d);
    return d;
}

// JSON has no NaN or infinity; they are kept as their names.
std::optional<float> NonFinite(const std::string& name) {
    if (name == "NaN")
        return std::numeric_limits<float>::quiet_NaN();
    if (name == "Infinity")
        return std::numeric_limits<float>::infinity();
    if (name == "-Infinity")
        return -std::numeric_limits<float>::infinity();
    return std::nullopt;
}

json FloatEntry(float value) {
    if (std::isnan(value))
        return {{"float", "NaN"}};
    if (std::isinf(value))
        return {{"float", value > 0 ? "Infinity" : "-Infinity"}};
    return {{"float", FloatToJsonNumber(value)}};
}

}  // namespace

PrefsStore::PrefsStore(std::string filePath) : _filePath(std::move(filePath)) {
    Load();
}

PrefsStore::~PrefsStore() {
    Save();
}

void PrefsStore::Load() {
    if (!Files::Exists(_filePath))
        return;
    try {
        json document = json::parse(Files::ReadAll(_filePath));
        if (!document.is_object() || !document.contains(ENTRIES) || !document[ENTRIES].is_object())
            throw std::runtime_error("missing the \"entries\" object");
        std::map<std::string, Value> entries;
        for (const auto& [key, entry] : document[ENTRIES].items()) {
            if (!entry.is_object() || entry.size() != 1)
                throw std::runtime_error("entry \"" + key + "\" is not a one-member object");
            const std::string kind = entry.begin().key();
            const json& value = entry.begin().value();
            if (kind == "int" && value.is_number_integer()) {
                auto v = value.get<std::int64_t>();
                if (v < std::numeric_limits<std::int32_t>::min() ||
                    v > std::numeric_limits<std::int32_t>::max())
                    throw std::runtime_error("entry \"" + key + "\" is out of integer range");
                entries[key] = static_cast<std::int32_t>(v);
            } else if (kind == "float" && value.is_number()) {
                entries[key] = value.get<float>();
            } else if (kind == "float" && value.is_string() &&
                       NonFinite(value.get<std::string>())) {
                entries[key] = *NonFinite(value.get<std::string>());
            } else if (kind == "string" && value.is_string()) {
                entries[key] = value.get<std::string>();
            } else {
                throw std::runtime_error("entry \"" + key + "\" has an unknown kind or value");
            }
        }
        _entries = std::move(entries);
    } catch (const std::exception& e) {
        _entries.clear();
        _damagedOnDisk = true;
        engine::core::Log::Error(ErrorPrefix<PrefsStore>() + "Damaged preference file '" +
                                 _filePath + "', starting empty: " + e.what());
    }
}

void PrefsStore::SetInt(const std::string& key, std::int32_t value) {
    _entries[key] = value;
    _dirty = true;
}

void PrefsStore::SetFloat(const std::string& key, float value) {
    _entries[key] = value;
    _dirty = true;
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
    _entries[key] = value;
    _dirty = true;
}

std::int32_t PrefsStore::GetInt(const std::string& key, std::int32_t fallback) const {
    auto it = _entries.find(key);
    if (it == _entries.end())
        return fallback;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : fallback;
}

float PrefsStore::GetFloat(const std::string& key, float fallback) const {
    auto it = _entries.find(key);
    if (it == _entries.end())
        return fallback;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = _entries.find(key);
    if (it == _entries.end())
        return fallback;
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

bool PrefsStore::HasKey(const std::string& key) const {
    return _entries.count(key) != 0;
}

std::optional<PrefsStore::Kind> PrefsStore::KindOf(const std::string& key) const {
    auto it = _entries.find(key);
    if (it == _entries.end())
        return std::nullopt;
    return static_cast<Kind>(it->second.index());
}

void PrefsStore::DeleteKey(const std::string& key) {
    if (_entries.erase(key) != 0)
        _dirty = true;
}

void PrefsStore::DeleteAll() {
    if (!_entries.empty())
        _dirty = true;
    _entries.clear();
}

bool PrefsStore::Save() {
    if (!_dirty)
        return true;
    json entries = json::object();
    for (const auto& [key, value] : _entries) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            entries[key] = {{"int", *i}};
        else if (const auto* f = std::get_if<float>(&value))
            entries[key] = FloatEntry(*f);
        else
            entries[key] = {{"string", std::get<std::string>(value)}};
    }
    json document = {{ENTRIES, std::move(entries)}};
    try {
        Files::CreateDirectories(Files::DirectoryOf(_filePath));
        if (_damagedOnDisk && Files::Exists(_filePath)) {
            Files::Move(_filePath, _filePath + ".damaged");
            _damagedOnDisk = false;
        }
        // Strings may hold any bytes a caller stored; replace invalid UTF-8 rather than fail.
        Files::WriteAtomic(_filePath,
                           document.dump(-1, ' ', false, json::error_handler_t::replace));
        _dirty = false;
        return true;
    } catch (const std::exception& e) {
        engine::core::Log::Error(ErrorPrefix<PrefsStore>() +
                                 "Could not save preferences: " + e.what());
        return false;
    }
}

}  // namespace engine::platform::prefs
