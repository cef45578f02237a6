#pragma once
// Small components shared by the scene tests: they record their lifecycle calls.
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine::scene::testing {

/// Every lifecycle call, as "<object>.<call>", in the order they happened.
inline std::vector<std::string>& Journal() {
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
    void Update(float) override { ++Updates; }
    void LateUpdate(float) override { ++LateUpdates; }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* what) { Journal().push_back(Name() + "." + what); }
};

}  // namespace engine::scene::testing
