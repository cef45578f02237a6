/*
 * Chooses which state of a controller plays from its parameter values, moves that state's time on
 * and makes the blended pose on demand. A setter stores a value and marks it written; the next
 * Advance lets Choose weigh values and marks, enters a new state if needed, then clears the marks.
 * _hashes, _values and _written run parallel to the controller's Parameters, so one index serves
 * all four. Gameplay must therefore write before Advance for a value to count in that frame.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/scene/SceneManager.h"

using engine::core::ErrorPrefix;

namespace engine::anim {

namespace {
const char* TypeName(ParameterType t) {
    switch (t) {
        case ParameterType::Int:
            return "int";
        case ParameterType::Float:
            return "float";
        case ParameterType::Bool:
            return "bool";
    }
    return "?";
}
}  // namespace

// Bytes are taken as unsigned, so characters above 127 hash the same whether or not char is
// signed. The product wraps at 32 bits, and the result may be negative: an empty name gives
// -2128831035.
int Animator::StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// Drops all values, marks and playback of the previous controller, even when the same one is
// passed again. A null controller leaves no parameters, no state and a default Pose.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    _hashes.clear();
    _values.clear();
    _written.clear();
    _state = -1;
    _stateTime = 0.0f;
    _finished = false;
    _pose = Pose{};
    _poseDue = false;
    _chooseDue = true;
    _blend = 1.0f;
    if (!_controller)
        return;
    for (const ParameterDef& p : _controller->Parameters) {
        _hashes.push_back(StringToHash(p.Name));
        _values.push_back(p.Default);
        _written.push_back(false);
    }
    // Nothing is marked written and no state plays yet, so this takes the first state that isn't
    // "once" and whose conditions the defaults meet, or else DefaultState.
    _state = Choose();
    _blend = 1.0f;
    const StateDef& s = _controller->States[std::size_t(_state)];
    // Sampled at once, so CurrentPose has an answer before the first Advance.
    _pose = s.Clip->Sample(0.0f);
}

int Animator::Find(int hash) const {
    for (std::size_t i = 0; i < _hashes.size(); ++i)
        if (_hashes[i] == hash)
            return static_cast<int>(i);
    return -1;
}

// Gives the parameter's index, or -1 after a warning. Without a controller _hashes is empty, so
// the lookup fails before _controller is dereferenced.
int Animator::Checked(int hash, ParameterType type, const char* op) const {
    int i = Find(hash);
    if (i < 0) {
        core::Log::Warning(ErrorPrefix<Animator>() + op + ": parameter with hash " +
                           std::to_string(hash) + " does not exist");
        return -1;
    }
    const ParameterDef& def = _controller->Parameters[std::size_t(i)];
    if (def.Type != type) {
        core::Log::Warning(ErrorPrefix<Animator>() + op + ": parameter '" + def.Name + "' is " +
                           TypeName(def.Type) + ", not " + TypeName(type));
        return -1;
    }
    return i;
}

// The mark is set even if the value is unchanged, which is how writing the same number again can
// restart a one-shot.
void Animator::Write(int hash, ParameterType type, float value) {
    int i = Checked(hash, type, "set");
    if (i < 0)
        return;
    _values[std::size_t(i)] = value;
    _written[std::size_t(i)] = true;
    _chooseDue = true;
}

// A failed lookup reads as 0, so the getters return 0 or false after the warning.
float Animator::Read(int hash, ParameterType type) const {
    int i = Checked(hash, type, "get");
    return i < 0 ? 0.0f : _values[std::size_t(i)];
}

void Animator::SetInteger(std::string_view n, int v) {
    SetInteger(StringToHash(n), v);
}
// Ints are stored as floats, which hold whole numbers exactly up to 16777216.
void Animator::SetInteger(int h, int v) {
    Write(h, ParameterType::Int, float(v));
}
int Animator::GetInteger(std::string_view n) const {
    return GetInteger(StringToHash(n));
}
int Animator::GetInteger(int h) const {
    return static_cast<int>(std::lround(Read(h, ParameterType::Int)));
}
void Animator::SetFloat(std::string_view n, float v) {
    SetFloat(StringToHash(n), v);
}
void Animator::SetFloat(int h, float v) {
    Write(h, ParameterType::Float, v);
}
float Animator::GetFloat(std::string_view n) const {
    return GetFloat(StringToHash(n));
}
float Animator::GetFloat(int h) const {
    return Read(h, ParameterType::Float);
}
void Animator::SetBool(std::string_view n, bool v) {
    SetBool(StringToHash(n), v);
}
void Animator::SetBool(int h, bool v) {
    Write(h, ParameterType::Bool, v ? 1.0f : 0.0f);
}
bool Animator::GetBool(std::string_view n) const {
    return GetBool(StringToHash(n));
}
bool Animator::GetBool(int h) const {
    return Read(h, ParameterType::Bool) != 0.0f;
}

// All conditions must hold, so a state with none matches every time.
bool Animator::Matches(const StateDef& s) const {
    for (const StateCondition& c : s.When)
        if (std::lround(_values[std::size_t(c.Parameter)]) != c.Value)
            return false;
    return true;
}

// Needs a matching state and a fresh write to at least one parameter it tests. A state without
// conditions is never triggered.
bool Animator::Triggered(const StateDef& s) const {
    if (!Matches(s))
        return false;
    for (const StateCondition& c : s.When)
        if (_written[std::size_t(c.Parameter)])
            return true;
    return false;
}

int Animator::Choose() const {
    const auto& states = _controller->States;
    // A freshly written value starts its one-shot or final state even over a playing one-shot.
    for (std::size_t i = 0; i < states.size(); ++i)
        if ((states[i].Once || states[i].Hold) && Triggered(states[i]))
            return static_cast<int>(i);
    // A one-shot keeps playing to its end even when its conditions no longer hold.
    if (_state >= 0 && states[std::size_t(_state)].Once && !_finished)
        return _state;
    // List order sets priority. One-shots are passed over because they start only by a trigger,
    // while a "hold" state can also be entered here on its values alone.
    for (std::size_t i = 0; i < states.size(); ++i)
        if (!states[i].Once && Matches(states[i]))
            return static_cast<int>(i);
    return _controller->DefaultState;
}

void Animator::Enter(int state) {
    _chooseDue = true;
    // Must come before _state changes: a pose still due is sampled from the old state's clip.
    // Entering during a fade starts from the blended pose, so the figure doesn't jump.
    _from = CurrentPose();
    _blend = 0.0f;
    _state = state;
    _stateTime = 0.0f;
    _finished = false;
}

void Animator::Advance(float dt) {
    if (!_controller)
        return;
    dt = std::max(0.0f, dt) * Speed;
    const auto& states = _controller->States;
    // The choice reads the values, the written flags, the state and whether it has finished;
    // while none of them changed it is the state already playing.
    if (_chooseDue) {
        int next = Choose();
        // Choose also returns the playing one-shot when it is simply unfinished; only a fresh
        // trigger makes it start again from zero.
        bool restart = next == _state && states[std::size_t(next)].Once &&
                       Triggered(states[std::size_t(next)]);
        const bool enter = next != _state || restart;
        if (enter)
            Enter(next);
        const bool written = std::find(_written.begin(), _written.end(), true) != _written.end();
        std::fill(_written.begin(), _written.end(), false);
        // Clearing the marks or entering a state changes what Choose reads, so the next Advance
        // has to choose again.
        _chooseDue = enter || written;
    }

    const StateDef& s = states[std::size_t(_state)];
    // A negative index means the state has no speed parameter and plays at rate 1.
    float rate = s.SpeedParameter >= 0 ? _values[std::size_t(s.SpeedParameter)] : 1.0f;
    _stateTime += dt * rate;
    float len = s.Clip->Length;
    float t;
    if (s.Once || s.Hold) {
        // The clip time stops at the end while _stateTime runs on: at 0.6 seconds in a 0.5 second
        // clip, t is 0.5 and the state is finished.
        t = std::min(_stateTime, len);
        const bool finished = _stateTime >= len;
        // Reaching the end asks for a new choice, which the next Advance makes, so a one-shot
        // shows its last pose first.
        _chooseDue = _chooseDue || finished != _finished;
        _finished = finished;
    } else {
        t = core::Mathf::Repeat(_stateTime, len);
    }
    // The fade follows dt and Speed but not the state's own rate. Steps of 0.016 seconds add about
    // 0.133 each, so it is complete on the eighth.
    _blend = std::min(1.0f, _blend + dt / BLEND_SECONDS);
    // Posed when asked for: only drawing (and the next change of state) reads the pose.
    _poseAt = t;
    _poseDue = true;
}

// Fills the mutable cache at most once per Advance. The returned reference is to that cache, so
// its contents change when a later pose is made.
const Pose& Animator::CurrentPose() const {
    if (_poseDue) {
        Pose target = _controller->States[std::size_t(_state)].Clip->Sample(_poseAt);
        _pose = _blend >= 1.0f ? target : Pose::Lerp(_from, target, _blend);
        _poseDue = false;
    }
    return _pose;
}

void Animator::Awake() {
    // A controller already installed from this asset is left alone, since SetController would
    // reset its parameters and playback.
    if (ControllerAsset && ControllerAsset.Shared() != _controller)
        SetController(ControllerAsset.Shared());
}

void AdvanceAnimators(const scene::SceneManager& scenes, float dt) {
    scenes.Components().ForEachEnabled<Animator>([&](Animator& a) { a.Advance(dt); });
}

void RegisterAnimTypes(assets::TypeRegistry& registry) {
    registry.Register<Animator>("Animator");
}

std::string_view Animator::CurrentState() const {
    if (!_controller || _state < 0)
        return {};
    return _controller->States[std::size_t(_state)].Name;
}

}  // namespace engine::anim
