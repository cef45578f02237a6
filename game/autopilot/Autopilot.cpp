#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/mesh/NavMesh.h"

namespace game::autopilot {

using engine::input::PointerPhase;

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float DEG = PI / 180.0f;
// A leg's end counts as reached this close (metres, across the floor).
constexpr float REACHED = 0.7f;
// Corners of a mesh path closer than this are passed over when steering.
constexpr float CORNER = 0.5f;
// Seconds between two plans of the route while nothing changes.
constexpr double REPLAN = 0.25;
// A crate is wound up for once the player is this close to it (metres).
constexpr float NEAR_CRATE = 5.0f;
// While aiming, a target farther than the reach plus this is walked toward first.
constexpr float DRIFT = 2.5f;
// After this long aiming without a clean shot, any aligned shot will do.
constexpr double AIM_PATIENCE = 5.0;
// Walking up to a target stops this far inside the reach.
constexpr float CLOSE_IN = 1.2f;
// How far ahead (metres) a swing checks the floor is free.
constexpr float LOOK_AHEAD = 1.1f;
// Less headway than this (metres) in STUCK seconds of play is being stuck...
constexpr float PROGRESS = 0.5f;
constexpr double STUCK = 1.5;
// ...and walking back toward the ball for this long frees the rope.
constexpr double UNSTICK = 0.6;
// The sharpest turn (degrees) a swing walks across the rope: past a quarter turn the walk
// heads back beside the ball, which brings it round fastest.
constexpr float SWING = 135.0f;
// A target nearer than the ball plus this (metres) is not hit: the leap meets it first and
// the ball flies off the other way.
constexpr float BEYOND = 0.1f;
// Enemies within this bearing (degrees) of where the player walks are in the way...
constexpr float AHEAD = 60.0f;
// ...and one moving this close (metres) is upon the player. One that stands still is walked
// past: it strikes nobody until it wakes and comes.
constexpr float CLOSE = 4.5f;
// Crates seen again within this distance of a remembered one are that one.
constexpr float SAME_CRATE = 0.3f;

Vector3 Flat(Vector3 v) {
    return {v.x, 0.0f, v.z};
}

float FlatDistance(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Degrees from +Z toward +X.
float Bearing(Vector3 v) {
    return std::atan2(v.x, v.z) / DEG;
}

float Wrap(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0.0f)
        degrees += 360.0f;
    return degrees - 180.0f;
}

Vector3 FromBearing(float degrees) {
    return {std::sin(degrees * DEG), 0.0f, std::cos(degrees * DEG)};
}

// The pad turns a finger offset into a walking direction after squeezing its diagonals:
// x shrinks by the offset's own x share, then y by its share with the shrunk x. This is the
// direction a first-quadrant offset at `t` radians ends up walking, as an angle from x.
float SqueezedAngle(float t) {
    const float x = std::cos(t), y = std::sin(t);
    const float x1 = x * std::fabs(x);  // |(x, y)| is 1
    const float y1 = y * std::fabs(y) / std::hypot(x1, y);
    return std::atan2(y1, x1);
}

// The first-quadrant finger angle that walks at `want` radians (0..pi/2): the squeeze keeps
// the order of angles, so halving the interval finds it.
float FingerAngleFor(float want) {
    float lo = 0.0f, hi = PI / 2.0f;
    for (int i = 0; i < 24; ++i) {
        const float mid = 0.5f * (lo + hi);
        (SqueezedAngle(mid) < want ? lo : hi) = mid;
    }
    return 0.5f * (lo + hi);
}

float CrateHalfDepth(const SeenBlock& b) {
    return std::min(b.HalfExtents.x, b.HalfExtents.z);
}

}  // namespace

std::vector<PointerAction> Autopilot::Decide(const Sight& sight, double time) {
    std::vector<PointerAction> out;
    _screen = sight.ScreenSize;
    _target.reset();
    if (sight.Button) {
        _doing = "tap";
        _inLevel = false;
        if (_down) {
            Lift(out, time);
        } else if (_tapDown) {
            out.push_back({PointerPhase::Up, _tapAt});
            _tapDown = false;
            _tappedAt = time;
        } else if (time - _tappedAt >= TAP_EVERY) {
            _tapAt = *sight.Button;
            out.push_back({PointerPhase::Down, _tapAt});
            _tapDown = true;
        }
        return out;
    }
    if (_tapDown) {  // the screen went before the finger came up
        out.push_back({PointerPhase::Up, _tapAt});
        _tapDown = false;
    }
    if (!sight.Level) {
        _doing = "wait";
        _inLevel = false;
        if (_down)
            Lift(out, time);
        return out;
    }
    SeeLevel(*sight.Level, time);
    PlayLevel(*sight.Level, time, out);
    return out;
}

void Autopilot::Judge(const std::string& stage, double time) {
    if (stage == _stage) {
        if (_current && !_ended && _playSince >= 0.0)
            _current->Time = time - _playSince;
        return;
    }
    const std::string before = _stage;
    _stage = stage;
    _stageChangedAt = time;
    if (stage == "Play" && before != "Pause") {
        _playSince = time;
        _ended = false;
    } else if ((stage == "Complete" || stage == "Lose") && !_ended && _playSince >= 0.0) {
        _ended = true;
        const bool won = stage == "Complete";
        if (!won)
            ++_deathsSoFar;
        if (_current) {
            _current->Time = time - _playSince;
            _current->Deaths = _deathsSoFar;
            if (won) {
                _current->Completed = true;
                _completed.push_back(*_current);
            }
        }
        if (won)
            _deathsSoFar = 0;
    }
}

void Autopilot::SeeLevel(const SeenLevel& level, double time) {
    if (!_inLevel) {
        // A level has come into sight: a new one, or the same one restarted.
        _inLevel = true;
        if (!_current || _current->Scene != level.Scene)
            _deathsSoFar = 0;
        LevelRecord record;
        record.Scene = level.Scene;
        record.Deaths = _deathsSoFar;
        _current = record;
        _blocks.clear();
        _enemiesAtStart = level.Enemies.size();
        _legs.clear();
        _plannedAt = -1e9;
        _aimingSince = -1.0;
        _watched.clear();
        _progressAt = time;
        _unstickUntil = -1.0;
    }
    Remember(level.Blocks);
    Track(level.Enemies, time);
    LevelRecord& r = *_current;
    r.Hp = level.Hp;
    r.MaxHp = level.MaxHp;
    r.Kills =
        int(_enemiesAtStart > level.Enemies.size() ? _enemiesAtStart - level.Enemies.size() : 0);
    r.BlocksBroken = int(std::count_if(_blocks.begin(), _blocks.end(),
                                       [](const SeenBlock& b) { return !b.Standing; }));
}

void Autopilot::Remember(const std::vector<SeenBlock>& blocks) {
    // A broken crate is cleared away a while later; the gate it shut stays a gate on the
    // mesh, so it is remembered as broken.
    std::vector<bool> seen(_blocks.size(), false);
    for (const SeenBlock& b : blocks) {
        bool known = false;
        for (std::size_t i = 0; i < _blocks.size(); ++i)
            if (Vector3::Distance(_blocks[i].Center, b.Center) < SAME_CRATE) {
                _blocks[i].Standing = _blocks[i].Standing && b.Standing;
                seen[i] = known = true;
                break;
            }
        if (!known) {
            _blocks.push_back(b);
            seen.push_back(true);
        }
    }
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (!seen[i])
            _blocks[i].Standing = false;
}

const std::vector<Leg>& Autopilot::Legs(const SeenLevel& level, double time) {
    std::vector<bool> standing;
    for (const auto& b : _blocks)
        standing.push_back(b.Standing);
    const bool reached = !_legs.empty() && _legs.front().Type == Leg::Kind::Walk &&
                         FlatDistance(level.Player, _legs.front().To) < REACHED;
    if (level.Mesh && (time - _plannedAt >= REPLAN || standing != _plannedWith || reached)) {
        _legs = _planner.Plan(*level.Mesh, level.Player, level.Goal, _blocks);
        _plannedAt = time;
        _plannedWith = standing;
    }
    // Walks that end where the player already stands are done.
    while (_legs.size() > 1 && _legs.front().Type == Leg::Kind::Walk &&
           FlatDistance(level.Player, _legs.front().To) < REACHED)
        _legs.erase(_legs.begin());
    return _legs;
}

void Autopilot::PlayLevel(const SeenLevel& level, double time, std::vector<PointerAction>& out) {
    _wasAiming = _doing == "aim";
    if (!_down) {
        if (time - _liftedAt < LEAP) {
            _doing = "leap";
            return;
        }
        Press(out);
        _progressAt = time;
        _doing = "walk";
        return;
    }
    // Stuck (the ball caught on a corner, or pinned in a corner): a player walks back toward
    // the ball a moment, one side and then the other, to free the rope.
    if (Vector3::Distance(Flat(level.Player), _progressFrom) > PROGRESS) {
        _progressFrom = Flat(level.Player);
        _progressAt = time;
    }
    if (time < _unstickUntil) {
        _doing = "unstick";
        Steer(level, FromBearing(Bearing(Flat(level.Ball - level.Player)) + _unstickSide), out);
        return;
    }
    if (time - _progressAt > STUCK) {
        _unstickSide = _unstickSide > 0.0f ? -45.0f : 45.0f;
        _unstickUntil = time + UNSTICK;
        _progressAt = time;
        _doing = "unstick";
        return;
    }
    const bool fights = _mode == AutopilotMode::Full;
    if (fights)
        if (auto enemy = Threat(level)) {
            _foe = enemy;
            _doing = "fight";
            Aim(level, *enemy, *enemy, ENEMY_REACH, time, out);
            return;
        }
    if (auto kit = KitWorthFetching(level)) {
        _doing = "kit";
        _aimingSince = -1.0;
        WalkTo(level, *kit, out);
        return;
    }
    const std::vector<Leg>& legs = Legs(level, time);
    if (legs.empty()) {
        _doing = "walk";
        _aimingSince = -1.0;
        WalkTo(level, level.Goal, out);
        return;
    }
    // The next crossing, if a standing crate shuts it and it is near: break it first.
    for (std::size_t i = 0; fights && i < legs.size() && i < 2; ++i) {
        if (legs[i].Type != Leg::Kind::Cross)
            continue;
        const SeenBlock& crate = _blocks[std::size_t(legs[i].Block)];
        // Once winding up for a crate, keep at it until it breaks (the swing walks away).
        if (!crate.Standing ||
            (!_wasAiming && FlatDistance(level.Player, crate.Center) > NEAR_CRATE))
            break;
        const Vector3 nearSide = i > 0 ? legs[i - 1].To : level.Player;
        _doing = "aim";
        Aim(level, crate.Center, nearSide, BLOCK_REACH + CrateHalfDepth(crate), time, out);
        return;
    }
    _aimingSince = -1.0;
    _doing = "walk";
    const Leg& leg = legs.front();
    if (leg.Type == Leg::Kind::Cross)
        Steer(level, leg.To - level.Player, out);  // straight through the gate
    else
        WalkTo(level, leg.To, out);
}

void Autopilot::Aim(const SeenLevel& level, Vector3 target, Vector3 approach, float reach,
                    double time, std::vector<PointerAction>& out) {
    _target = target;
    if (_aimingSince < 0.0) {
        _aimingSince = time;
        _closing = false;
    }
    const Vector3 toTarget = Flat(target - level.Player);
    const float distance = toTarget.Magnitude();
    const Vector3 rope = Flat(level.Ball - level.Player);
    const float off = Wrap(Bearing(toTarget) - Bearing(rope));
    // The launch carries the ball from where it lies a couple of metres on along the line:
    // the target must lie beyond the ball, and not much farther than that.
    const float ropeLength = std::max(rope.Magnitude(), ROPE);
    const float nearest = ropeLength + BEYOND;
    const float farthest = ropeLength + reach;
    if (distance < nearest) {
        // Too close to hit: step away from it (and from every enemy near), which also lays
        // the ball toward it.
        Vector3 away = toTarget * (-1.0f / std::max(distance * distance, 0.25f));
        for (const Vector3& e : level.Enemies) {
            const Vector3 from = Flat(level.Player - e);
            const float d = from.Magnitude();
            if (d > 1e-3f && d < ENGAGE * 0.5f && FlatDistance(e, target) > 0.3f)
                away += from * (1.0f / std::max(d * d, 0.25f));
        }
        Steer(level, FreeWalk(level, Bearing(away), off < 0.0f), out);
        return;
    }
    // Walk up to a target out of reach (the ball trails behind meanwhile), then swing; the
    // swing walks away from it, so it only walks up again once it has drifted well out.
    if (distance > farthest + DRIFT)
        _closing = true;
    if (_closing && distance < farthest - CLOSE_IN)
        _closing = false;
    if (_closing) {
        WalkTo(level, approach, out);
        return;
    }
    const bool patient = time - _aimingSince < AIM_PATIENCE;
    if (rope.Magnitude() >= ROPE &&
        ((std::fabs(off) <= ALIGNED && (distance <= farthest || !patient)) ||
         EnemyInLine(level, rope))) {
        Launch(out, time);
        return;
    }
    Steer(level, SwingWalk(level, rope, off), out);
}

Vector3 Autopilot::SwingWalk(const SeenLevel& level, Vector3 rope, float off) const {
    // The ball trails opposite to the walk: walking at an angle to the rope swings it round by
    // that angle (with the ball within a quarter turn of the target that is walking straight
    // away from the target), walking straight away from the ball draws the rope taut.
    return FreeWalk(level, Bearing(rope) + 180.0f + std::clamp(off, -SWING, SWING), off >= 0.0f);
}

Vector3 Autopilot::FreeWalk(const SeenLevel& level, float bearing, bool turnRight) const {
    // Against a wall, the nearest free bearing, looked for on the side of the turn first; a
    // bearing with room for a few steps beats one that only has room for the next.
    const float sense = turnRight ? 1.0f : -1.0f;
    for (float ahead : {LOOK_AHEAD * 2.0f, LOOK_AHEAD})
        for (float step :
             {0.0f, 30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f, 120.0f, -120.0f, 150.0f, -150.0f})
            if (Free(level, FromBearing(bearing + sense * step), ahead))
                return FromBearing(bearing + sense * step);
    return FromBearing(bearing + 180.0f);
}

bool Autopilot::EnemyInLine(const SeenLevel& level, Vector3 rope) const {
    if (_mode != AutopilotMode::Full)
        return false;
    const float length = std::max(rope.Magnitude(), ROPE);
    for (const Vector3& e : level.Enemies) {
        const Vector3 to = Flat(e - level.Player);
        const float d = to.Magnitude();
        if (d >= length + BEYOND && d <= length + ENEMY_REACH &&
            std::fabs(Wrap(Bearing(to) - Bearing(rope))) <= ALIGNED)
            return true;
    }
    return false;
}

bool Autopilot::Free(const SeenLevel& level, Vector3 direction, float distance) const {
    if (!level.Mesh)
        return true;
    direction = Flat(direction).Normalized();
    for (float ahead : {distance * 0.5f, distance}) {
        const Vector3 at = level.Player + direction * ahead;
        Vector3 onMesh;
        if (!level.Mesh->SamplePosition(at, {0.3f, 1.0f, 0.3f}, &onMesh) ||
            FlatDistance(at, onMesh) > 0.15f)
            return false;
    }
    return true;
}

void Autopilot::Track(const std::vector<Vector3>& enemies, double time) {
    _now = time;
    std::vector<Watched> next;
    next.reserve(enemies.size());
    for (const Vector3& e : enemies) {
        Watched w{e, e, -1e9};
        float best = 0.6f;  // an enemy walks well under this between two frames
        for (const Watched& old : _watched) {
            const float d = Vector3::Distance(old.At, e);
            if (d < best) {
                best = d;
                w = old;
                w.At = e;
            }
        }
        if (Vector3::Distance(w.Anchor, e) > 0.3f) {
            w.Anchor = e;
            w.MovedAt = time;
        }
        next.push_back(w);
    }
    _watched = std::move(next);
}

void Autopilot::WalkTo(const SeenLevel& level, Vector3 to, std::vector<PointerAction>& out) {
    if (!_target)
        _target = to;
    Vector3 next = to;
    if (level.Mesh) {
        const std::vector<Vector3> path = level.Mesh->FindPath(level.Player, to);
        for (std::size_t i = 1; i < path.size(); ++i)
            if (FlatDistance(level.Player, path[i]) > CORNER) {
                next = path[i];
                break;
            }
    }
    _heading = Flat(next - level.Player);
    Steer(level, next - level.Player, out);
}

void Autopilot::Steer(const SeenLevel& level, Vector3 direction, std::vector<PointerAction>& out) {
    direction = Flat(direction);
    if (direction.SqrMagnitude() < 1e-8f)
        return;
    // The floor direction in the screen's axes: up is the camera's bearing, right is a
    // quarter turn clockwise from it.
    const float yaw = level.CameraYaw * DEG;
    const float sx = direction.x * std::cos(yaw) - direction.z * std::sin(yaw);
    const float sy = direction.x * std::sin(yaw) + direction.z * std::cos(yaw);
    const float t = FingerAngleFor(std::atan2(std::fabs(sy), std::fabs(sx)));
    float ox = std::cos(t), oy = std::sin(t);
    const float scale = THUMB / std::max(ox, oy);
    ox = std::copysign(ox * scale, sx);
    oy = std::copysign(oy * scale, sy);
    const Vector2 at{(PAD.x + ox) * _screen.x, (PAD.y + oy) * _screen.y};
    if (std::fabs(at.x - _at.x) < 0.5f && std::fabs(at.y - _at.y) < 0.5f)
        return;
    _at = at;
    out.push_back({PointerPhase::Drag, at});
}

void Autopilot::Press(std::vector<PointerAction>& out) {
    _origin = {PAD.x * _screen.x, PAD.y * _screen.y};
    _at = _origin;
    _down = true;
    out.push_back({PointerPhase::Down, _origin});
}

void Autopilot::Launch(std::vector<PointerAction>& out, double time) {
    _aimingSince = -1.0;
    _doing = "leap";
    Lift(out, time);
    if (_current && !_ended)
        ++_current->Launches;
}

void Autopilot::Lift(std::vector<PointerAction>& out, double time) {
    _down = false;
    _liftedAt = time;
    out.push_back({PointerPhase::Up, _at});
}

std::optional<Vector3> Autopilot::Threat(const SeenLevel& level) const {
    std::vector<Vector3> near;
    for (const Watched& w : _watched) {
        const float d = FlatDistance(level.Player, w.At);
        const bool moving = _now - w.MovedAt < 1.0;
        // One that chases from behind is outwalked; one coming in the way, or upon the
        // player, is fought.
        const Vector3 to = Flat(w.At - level.Player);
        const bool ahead = _heading.SqrMagnitude() > 0.0f &&
                           std::fabs(Wrap(Bearing(to) - Bearing(_heading))) <= AHEAD;
        if (moving && (d <= CLOSE || (ahead && d <= ENGAGE)))
            near.push_back(w.At);
    }
    std::sort(near.begin(), near.end(), [&](Vector3 a, Vector3 b) {
        return FlatDistance(level.Player, a) < FlatDistance(level.Player, b);
    });
    // Keep to the enemy fought last unless another is clearly nearer: switching targets
    // every frame never finishes a wind-up.
    if (_foe && !near.empty()) {
        for (std::size_t i = 0; i < near.size(); ++i)
            if (Vector3::Distance(near[i], *_foe) < 0.6f &&
                FlatDistance(level.Player, near[i]) < FlatDistance(level.Player, near[0]) + 1.0f) {
                std::rotate(near.begin(), near.begin() + long(i), near.begin() + long(i) + 1);
                break;
            }
    }
    for (std::size_t i = 0; i < near.size() && i < 3; ++i) {
        if (!level.Mesh)
            return near[i];
        const float walk = RoutePlanner::WalkLength(*level.Mesh, level.Player, near[i]);
        if (walk >= 0.0f && walk <= ENGAGE * 1.4f)
            return near[i];
    }
    return std::nullopt;
}

std::optional<Vector3> Autopilot::KitWorthFetching(const SeenLevel& level) const {
    if (level.MaxHp <= 0 || float(level.Hp) > HURT * float(level.MaxHp) || !level.Mesh)
        return std::nullopt;
    std::optional<Vector3> best;
    float bestWalk = KIT_DETOUR;
    for (const Vector3& kit : level.Kits) {
        if (FlatDistance(level.Player, kit) > KIT_DETOUR)
            continue;
        const float walk = RoutePlanner::WalkLength(*level.Mesh, level.Player, kit);
        if (walk >= 0.0f && walk <= bestWalk) {
            bestWalk = walk;
            best = kit;
        }
    }
    return best;
}

}  // namespace game::autopilot
