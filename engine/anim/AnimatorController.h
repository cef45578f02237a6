#pragma once
// AnimatorController: the asset that tells an Animator which clip to play for which values of
// its parameters. JSON (assets/animators/*.json), the controller inside one top-level member
// "animatorController" so the asset database knows the file's kind:
//   {"animatorController": {
//     "parameters": [ {"name": "Stage", "type": "int", "default": 0},
//                     {"name": "WalkMultiplier", "type": "float", "default": 1} ],
//     "defaultState": "Idle",
//     "states": [
//       {"name": "Idle", "clip": "Idle", "when": {"Stage": 0}},
//       {"name": "Walk", "clip": "Walk", "when": {"Stage": 1}, "speed": "WalkMultiplier"},
//       {"name": "Attack", "clip": "Strike", "when": {"Stage": 3}, "once": true},
//       {"name": "Death", "clip": "Death", "when": {"Stage": 5}, "hold": true} ]
//   }}
// Parameter types: "int", "float", "bool". A state's "when" lists int or bool parameters and
// the values they must all equal; "speed" names a float parameter scaling the clip's rate.
// "once": the state starts each time one of its "when" parameters is written with a matching
// value (even the same value again) and plays to its end before idle or walk states take over,
// so a value that lasts one frame still plays the whole clip. "hold": plays once and stays on
// its last pose while it matches. Otherwise the clip loops while the state matches.
// A malformed asset fails with "[AnimatorController] <source>: <what>".
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/ProceduralClip.h"
#include "engine/assets/Asset.h"

namespace engine::assets {
class AssetDatabase;
}

namespace engine::anim {

enum class ParameterType { Int, Float, Bool };

struct ParameterDef {
    std::string Name;
    ParameterType Type = ParameterType::Int;
    float Default = 0.0f;  // bools: 0 or 1
};

struct StateCondition {
    int Parameter = 0;  // index into Parameters
    int Value = 0;      // bools as 0 / 1
};

struct StateDef {
    std::string Name;
    const ProceduralClip* Clip = nullptr;
    std::vector<StateCondition> When;
    int SpeedParameter = -1;  // float parameter index or -1
    bool Once = false;
    bool Hold = false;
};

struct AnimatorController : assets::Asset {
    std::string Source;
    std::vector<ParameterDef> Parameters;
    std::vector<StateDef> States;
    int DefaultState = 0;

    int FindParameter(const std::string& name) const;

    /// Parses the controller object itself (the value of "animatorController").
    static AnimatorController Parse(const nlohmann::json& json, const std::string& source);
    /// Reads a controller file; errors name the path.
    static std::shared_ptr<const AnimatorController> Load(const std::string& path);
    /// Lets `database` load controller files (dispatched on "animatorController").
    static void AddLoader(assets::AssetDatabase& database);
};

}  // namespace engine::anim
