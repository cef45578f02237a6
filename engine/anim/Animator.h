#pragma once
// Animator: the component that plays a controller's procedural clips on the character rig,
// chosen by its parameters (int, float and bool, addressed by name or by StringToHash(name)).
// Its one file field is "Controller", the path of an animator controller asset.
//
// The frame loop advances every active animator once per frame in the animation stage
// (AdvanceAnimators), after the update stage in which gameplay writes the parameters.
// Each Advance(dt) picks the state to play (see AnimatorController.h for the rules) and
// advances it; CurrentPose() is that state's pose, cross-faded for BLEND_SECONDS after a change
// of state. The pose is sampled when first asked for after an Advance, so a run that draws
// nothing (headless) samples only at changes of state.
// Writing a parameter the controller lacks, or with the wrong type, logs a warning and
// changes nothing. Without a controller the animator holds the rest pose. Main-thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Pose.h"
#include "engine/assets/AssetRef.h"
#include "engine/scene/Component.h"

namespace engine::scene {
class SceneManager;
}

namespace engine::anim {

class Animator : public scene::Component {
public:
    static constexpr float BLEND_SECONDS = 0.12f;

    /// Stable 32-bit hash of a parameter name (FNV-1a), the same in every run.
    static int StringToHash(std::string_view name);

    /// Installs a controller: parameters take their defaults and the default state starts.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return _controller; }

    void SetInteger(std::string_view name, int value);
    void SetInteger(int hash, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int hash) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int hash, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int hash) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int hash, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int hash) const;

    /// Advances by dt seconds (scaled by Speed). dt < 0 counts as 0.
    void Advance(float dt);

    /// The pose of the last Advance (made on the first call after it).
    const Pose& CurrentPose() const;
    /// Name of the playing state; empty without a controller.
    std::string_view CurrentState() const;
    /// Seconds the current state has played (after its speed parameter).
    float StateTime() const { return _stateTime; }
    /// True once a "once" or "hold" state has reached its end.
    bool StateFinished() const { return _finished; }

    float Speed = 1.0f;
    /// The controller named in the file; installed when the component wakes.
    assets::AssetRef<AnimatorController> ControllerAsset;

    static void Describe(assets::TypeBuilder<Animator>& type) {
        type.Field("Controller", &Animator::ControllerAsset);
    }

protected:
    void Awake() override;

private:
    int Find(int hash) const;
    int Checked(int hash, ParameterType type, const char* op) const;
    void Write(int hash, ParameterType type, float value);
    float Read(int hash, ParameterType type) const;
    bool Matches(const StateDef& state) const;
    bool Triggered(const StateDef& state) const;
    int Choose() const;
    void Enter(int state);

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<int> _hashes;
    std::vector<float> _values;
    std::vector<bool> _written;  // since the last Update
    int _state = -1;
    float _stateTime = 0.0f;
    bool _finished = false;
    mutable Pose _pose;
    // The clip time of the last Advance, and whether _pose has yet to be made for it.
    float _poseAt = 0.0f;
    mutable bool _poseDue = false;
    // Whether Choose() may answer other than the playing state (something it reads changed).
    bool _chooseDue = true;
    Pose _from;
    float _blend = 1.0f;  // 0 at a state change .. 1 when the new clip shows alone
};

/// Advances every active and enabled animator of the loaded scenes by `dt` seconds.
void AdvanceAnimators(const scene::SceneManager& scenes, float dt);
/// Registers Animator and lets `database` load controller files.
void RegisterAnimTypes(assets::TypeRegistry& registry);

}  // namespace engine::anim
