/*
 * Simulates and draws a small arena around one dragged character. OnPointer records the press and
 * the latest drag position and starts the jump on release; Update turns that state into movement
 * and advances the animators, the ball and the effects; BuildFrame and TraceObjects read the
 * result without changing it. The layout, the walking and the camera share CAMERA_YAW, so a change
 * to it turns all three together.
 */
#include "app/DemoScene.h"

#include <cmath>

#include "engine/anim/AnimatorController.h"
#include "engine/assets/Material.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/render/CharacterRig.h"

namespace app {

using engine::core::Mathf;
using engine::core::Quaternion;
using engine::core::Vector2;
using engine::core::Vector3;
using namespace engine::render;

namespace {

constexpr float CAMERA_YAW = 51.0f;
constexpr float CAMERA_PITCH = 52.0f;
constexpr float CAMERA_DISTANCE = 17.0f;
constexpr float WALK_SPEED = 4.0f;
constexpr float ROPE_LENGTH = 3.2f;
constexpr int STAGE_IDLE = 0, STAGE_WALK = 1, STAGE_JUMP = 2;

// A point on the ground `across` units to the camera's right and `ahead` units away from it,
// so the layout reads the same on screen whatever the yaw.
Vector3 Ground(float across, float ahead, float height = 0.0f) {
    // The camera's right on the ground is (c, 0, -s) and its forward direction (s, 0, c). At 51
    // degrees Ground(0, 12) gives about (9.3, 0, 7.6).
    float s = std::sin(CAMERA_YAW * Mathf::DEG2RAD), c = std::cos(CAMERA_YAW * Mathf::DEG2RAD);
    return {across * c + ahead * s, height, -across * s + ahead * c};
}

MeshDraw Mesh(PrimitiveMesh mesh, Vector3 pos, Vector3 scale,
              const std::shared_ptr<const Material>& m, float yaw = 0.0f) {
    MeshDraw d;
    d.Mesh = mesh;
    d.Model = Matrix4x4::TRS(pos, Quaternion::Euler(0, yaw, 0), scale);
    d.MaterialRef = m;
    return d;
}

}  // namespace

MaterialPtr DemoScene::Load(const std::string& path) {
    // operator[] adds a null entry for a new path, which is then filled, so a material is resolved
    // once and later calls share the pointer.
    auto& m = _materials[path];
    if (!m)
        m = std::make_shared<const Material>(
            ResolveMaterial(*_assets.Load<engine::assets::Material>(path)));
    return m;
}

DemoScene::DemoScene(engine::assets::AssetDatabase& assets, int extraCrates) : _assets(assets) {
    auto controller = assets.Load<engine::anim::AnimatorController>("animators/Character.json");
    // Each path that BuildFrame asks for with at() must be in this list, or at() throws
    // std::out_of_range; being const, BuildFrame cannot call Load itself.
    for (const char* name : {"Ground", "Path", "Stone", "Crate", "AidKit", "AidCross", "Goal",
                             "Ball", "Arrow", "Player", "Enemy"})
        Load(std::string("materials/") + name + ".json");
    _player.Position = {0, 0, 0};
    _player.Yaw = CAMERA_YAW;
    _player.Material = Load("materials/Player.json");
    _player.Animator->SetController(controller);
    // Later code picks enemies by index: 0 walks on the spot, 1 strikes, and the death effect
    // plays at 2, so at least three are needed.
    const Vector3 enemyAt[] = {Ground(-2.6f, 6.5f), Ground(2.4f, 5.0f), Ground(0.3f, 9.0f)};
    for (Vector3 p : enemyAt) {
        Character e;
        e.Position = p;
        e.Yaw = CAMERA_YAW + 180.0f;
        e.Material = Load("materials/Enemy.json");
        e.Animator->SetController(controller);
        _enemies.push_back(std::move(e));
    }
    _enemies[0].Animator->SetInteger("Stage", STAGE_WALK);
    _enemies[0].Animator->SetFloat("WalkMultiplier", 1.46f);
    _ball = Ground(0.8f, -2.6f, 0.5f);
    // Index 0 is the crate the trace reports and index 3 the one the debris comes from, so keep
    // their places. The third is stacked, its centre at 1.5 over two at 0.5.
    _crates = {Ground(2.3f, 1.0f, 0.5f), Ground(2.5f, 2.1f, 0.5f), Ground(2.4f, 1.5f, 1.5f),
               Ground(-3.0f, -1.5f, 0.5f)};
    // Extra crates on a grid behind the arena, for the benchmarks' large scenes.
    for (int i = 0; i < extraCrates; ++i)
        _crates.push_back({-12.0f + float(i % 25), 0.5f, 14.0f + float(i / 25)});
    _aidKit = Ground(-2.4f, 2.2f, 0.35f);
    _goal = Ground(0.0f, 12.0f, 0.05f);
}

void DemoScene::OnPointer(const std::vector<engine::input::PointerEvent>& events) {
    using engine::input::PointerPhase;
    for (const auto& e : events) {
        switch (e.Phase) {
            case PointerPhase::Down:
                _pressed = true;
                _pressAt = _dragAt = e.Position;
                break;
            case PointerPhase::Drag:
                _dragAt = e.Position;
                break;
            case PointerPhase::Up:
                if (_pressed)
                    _player.Animator->SetInteger("Stage", STAGE_JUMP);
                _pressed = false;
                break;
        }
    }
}

void DemoScene::Update(const engine::time::FrameTime& t) {
    const float dt = t.DeltaTime;
    _time += dt;
    Vector2 offset = _dragAt - _pressAt;
    // Up to 4 pixels of offset count as a still finger. A pressed finger within that range matches
    // neither branch, so the stage stays as it was.
    if (_pressed && offset.Magnitude() > 4.0f) {
        // Screen offset turned by the camera's yaw, as the level's movement does it.
        Vector2 dir = offset.Normalized();
        float s = std::sin(CAMERA_YAW * Mathf::DEG2RAD), c = std::cos(CAMERA_YAW * Mathf::DEG2RAD);
        // dir (0, 1) becomes about (0.78, 0, 0.63), so the yaw below comes out as 51. dir has
        // length 1, so the walking speed does not depend on how far the finger was dragged.
        Vector3 world{dir.x * c + dir.y * s, 0.0f, -dir.x * s + dir.y * c};
        _player.Position += world * (WALK_SPEED * dt);
        _player.Yaw = std::atan2(world.x, world.z) * Mathf::RAD2DEG;
        if (_player.Animator->GetInteger("Stage") != STAGE_WALK)
            _player.Animator->SetInteger("Stage", STAGE_WALK);
    } else if (!_pressed && _player.Animator->GetInteger("Stage") == STAGE_WALK) {
        _player.Animator->SetInteger("Stage", STAGE_IDLE);
    }
    _player.Animator->Advance(dt);
    for (auto& e : _enemies)
        e.Animator->Advance(dt);
    // True on the first frame past each multiple of 2.5 s: at a dt of 1/60 the remainder falls
    // below dt once per period. The second test leaves out the start of the run, where the
    // remainder is also small.
    if (std::fmod(_time, 2.5) < dt && _time > 1.0)
        _enemies[1].Animator->SetInteger("Stage", 3);  // strike now and then

    // The ball hangs on its rope: pulled back within reach, with a little swing and damping.
    Vector3 toBall = _ball - _player.Position;
    toBall.y = 0;
    float d = toBall.Magnitude();
    // Within 3.2 units the rope is slack and does not pull. Beyond that the pull grows with the
    // excess: at d = 3.7 it is 0.5 * 30 = 15 units per second squared, which adds 0.25 units/s in
    // a 1/60 s frame.
    if (d > ROPE_LENGTH)
        _ballVelocity -= toBall.Normalized() * ((d - ROPE_LENGTH) * 30.0f * dt);
    // Held at zero or above: a frame longer than 0.4 s would otherwise make the factor negative
    // and reverse the ball.
    _ballVelocity *= std::max(0.0f, 1.0f - 2.5f * dt);
    _ball += _ballVelocity * dt;
    _ball.y = 0.5f;

    // A fixed timetable of effects.
    if (_time >= 0.5 + 1.5 * _nextBurst) {
        const Vector3 where[] = {_crates[3] + Vector3(0, 0.3f, 0), _aidKit + Vector3(0, 0.6f, 0),
                                 _enemies[2].Position + Vector3(0, 1.0f, 0)};
        const ParticlePreset presets[] = {ParticlePreset::Debris, ParticlePreset::HealSparkle,
                                          ParticlePreset::EnemyDeath};
        // Bursts fall due at 0.5, 2.0, 3.5 s and so on, at most one per Update, and cycle through
        // debris, heal and death. The seed follows the burst's number, so burst 4 starts from 1004
        // in every run.
        int k = _nextBurst % 3;
        _bursts.push_back(
            {ParticleBurst(Preset(presets[k]), where[k], std::uint32_t(1000 + _nextBurst))});
        ++_nextBurst;
    }
    for (auto& b : _bursts)
        b.Effect.Update(dt);
    std::erase_if(_bursts, [](const Burst& b) { return b.Effect.Finished(); });
}

RenderCamera DemoScene::Camera() const {
    RenderCamera cam;
    cam.Settings.FieldOfView = 45.0f;
    cam.Settings.Clear = ClearFlags::Skybox;
    cam.Settings.Background = {0.42f, 0.66f, 0.90f, 1.0f};
    cam.Rotation = Quaternion::Euler(CAMERA_PITCH, CAMERA_YAW, 0);
    // The camera looks 3 units past the player and stands 17 back along the same line, so it ends
    // 14 units behind a point 0.8 above the player's position.
    Vector3 target =
        _player.Position + Vector3(0, 0.8f, 0) + (cam.Rotation * Vector3::Forward()) * 3.0f;
    cam.Position = target - (cam.Rotation * Vector3::Forward()) * CAMERA_DISTANCE;
    return cam;
}

void DemoScene::BuildFrame(RenderFrame& frame) const {
    frame.Cameras.push_back(Camera());
    auto ground = _materials.at("materials/Ground.json");
    auto path = _materials.at("materials/Path.json");
    auto stone = _materials.at("materials/Stone.json");
    auto crate = _materials.at("materials/Crate.json");
    frame.Meshes.push_back(Mesh(PrimitiveMesh::Plane, {0, 0, 4}, {4, 1, 4}, ground));
    // A sandy path from the start to the goal, and a low stone wall around the arena.
    frame.Meshes.push_back(
        Mesh(PrimitiveMesh::Cube, Ground(0, 5, 0.01f), {3, 0.02f, 18}, path, CAMERA_YAW));
    for (int i = 0; i < 10; ++i) {
        float x = -18.0f + 4.0f * float(i);
        frame.Meshes.push_back(
            Mesh(PrimitiveMesh::Cube, {x + 2, 0.4f, -16}, {3.8f, 0.8f, 0.8f}, stone));
        frame.Meshes.push_back(
            Mesh(PrimitiveMesh::Cube, {x + 2, 0.4f, 24}, {3.8f, 0.8f, 0.8f}, stone));
        frame.Meshes.push_back(
            Mesh(PrimitiveMesh::Cube, {-20, 0.4f, x + 6}, {0.8f, 0.8f, 3.8f}, stone));
        frame.Meshes.push_back(
            Mesh(PrimitiveMesh::Cube, {20, 0.4f, x + 6}, {0.8f, 0.8f, 3.8f}, stone));
    }
    for (std::size_t i = 0; i < _crates.size(); ++i)
        frame.Meshes.push_back(
            Mesh(PrimitiveMesh::Cube, _crates[i], {0.95f, 0.95f, 0.95f}, crate, float(i) * 17.0f));
    auto kit = _materials.at("materials/AidKit.json");
    auto cross = _materials.at("materials/AidCross.json");
    float bob = 0.08f * std::sin(float(_time) * 3.0f);
    // The bob is at most 0.08, so the kit, centred at 0.35 and 0.5 high, keeps its underside at
    // least 0.02 above the ground. The bars' centres at 0.26 put the cross just over the lid at
    // 0.25.
    Vector3 k = _aidKit + Vector3(0, bob, 0);
    frame.Meshes.push_back(Mesh(PrimitiveMesh::Cube, k, {0.7f, 0.5f, 0.7f}, kit, 30));
    frame.Meshes.push_back(
        Mesh(PrimitiveMesh::Cube, k + Vector3(0, 0.26f, 0), {0.5f, 0.04f, 0.15f}, cross, 30));
    frame.Meshes.push_back(
        Mesh(PrimitiveMesh::Cube, k + Vector3(0, 0.26f, 0), {0.15f, 0.04f, 0.5f}, cross, 30));
    frame.Meshes.push_back(Mesh(PrimitiveMesh::Cylinder, _goal, {2.4f, 0.05f, 2.4f},
                                _materials.at("materials/Goal.json")));

    CharacterLook look;
    Matrix4x4 playerWorld =
        Matrix4x4::TRS(_player.Position, Quaternion::Euler(0, _player.Yaw, 0), Vector3::One());
    AppendCharacter(_player.Animator->CurrentPose(), playerWorld, _player.Material, look, 0,
                    frame.Meshes);
    for (const auto& e : _enemies)
        AppendCharacter(e.Animator->CurrentPose(),
                        Matrix4x4::TRS(e.Position, Quaternion::Euler(0, e.Yaw, 0), Vector3::One()),
                        e.Material, look, 0, frame.Meshes);

    frame.Meshes.push_back(
        Mesh(PrimitiveMesh::Sphere, _ball, {1, 1, 1}, _materials.at("materials/Ball.json")));
    // The direction arrow under the ball, pointing away from the player.
    Vector3 away = (_ball - _player.Position);
    away.y = 0;
    float arrowYaw = std::atan2(away.x, away.z) * Mathf::RAD2DEG;
    // The ball's centre is at 0.5, so the arrow's is at 0.03, just over the path's top at 0.02.
    frame.Meshes.push_back(
        Mesh(PrimitiveMesh::Cube, _ball + Vector3(0, -0.47f, 0) + away.Normalized() * 0.9f,
             {0.25f, 0.02f, 0.7f}, _materials.at("materials/Arrow.json"), arrowYaw));

    // The rope: from the character's hand to the ball, sagging a little.
    Vector3 hand =
        JointMatrix(_player.Animator->CurrentPose(), engine::anim::Joint::ArmR, playerWorld)
            .MultiplyPoint3x4({0, -0.55f, 0});
    LineDraw rope;
    rope.Width = 0.09f;
    rope.Color = {0.45f, 0.33f, 0.2f, 1.0f};
    const int n = 12;
    // Thirteen points make twelve segments. The sag follows sin(t * PI): zero at both ends, which
    // keeps the rope on the hand and the ball, and 0.35 at the middle point.
    for (int i = 0; i <= n; ++i) {
        float t = float(i) / float(n);
        Vector3 p = Vector3::LerpUnclamped(hand, _ball, t);
        p.y -= 0.35f * std::sin(t * Mathf::PI);
        rope.Points.push_back(p);
    }
    frame.Lines.push_back(std::move(rope));

    for (const auto& b : _bursts)
        b.Effect.Collect(frame.Particles);
}

nlohmann::json DemoScene::TraceObjects(Vector2 screen) const {
    // Built from the same Camera() as the drawn frame, so the pixels match the picture as long as
    // `screen` is the size drawn at.
    RenderCamera cam = Camera();
    CameraProjection proj(cam.Settings, cam.Position, cam.Rotation, screen);
    auto entry = [&](Vector3 p) {
        Vector3 s = proj.WorldToScreenPoint(p);
        return nlohmann::json{{"world", {p.x, p.y, p.z}}, {"screen", {s.x, s.y}}};
    };
    nlohmann::json enemies = nlohmann::json::array();
    for (const auto& e : _enemies)
        enemies.push_back(entry(e.Position + Vector3(0, 1.2f, 0)));
    return {{"player", entry(_player.Position + Vector3(0, 1.2f, 0))},
            {"ball", entry(_ball)},
            {"enemies", enemies},
            {"crate", entry(_crates[0])},
            {"ground", entry(Ground(-2.0f, -3.5f))}};
}

}  // namespace app
