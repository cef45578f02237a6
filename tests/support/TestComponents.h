/*
 * Gives scene tests two components whose effects can be read back afterwards. Recorder writes its
 * one-off lifecycle calls to a journal shared by the whole process and counts frame updates in its
 * own members, while Probe and KeyFloat carry plain data whose Describe functions map field names
 * to members. Nothing here empties the journal, so a test that compares its contents has to clear
 * it first.
 */
#pragma once
// Small components shared by the scene tests: they record their lifecycle calls.
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"

namespace engine::scene::testing {

/// Every lifecycle call, as "<object>.<call>", in the order they happened.
inline std::vector<std::string>& Journal() {
    // A static local of an inline function is one object across all translation units, so
    // components and tests see the same vector. Entries stay until someone clears them through the
    // returned reference.
    static std::vector<std::string> journal;
    return journal;
}

class Recorder : public Component {
public:
    int Updates = 0;
    int LateUpdates = 0;
    int Value = 0;
    core::Ref<GameObject> Target;
    core::Ref<Transform> Point;

    static void Describe(assets::TypeBuilder<Recorder>& type) {
        type.Field("Value", &Recorder::Value)
            .Field("Target", &Recorder::Target)
            .Field("Point", &Recorder::Point);
    }

protected:
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    // Frame updates are counted rather than journaled, so the number of frames a test runs does
    // not change the journal it compares.
    void Update(float) override { ++Updates; }
    void LateUpdate(float) override { ++LateUpdates; }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    // The name is read at the moment of the call: an object named "Door" yields "Door.Awake", and
    // a later rename shows in later entries.
    void Log(const char* what) { Journal().push_back(Name() + "." + what); }
};

enum class ProbeMode { Off = 0, Slow = 1, Fast = 2 };

struct KeyFloat {
    std::string Key;
    float Value = 0.0f;
    static void Describe(assets::TypeBuilder<KeyFloat>& type) {
        type.Field("Key", &KeyFloat::Key).Field("Value", &KeyFloat::Value);
    }
};

/// A component with one field of every kind the readers know.
class Probe : public Component {
public:
    std::vector<core::Ref<Recorder>> Peers;
    core::Vector3 Offset;
    core::Color Tint;
    core::Quaternion Turn;
    ProbeMode Mode = ProbeMode::Off;
    std::vector<KeyFloat> Pairs;
    assets::AssetRef<Template> Spawn;

    static void Describe(assets::TypeBuilder<Probe>& type) {
        type.Field("Peers", &Probe::Peers)
            .Field("Offset", &Probe::Offset)
            .Field("Tint", &Probe::Tint)
            .Field("Turn", &Probe::Turn)
            .Field("Mode", &Probe::Mode)
            .Field("Pairs", &Probe::Pairs)
            .Field("Spawn", &Probe::Spawn);
    }
};

}  // namespace engine::scene::testing
