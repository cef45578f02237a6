#pragma once
// DemoScene: the built-in scene the executable shows until levels load from scene files.
// A lit arena with the chained character and its ball, enemies, crates, an aid kit and the
// goal, drawn by the same render path the levels will use. A finger (or scripted input)
// walks the character in the dragged direction, turned by the level camera's 51 degree yaw;
// releasing plays the leap. Effects burst on a fixed timetable so every run looks the same.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/input/PointerEvent.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderFrame.h"
#include "engine/time/FrameTime.h"

namespace engine::render {
using MaterialPtr = std::shared_ptr<const Material>;
}

namespace app {

class DemoScene {
public:
    /// Loads the demo's materials and animator through `assets`.
    explicit DemoScene(engine::assets::AssetDatabase& assets, int extraCrates = 0);

    void OnPointer(const std::vector<engine::input::PointerEvent>& events);
    void Update(const engine::time::FrameTime& time);
    /// The camera the scene is seen through.
    engine::render::RenderCamera Camera() const;
    void BuildFrame(engine::render::RenderFrame& frame) const;

    /// Positions for the trace: world and, for `screen`, screen pixels of the key objects.
    nlohmann::json TraceObjects(engine::core::Vector2 screen) const;
    int PlayerStage() const { return _player.Animator->GetInteger("Stage"); }

private:
    struct Character {
        engine::core::Vector3 Position;
        float Yaw = 0.0f;
        std::unique_ptr<engine::anim::Animator> Animator =
            std::make_unique<engine::anim::Animator>();
        std::shared_ptr<const engine::render::Material> Material;
    };
    struct Burst {
        engine::render::ParticleBurst Effect;
    };

    engine::render::MaterialPtr Load(const std::string& path);

    engine::assets::AssetDatabase& _assets;
    std::map<std::string, engine::render::MaterialPtr> _materials;
    Character _player;
    std::vector<Character> _enemies;
    engine::core::Vector3 _ball;
    engine::core::Vector3 _ballVelocity;
    std::vector<engine::core::Vector3> _crates;
    engine::core::Vector3 _aidKit;
    engine::core::Vector3 _goal;
    std::vector<Burst> _bursts;
    bool _pressed = false;
    engine::core::Vector2 _pressAt;
    engine::core::Vector2 _dragAt;
    double _time = 0.0;
    int _nextBurst = 0;
};

}  // namespace app
