/*
 * Turns the JSON of an animator controller into checked definitions, or throws an error that names
 * the source. Parse reads the parameters first, because states name them and are stored with their
 * indexes, then the states, then the default state. Load reads a file itself, while AddLoader
 * hooks the same Parse into the asset database. Animator uses the resulting indexes and clips
 * without checking them again, so a rule dropped here can become an out-of-range or null access
 * there.
 */
#include "engine/anim/AnimatorController.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/ErrorText.h"
#include "engine/platform/files/Files.h"

using engine::core::ErrorPrefix;

namespace engine::anim {

using nlohmann::json;

namespace {

// Always throws, so the code after each check can rely on what was checked.
[[noreturn]] void Fail(const std::string& source, const std::string& what) {
    throw std::runtime_error(ErrorPrefix<AnimatorController>() + source + ": " + what);
}

// Refuses unknown keys, so a misspelt optional field is an error rather than silently ignored.
// Callers check first that j is an object, as only objects have keys to read.
void OnlyKeys(const json& j, const std::set<std::string>& keys, const std::string& source,
              const std::string& where) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!keys.count(it.key()))
            Fail(source, where + ": unknown field '" + it.key() + "'");
}

}  // namespace

// Exact, case-sensitive search that gives -1 when nothing matches. Parse uses it to spot
// duplicates and to resolve the names in 'when' and 'speed'.
int AnimatorController::FindParameter(const std::string& name) const {
    for (std::size_t i = 0; i < Parameters.size(); ++i)
        if (Parameters[i].Name == name)
            return static_cast<int>(i);
    return -1;
}

AnimatorController AnimatorController::Parse(const json& j, const std::string& source) {
    if (!j.is_object())
        Fail(source, "the file must hold one JSON object");
    OnlyKeys(j, {"parameters", "states", "defaultState"}, source, "controller");
    AnimatorController c;
    c.Source = source;
    // The list may be left out; a state that then names a parameter in 'when' or 'speed' is
    // refused as unknown.
    if (j.contains("parameters")) {
        if (!j["parameters"].is_array())
            Fail(source, "'parameters' must be a list");
        for (std::size_t i = 0; i < j["parameters"].size(); ++i) {
            const json& p = j["parameters"][i];
            // Errors go by list position here because the name itself may be what is missing.
            std::string where = "parameters[" + std::to_string(i) + "]";
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
                Fail(source, where + ": needs a text 'name'");
            OnlyKeys(p, {"name", "type", "default"}, source, where);
            ParameterDef def;
            def.Name = p["name"].get<std::string>();
            // The search runs before the new entry is added, so any hit is an earlier duplicate,
            // which lookups by name could not tell apart.
            if (c.FindParameter(def.Name) >= 0)
                Fail(source, where + ": parameter '" + def.Name + "' is listed twice");
            std::string type = p.value("type", std::string("int"));
            if (type == "int")
                def.Type = ParameterType::Int;
            else if (type == "float")
                def.Type = ParameterType::Float;
            else if (type == "bool")
                def.Type = ParameterType::Bool;
            else
                Fail(source, where + ": type must be int, float or bool, got '" + type + "'");
            // Without a 'default' the parameter keeps the initial value of ParameterDef.
            if (p.contains("default")) {
                const json& d = p["default"];
                if (def.Type == ParameterType::Bool) {
                    if (!d.is_boolean())
                        Fail(source, where + ": default must be true or false");
                    // All types share one float slot, so true is stored as 1 and false as 0.
                    def.Default = d.get<bool>() ? 1.0f : 0.0f;
                } else {
                    // An int parameter takes 2 but refuses 2.5 and also 2.0, which JSON parsing
                    // holds as a floating number. A float parameter takes any of them.
                    if (!d.is_number() ||
                        (def.Type == ParameterType::Int && !d.is_number_integer()))
                        Fail(source, where + ": default must be a" +
                                         std::string(def.Type == ParameterType::Int ? "n integer"
                                                                                    : " number"));
                    def.Default = d.get<float>();
                }
            }
            c.Parameters.push_back(def);
        }
    }
    // At least one state is required because Animator indexes States as soon as a controller is
    // installed.
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        Fail(source, "'states' must be a non-empty list");
    for (std::size_t i = 0; i < j["states"].size(); ++i) {
        const json& s = j["states"][i];
        std::string where = "states[" + std::to_string(i) + "]";
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
            Fail(source, where + ": needs a text 'name'");
        OnlyKeys(s, {"name", "clip", "when", "speed", "once", "hold"}, source, where);
        StateDef st;
        st.Name = s["name"].get<std::string>();
        where = "state '" + st.Name + "'";
        // Names must be unique, since 'defaultState' finds its state by name.
        for (const StateDef& other : c.States)
            if (other.Name == st.Name)
                Fail(source, where + " is listed twice");
        if (!s.contains("clip") || !s["clip"].is_string())
            Fail(source, where + ": needs a text 'clip'");
        st.Clip = FindClip(s["clip"].get<std::string>());
        // Animator samples the clip without a null check, so an unknown name has to stop the load
        // here.
        if (!st.Clip)
            Fail(source, where + ": unknown clip '" + s["clip"].get<std::string>() + "'");
        if (s.contains("when")) {
            if (!s["when"].is_object())
                Fail(source, where + ": 'when' must map parameter names to values");
            // Each name is resolved to an index once, so playing needs no text lookups. The order
            // of the conditions doesn't matter because all of them must hold.
            for (auto it = s["when"].begin(); it != s["when"].end(); ++it) {
                int idx = c.FindParameter(it.key());
                if (idx < 0)
                    Fail(source, where + ": 'when' names unknown parameter '" + it.key() + "'");
                const ParameterDef& def = c.Parameters[std::size_t(idx)];
                StateCondition cond{idx, 0};
                // The value must fit the parameter's type: true on a bool becomes 1, and 2 on an
                // int stays 2. Float parameters fall through to the error, as conditions are
                // compared as whole numbers.
                if (def.Type == ParameterType::Bool && it.value().is_boolean())
                    cond.Value = it.value().get<bool>() ? 1 : 0;
                else if (def.Type == ParameterType::Int && it.value().is_number_integer())
                    cond.Value = it.value().get<int>();
                else
                    Fail(source, where + ": condition on '" + it.key() +
                                     "' must be an int or bool parameter with a matching value");
                st.When.push_back(cond);
            }
        }
        if (s.contains("speed")) {
            if (!s["speed"].is_string())
                Fail(source, where + ": 'speed' must name a float parameter");
            // The value of this parameter multiplies the state's time step, so 0.5 plays the clip
            // at half speed. Only float parameters are accepted.
            int idx = c.FindParameter(s["speed"].get<std::string>());
            if (idx < 0 || c.Parameters[std::size_t(idx)].Type != ParameterType::Float)
                Fail(source, where + ": 'speed' must name a float parameter");
            st.SpeedParameter = idx;
        }
        // Types are checked before value() reads the flags, because it would otherwise throw the
        // JSON library's own error, without the source or the state's name.
        for (const char* flag : {"once", "hold"})
            if (s.contains(flag) && !s[flag].is_boolean())
                Fail(source, where + ": '" + flag + "' must be true or false");
        st.Once = s.value("once", false);
        st.Hold = s.value("hold", false);
        // The two end differently: a "once" state gives way after its last frame, while a "hold"
        // state can stay there as long as its conditions hold.
        if (st.Once && st.Hold)
            Fail(source, where + ": a state is either 'once' or 'hold'");
        // A one-shot starts only when a parameter it tests is written, so without conditions it
        // could never play.
        if (st.Once && st.When.empty())
            Fail(source, where + ": a 'once' state needs a 'when' condition to start it");
        c.States.push_back(st);
    }
    // When the field is left out, DefaultState keeps the value it was constructed with.
    if (j.contains("defaultState")) {
        if (!j["defaultState"].is_string())
            Fail(source, "'defaultState' must name a state");
        std::string name = j["defaultState"].get<std::string>();
        // Serves as the "not found" mark for the search; it never leaves Parse, as the check below
        // throws on it.
        c.DefaultState = -1;
        for (std::size_t i = 0; i < c.States.size(); ++i)
            if (c.States[i].Name == name)
                c.DefaultState = static_cast<int>(i);
        if (c.DefaultState < 0)
            Fail(source, "'defaultState' names unknown state '" + name + "'");
        // The default is the fallback when no state matches, with no trigger involved, whereas a
        // one-shot is meant to start from one.
        if (c.States[std::size_t(c.DefaultState)].Once)
            Fail(source, "'defaultState' can't be a 'once' state");
    }
    return c;
}

// Failures to read the file and to parse its text are both rethrown through Fail, so the caller
// gets a runtime_error with the path in front.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& path) {
    std::string text;
    try {
        text = platform::files::Files::ReadAll(path);
    } catch (const platform::files::FileError& e) {
        Fail(path, std::string("can't read the file: ") + e.what());
    }
    json j;
    try {
        j = json::parse(text);
    } catch (const json::parse_error& e) {
        Fail(path, std::string("not valid JSON: ") + e.what());
    }
    // The object test comes first, so a file holding a list or a bare number gets this message
    // too.
    if (!j.is_object() || !j.contains("animatorController"))
        Fail(path, "an animator controller file holds {\"animatorController\": {...}}");
    return std::make_shared<const AnimatorController>(Parse(j["animatorController"], path));
}

void AnimatorController::AddLoader(assets::AssetDatabase& database) {
    database.AddJsonLoader(
        "animatorController", [](const assets::LoadRequest& request, assets::AssetDatabase&) {
            const nlohmann::json& j = *request.Json;
            // Refuses a second top-level key, which would otherwise be passed over unread.
            if (j.size() != 1)
                Fail(request.Path, "an animator controller file holds only \"animatorController\"");
            try {
                return std::shared_ptr<assets::Asset>(std::make_shared<AnimatorController>(
                    Parse(j["animatorController"], request.Path)));
            } catch (const std::runtime_error& e) {
                // Rethrown as the database's own error type with the path and the field attached;
                // Parse's message is kept as the detail.
                throw assets::AssetError(request.Path, "", "animatorController", e.what());
            }
        });
}

}  // namespace engine::anim
