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
// Walks from the player measured anew per frame while the plan stands.
constexpr std::size_t PLAN_BUDGET = 1;
// Seconds a walk's length to an enemy is taken as it was last measured.
constexpr double WALK_AGE = 0.25;
// Seconds a mesh path to the same destination is walked before it is looked up again.
constexpr double PATH_AGE = 0.2;
// A crate is wound up for once the player is this close to it (metres).
constexpr float NEAR_CRATE = 5.0f;
// Backing off from a crate farther than the reach plus this (metres) has missed the line.
constexpr float DRIFT = 2.5f;
// Less headway than this (metres) in STUCK seconds of play is being stuck...
constexpr float PROGRESS = 0.5f;
constexpr double STUCK = 1.5;
// ...and walking back toward the ball for this long frees the rope.
constexpr double UNSTICK = 0.6;
// Enemies within this bearing (degrees) of where the player walks are in the way...
constexpr float AHEAD = 60.0f;
// ...and one moving this close (metres) is upon the player. One that stands still is walked
// past: it strikes nobody until it wakes and comes.
constexpr float CLOSE = 4.5f;
// How far ahead (metres) a player on the run looks for open floor.
constexpr float ROOM = 4.0f;
// The ball's radius and an enemy's half width across the floor (metres), as drawn.
constexpr float BALL_RADIUS = 0.6f;
constexpr float ENEMY_HALF_WIDTH = 0.4f;
// A launch pushes the ball by the rope's length times this (the ball's multiplier: what the
// player learns from seeing how far a launch goes).
constexpr float LAUNCH_PUSH = 6.5f;
// Lining up for a crate: the player comes this far off its face (metres), this far to one side
// of its centre, and starts over (from the other side) after this many seconds in one step.
constexpr float FACE_GAP = 1.3f;
constexpr float SWEEP = 2.0f;
constexpr double LINE_UP_PATIENCE = 5.0;
// A ball lying this close to a crate's face (metres, past its own radius) and drifting slower
// than this (m/s) is shot from where it lies, from this far behind it (under the rope's slack
// of 2.6 m), and walked round this far off.
constexpr float PLACE_REACH = 2.0f;
constexpr float PLACE_STILL = 1.5f;
constexpr float PLACE_ROPE = 2.2f;
constexpr float PLACE_CLEAR = 1.0f;
constexpr float PLACE_SIDE = 1.8f;
// Seconds over which the ball's drift is measured.
constexpr double DRIFT_WINDOW = 0.1;
// A ball seen moving this fast (m/s) has been launched (a dragged one stays under 6)...
constexpr float FLYING = 8.0f;
// ...and the finger goes down again no sooner than this (seconds) after letting go.
constexpr double MIN_LEAP = 0.12;
// An enemy standing this close (metres) in the way is fought where it stands...
constexpr float IN_THE_WAY = 3.2f;
// ...lined up for from this far off (its strike reaches 2 m from its middle)...
constexpr float ENEMY_GAP = 2.1f;
// ...and is the one fought last while it stays this close to where it was last seen.
constexpr float SAME_SPOT = 0.6f;
// Seconds a line-up on an enemy that stands is kept at before it is weighed again.
constexpr double COMMITTED = 8.0;
// ...and then enemies that stand are walked past for this long.
constexpr double PASS = 6.0;
// A target that has strayed this far (metres) from where the line-up began is lined up anew.
constexpr float LINE_UP_DRIFT = 2.0f;
// Crates seen again within this distance of a remembered one are that one.
constexpr float SAME_CRATE = 0.3f;

Vector3 Flat(Vector3 v) {
    return {v.x, 0.0f, v.z};
}

float FlatDistance(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Whether `at` lies between a gate's near side and its far side: closer to each of them than
// they are to one another.
bool InGate(Vector3 at, Vector3 nearSide, Vector3 farSide) {
    const float width = FlatDistance(nearSide, farSide);
    return FlatDistance(at, farSide) < width && FlatDistance(at, nearSide) < width;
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

// The walkable floor at the player's height runs under `at` (the tops of the walls are on the
// mesh too, a metre up: they do not count).
bool OnFloor(const engine::nav::mesh::NavMesh& mesh, Vector3 at) {
    Vector3 onMesh;
    return mesh.SamplePosition(at, {0.3f, 0.4f, 0.3f}, &onMesh) &&
           FlatDistance(at, onMesh) <= 0.15f && std::fabs(onMesh.y - at.y) < 0.4f;
}

// How deep a lined-up target is along the line it is hit on: a crate its thin half, an enemy
// its half width.
float CrateOrFoeDepth(const Autopilot::Mark& mark) {
    return std::min(mark.Half.x, mark.Half.z);
}

// A crate's ends are set into the walls of its gate, and a ball aimed at its edge meets the
// wall: what counts as the target is its middle, this far in from either end (metres; the
// ball's radius is added back when a flight is checked against it).
constexpr float WALL_MARGIN = 1.1f;
Vector3 ExposedFace(const SeenBlock& b) {
    Vector3 half = b.HalfExtents;
    float& across = half.x > half.z ? half.x : half.z;
    across = std::max(across - WALL_MARGIN, 0.2f);
    return half;
}

}  // namespace

std::vector<PointerAction> Autopilot::Decide(const Sight& sight, double time) {
    std::vector<PointerAction> out;
    _screen = sight.ScreenSize;
    _target.reset();
    if (sight.Button) {
        _doing = "tap";
        _inLevel = false;
        // The pause menu is only ever opened to restart: its restart button is tapped once.
        if (sight.ButtonScreen == "InGameMenu" && !_restarting && !_tapDown)
            return out;
        if (TapStep(*sight.Button, time - _tappedAt >= TAP_EVERY, time, out) &&
            sight.ButtonScreen == "InGameMenu") {
            _restarting = false;
            ++_restartsSoFar;
        }
        return out;
    }
    if (_tapDown && !(sight.Level && _restarting)) {  // the screen went before the finger came up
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
            _deathsSoFar = _restartsSoFar = 0;
    }
}

void Autopilot::SeeLevel(const SeenLevel& level, double time) {
    if (!_inLevel) {
        // A level has come into sight: a new one, or the same one restarted.
        _inLevel = true;
        if (!_current || _current->Scene != level.Scene)
            _deathsSoFar = _restartsSoFar = 0;
        LevelRecord record;
        record.Scene = level.Scene;
        record.Deaths = _deathsSoFar;
        record.Restarts = _restartsSoFar;
        _current = record;
        _level = LevelState{};
        _level.Attempt = _deathsSoFar + _restartsSoFar;
        _level.DoneAt = time;
        _level.EnemiesAtStart = level.Enemies.size();
        _level.ProgressAt = time;
    }
    // The ball's drift as seen over the last tenth of a second (frames and physics steps do
    // not tick together, so over one frame it may not have moved at all): a launch adds to it.
    if (_level.BallSeenAt >= 0.0 && time - _level.BallSeenAt >= DRIFT_WINDOW) {
        _level.BallDrift =
            Flat(level.Ball - _level.BallSeen) * float(1.0 / (time - _level.BallSeenAt));
        _level.BallSeen = level.Ball;
        _level.BallSeenAt = time;
    } else if (_level.BallSeenAt < 0.0) {
        _level.BallSeen = level.Ball;
        _level.BallSeenAt = time;
    }
    Remember(level.Blocks);
    Track(level.Enemies, time);
    LevelRecord& r = *_current;
    r.Hp = level.Hp;
    r.MaxHp = level.MaxHp;
    r.Kills = int(_level.EnemiesAtStart > level.Enemies.size()
                      ? _level.EnemiesAtStart - level.Enemies.size()
                      : 0);
    r.BlocksBroken = int(std::count_if(_level.Blocks.begin(), _level.Blocks.end(),
                                       [](const SeenBlock& b) { return !b.Standing; }));
    if (r.Kills + r.BlocksBroken != _level.Done) {
        _level.Done = r.Kills + r.BlocksBroken;
        _level.DoneAt = time;
    }
}

void Autopilot::Remember(const std::vector<SeenBlock>& blocks) {
    // A broken crate is cleared away a while later; the gate it shut stays a gate on the
    // mesh, so it is remembered as broken.
    std::vector<bool> seen(_level.Blocks.size(), false);
    for (const SeenBlock& b : blocks) {
        bool known = false;
        for (std::size_t i = 0; i < _level.Blocks.size(); ++i)
            if (Vector3::Distance(_level.Blocks[i].Center, b.Center) < SAME_CRATE) {
                _level.Blocks[i].Standing = _level.Blocks[i].Standing && b.Standing;
                seen[i] = known = true;
                break;
            }
        if (!known) {
            _level.Blocks.push_back(b);
            seen.push_back(true);
        }
    }
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (!seen[i])
            _level.Blocks[i].Standing = false;
}

const std::vector<Leg>& Autopilot::Legs(const SeenLevel& level) {
    std::vector<bool> standing;
    for (const auto& b : _level.Blocks)
        standing.push_back(b.Standing);
    const bool reached = !_level.Legs.empty() && _level.Legs.front().Type == Leg::Kind::Walk &&
                         FlatDistance(level.Player, _level.Legs.front().To) < REACHED;
    if (level.Mesh) {
        // A crate broken or a leg's end reached asks for a full plan at once; otherwise the
        // plan is kept fresh a walk or two a frame, so that no frame pays for all of them.
        const bool full = standing != _level.PlannedWith || reached || _level.Legs.empty();
        _level.Legs = _level.Planner.Plan(*level.Mesh, level.Player, level.Goal, _level.Blocks,
                                          full ? static_cast<std::size_t>(-1) : PLAN_BUDGET);
        _level.PlannedWith = standing;
    }
    // Walks that end where the player already stands are done. So is the walk to a gate's
    // near side once the player stands between it and the gate's far side: in the gate there
    // is no mesh (the crate's hole), so the plan starts from the near side again and would
    // send the player back out of the gate it is walking through.
    while (_level.Legs.size() > 1 && _level.Legs.front().Type == Leg::Kind::Walk &&
           (FlatDistance(level.Player, _level.Legs.front().To) < REACHED ||
            (_level.Legs[1].Type == Leg::Kind::Cross &&
             InGate(level.Player, _level.Legs[0].To, _level.Legs[1].To))))
        _level.Legs.erase(_level.Legs.begin());
    return _level.Legs;
}

void Autopilot::PlayLevel(const SeenLevel& level, double time, std::vector<PointerAction>& out) {
    _level.WasAiming = _doing == "aim";
    if ((_restarting || time - _level.DoneAt > STALLED) && level.PauseButton) {
        // Going nowhere: the finger comes off the pad, then taps the pause button.
        _doing = "restart";
        if (TapStep(*level.PauseButton, !_restarting || time - _tappedAt >= TAP_EVERY, time, out))
            _restarting = true;
        return;
    }
    if (!_down) {
        // The finger stays up until the ball is seen flying (a press before that would call
        // the launch off), and no longer: enemies near the landing strike a player who lingers.
        const bool flying = _level.BallDrift.Magnitude() >= FLYING && time - _liftedAt >= MIN_LEAP;
        if (time - _liftedAt < LEAP && !flying) {
            _doing = "leap";
            return;
        }
        Press(out);
        _level.ProgressAt = time;
        _doing = "walk";
        return;
    }
    // Stuck (the ball caught on a corner, or pinned in a corner): a player walks back toward
    // the ball a moment, one side and then the other, to free the rope.
    if (Vector3::Distance(Flat(level.Player), _level.ProgressFrom) > PROGRESS) {
        _level.ProgressFrom = Flat(level.Player);
        _level.ProgressAt = time;
    }
    if (time < _level.UnstickUntil) {
        _doing = "unstick";
        Steer(level, FromBearing(Bearing(Flat(level.Ball - level.Player)) + _level.UnstickSide),
              out);
        return;
    }
    if (time - _level.ProgressAt > STUCK) {
        _level.UnstickSide = _level.UnstickSide > 0.0f ? -45.0f : 45.0f;
        _level.UnstickUntil = time + UNSTICK;
        _level.ProgressAt = time;
        _doing = "unstick";
        return;
    }
    const bool fights = _mode == AutopilotMode::Full;
    std::optional<Foe> threat = fights ? Threat(level) : std::nullopt;
    // Once lined up on one that stands, keep at it while it stays about where it was (the
    // line to it opens and shuts with every step round it), unless another comes for us.
    if (fights && _level.LineUpKey == STANDING_FOE && (!threat || !threat->Moving) &&
        time - _level.CommittedAt < COMMITTED)
        for (const Vector3& e : level.Enemies)
            if (Vector3::Distance(e, _level.LineUpAt) < LINE_UP_DRIFT) {
                threat = Foe{e, false, 0};
                break;
            }
    // A line-up on one that stands that has not paid off in that time is given up for a
    // while: the player walks on past it instead (and fights it if it follows).
    if (_level.LineUpKey == STANDING_FOE && time - _level.CommittedAt >= COMMITTED) {
        _level.LineUpKey = -1;
        _level.PassUntil = time + PASS;
    }
    if (threat && !threat->Moving && time < _level.PassUntil)
        threat.reset();
    if (fights)
        if (auto enemy = threat) {
            _level.Foe = enemy->At;
            _doing = "fight";
            if (enemy->Moving) {
                _level.LineUpKey = -1;  // a wind-up for a crate starts again after the fight
                Fight(level, enemy->At, time, out);
            } else {
                // One that stands is lined up for as a crate is, from out of its reach.
                Vector3 n = Flat(level.Player - enemy->At);
                n = n.SqrMagnitude() > 1e-6f ? n.Normalized() : Vector3::Forward();
                LineUpOn(level,
                         {enemy->At,
                          {ENEMY_HALF_WIDTH, 1.0f, ENEMY_HALF_WIDTH},
                          Quaternion::Identity(),
                          n,
                          ENEMY_GAP,
                          ENEMY_REACH,
                          ENEMY_ROPE,
                          STANDING_FOE},
                         time, out);
            }
            return;
        }
    if (auto kit = KitWorthFetching(level)) {
        _doing = "kit";
        WalkTo(level, *kit, out);
        return;
    }
    const std::vector<Leg>& legs = Legs(level);
    if (legs.empty()) {
        _doing = "walk";
        WalkTo(level, level.Goal, out);
        return;
    }
    // The next crossing, if a standing crate shuts it and it is near: break it first.
    for (std::size_t i = 0; fights && i < legs.size() && i < 2; ++i) {
        if (legs[i].Type != Leg::Kind::Cross)
            continue;
        const SeenBlock& crate = _level.Blocks[std::size_t(legs[i].Block)];
        // Once winding up for a crate, keep at it until it breaks (the swing walks away).
        if (!crate.Standing ||
            (!_level.WasAiming && FlatDistance(level.Player, crate.Center) > NEAR_CRATE))
            break;
        _doing = "aim";
        BreakCrate(level, std::size_t(legs[i].Block), time, out);
        return;
    }
    _level.LineUpKey = -1;
    _doing = "walk";
    const Leg& leg = legs.front();
    if (leg.Type == Leg::Kind::Cross) {
        // Straight through the gate (the mesh has a hole where the crate stood).
        _target = leg.To;
        _level.Heading = Flat(leg.To - level.Player);
        Steer(level, leg.To - level.Player, out);
    } else
        WalkTo(level, leg.To, out);
}

Vector3 Autopilot::AwayFromEnemies(const SeenLevel& level) const {
    Vector3 away = Vector3::Zero();
    for (const Watched& w : _level.Tracked) {
        const Vector3 from = Flat(level.Player - w.At);
        const float d = from.Magnitude();
        if (d > 1e-3f && d < ENGAGE && _now - w.MovedAt < 1.0)
            away += from * (1.0f / std::max(d * d, 0.25f));
    }
    return away;
}

void Autopilot::Fight(const SeenLevel& level, Vector3 enemy, double time,
                      std::vector<PointerAction>& out) {
    _target = enemy;
    const Vector3 rope = Flat(level.Ball - level.Player);
    // A later attempt lets go at a chaser on a longer rope (a faster ball) on every other try.
    const float enemyRope = (_level.Attempt & 4) ? ENEMY_ROPE + 0.3f : ENEMY_ROPE;
    if (rope.Magnitude() >= enemyRope && EnemyInLine(level, rope)) {
        Launch(out, time);
        return;
    }
    // Walking away from an enemy that gives chase lays the ball in tow between the two: the
    // chaser walks into the launch's line by itself. Away from the others too, so that the
    // next one is not met on the way.
    const Vector3 toEnemy = Flat(enemy - level.Player);
    const float distance = toEnemy.Magnitude();
    Vector3 away = toEnemy * (-1.0f / std::max(distance * distance, 0.25f));
    away = away * 2.0f + AwayFromEnemies(level);
    _level.Fled = RoomyWalk(level, away);
    Steer(level, _level.Fled, out);
}

Vector3 Autopilot::RoomyWalk(const SeenLevel& level, Vector3 away) const {
    // A player on the run heads where the floor stays open: straight into a corner the chase
    // ends there. Each bearing scores how well it leads away and how far it stays free.
    if (!level.Mesh || away.SqrMagnitude() < 1e-8f)
        return away;
    const Vector3 want = away.Normalized();
    Vector3 best = want;
    float bestScore = -1e9f;
    for (int i = 0; i < 18; ++i) {
        const Vector3 d = FromBearing(float(i) * 20.0f + ((_level.Attempt & 2) ? 10.0f : 0.0f));
        float room = 0.0f;
        for (; room < ROOM; room += 0.5f) {
            const Vector3 at = level.Player + d * (room + 0.5f);
            if (!OnFloor(*level.Mesh, at))
                break;
        }
        // Under a metre of floor ahead is a wall, whatever the bearing's merit.
        float score = Vector3::Dot(d, want) + room / ROOM - (room < 1.0f ? 3.0f : 0.0f);
        for (const Watched& w : _level.Tracked) {
            const Vector3 to = Flat(w.At - level.Player);
            const float dist = to.Magnitude();
            if (dist > 1e-3f && dist < 3.0f && Vector3::Dot(d, to * (1.0f / dist)) > 0.5f)
                score -= 2.0f;  // into an enemy's arms
        }
        // Keeping to the bearing taken last: a walk that changes its mind every frame stands.
        if (Vector3::Dot(d, _level.Fled) > 0.9f)
            score += 0.4f;
        if (score > bestScore) {
            bestScore = score;
            best = d;
        }
    }
    return best;
}

void Autopilot::BreakCrate(const SeenLevel& level, std::size_t block, double time,
                           std::vector<PointerAction>& out) {
    const SeenBlock& crate = _level.Blocks[block];
    // The crate's thin axis, turned toward the player's side of it.
    Vector3 n =
        Flat(crate.Rotation *
             (crate.HalfExtents.x < crate.HalfExtents.z ? Vector3::Right() : Vector3::Forward()))
            .Normalized();
    if (Vector3::Dot(Flat(level.Player - crate.Center), n) < 0.0f)
        n = n * -1.0f;
    LineUpOn(level,
             {crate.Center, ExposedFace(crate), crate.Rotation, n, FACE_GAP, BLOCK_REACH, ROPE,
              int(block)},
             time, out);
}

void Autopilot::LineUpOn(const SeenLevel& level, const Mark& mark, double time,
                         std::vector<PointerAction>& out) {
    _target = mark.Center;
    if (_level.LineUpKey != mark.Key ||
        Vector3::Distance(_level.LineUpAt, mark.Center) > LINE_UP_DRIFT) {
        _level.LineUpKey = mark.Key;
        _level.CommittedAt = time;
        _level.LineUpAt = mark.Center;
        _level.LineUpNormal = mark.Normal;
        _level.Step = LineUp::Approach;
        _level.LineUpSince = time;
        const Vector3 t{mark.Normal.z, 0.0f, -mark.Normal.x};
        _level.LineUpSide =
            Vector3::Dot(Flat(level.Player - mark.Center), t) >= 0.0f ? 1.0f : -1.0f;
        if (_level.Attempt & 1)
            _level.LineUpSide = -_level.LineUpSide;
    }
    // The side it is lined up from stays the one chosen at the start.
    const Vector3 n = _level.LineUpNormal;
    const Vector3 t{n.z, 0.0f, -n.x};
    const Vector3 face = Flat(mark.Center) + n * CrateOrFoeDepth(mark);
    const Vector3 rel = Flat(level.Player) - face;
    const float along = Vector3::Dot(rel, n), lateral = Vector3::Dot(rel, t);
    auto restart = [&](bool otherSide) {
        _level.Step = LineUp::Approach;
        if (otherSide)
            _level.LineUpSide = -_level.LineUpSide;
        _level.LineUpSince = time;
    };
    if (time - _level.LineUpSince > LINE_UP_PATIENCE)
        restart(true);
    if (mark.Key >= 0 && PlaceShot(level, mark, time, out))
        return;
    switch (_level.Step) {
        case LineUp::Approach: {
            Vector3 from = face + n * mark.Gap + t * (_level.LineUpSide * SWEEP);
            from.y = level.Player.y;
            // A side against a wall has no room for the sweep: the other side then.
            if (level.Mesh && !OnFloor(*level.Mesh, from)) {
                const Vector3 other = face + n * mark.Gap - t * (_level.LineUpSide * SWEEP);
                if (OnFloor(*level.Mesh, {other.x, level.Player.y, other.z})) {
                    _level.LineUpSide = -_level.LineUpSide;
                    from = {other.x, level.Player.y, other.z};
                }
            }
            if (FlatDistance(level.Player, from) < REACHED) {
                _level.Step = LineUp::Sweep;
                _level.LineUpSince = time;
            }
            WalkTo(level, from, out);
            return;
        }
        case LineUp::Sweep:
            if (lateral * _level.LineUpSide <= 0.0f) {
                _level.Step = LineUp::BackOff;
                _level.LineUpSince = time;
            }
            Steer(level, t * -_level.LineUpSide + n * ((mark.Gap - along) * 0.5f), out);
            return;
        case LineUp::BackOff: {
            const Vector3 rope = Flat(level.Ball - level.Player);
            const float ropeLength = rope.Magnitude();
            if (ropeLength >= mark.Rope &&
                LaunchMeets(level, rope, mark.Center, mark.Half, mark.Rotation, mark.Reach)) {
                Launch(out, time);
                _level.LineUpKey = -1;
                return;
            }
            if (along > std::max(ropeLength, mark.Rope) + mark.Reach + DRIFT) {
                restart(false);
                return;
            }
            // Straight away, leaning to keep the player in front of the target.
            Steer(level, n - t * (lateral * 0.6f), out);
            return;
        }
    }
}

bool Autopilot::PlaceShot(const SeenLevel& level, const Mark& mark, double time,
                          std::vector<PointerAction>& out) {
    // The rope pulls only once stretched: a ball lying within reach of the target stays where
    // it lies while the player walks round it, so the player goes to the spot on the line from
    // the target's middle through the ball, a launch's rope beyond the ball, and lets go there.
    const Vector3 c = Flat(mark.Center), b = Flat(level.Ball), p = Flat(level.Player);
    const Vector3 n = _level.LineUpNormal;
    const Vector3 t{n.z, 0.0f, -n.x};
    const Vector3 rel = b - c;
    const float off = Vector3::Dot(rel, n) - CrateOrFoeDepth(mark) - BALL_RADIUS;
    const float side = std::fabs(Vector3::Dot(rel, t));
    if (off < 0.0f || off > PLACE_REACH || side > PLACE_SIDE ||
        _level.BallDrift.Magnitude() > PLACE_STILL)
        return false;
    const Vector3 u = rel.Normalized();
    Vector3 spot = b + u * PLACE_ROPE;
    if (level.Mesh && !OnFloor(*level.Mesh, {spot.x, level.Player.y, spot.z}))
        return false;
    _doing = "aim";
    _target = mark.Center;
    const Vector3 rope = b - p;
    if (rope.Magnitude() >= mark.Rope &&
        LaunchMeets(level, rope, mark.Center, mark.Half, mark.Rotation, mark.Reach)) {
        Launch(out, time);
        _level.LineUpKey = -1;
        return true;
    }
    // Round the ball, not through it: a player who bumps it moves it off the line.
    Vector3 to = spot;
    const Vector3 way = spot - p;
    const float len = way.Magnitude();
    if (len > 1e-3f) {
        const float k = std::clamp(Vector3::Dot(b - p, way) / (len * len), 0.0f, 1.0f);
        const Vector3 nearest = p + way * k;
        if (Vector3::Distance(nearest, b) < PLACE_CLEAR && k > 0.0f && k < 1.0f) {
            Vector3 aside = nearest - b;
            if (aside.SqrMagnitude() < 1e-6f)
                aside = Vector3{way.z, 0.0f, -way.x};
            to = b + aside.Normalized() * (PLACE_CLEAR + 0.3f);
        }
    }
    Steer(level, to - p, out);
    return true;
}

bool Autopilot::EnemyInLine(const SeenLevel& level, Vector3 rope) const {
    if (_mode != AutopilotMode::Full)
        return false;
    // After sixteen lost attempts the launch waits for an enemy nearer the ball: the same
    // sixteen ways of playing would only be tried again.
    const float reach = (_level.Attempt & 16) ? ENEMY_NEAR_REACH : ENEMY_REACH;
    for (const Vector3& e : level.Enemies)
        if (LaunchMeets(level, rope, e, {ENEMY_HALF_WIDTH, 1.0f, ENEMY_HALF_WIDTH},
                        Quaternion::Identity(), reach))
            return true;
    return false;
}

bool Autopilot::LaunchMeets(const SeenLevel& level, Vector3 rope, Vector3 center, Vector3 half,
                            Quaternion rotation, float reach) const {
    // The launch carries the ball on from where it lies, along the line from the player
    // through it: what that stretch sweeps (the ball's own radius either side) within `reach`
    // is hit. A box the ball already touches is not: touching it again starts no hit.
    // The launch's push is the rope times the ball's multiplier, added to how the ball moves.
    const Vector3 flight = Flat(rope) * LAUNCH_PUSH + _level.BallDrift;
    if (flight.SqrMagnitude() < 1e-6f)
        return false;
    const Vector3 u = flight.Normalized();
    const Vector3 axes[2] = {Flat(rotation * Vector3::Right()).Normalized(),
                             Flat(rotation * Vector3::Forward()).Normalized()};
    const float halves[2] = {half.x + BALL_RADIUS, half.z + BALL_RADIUS};
    const Vector3 from = Flat(level.Ball) - Flat(center);
    float enter = 0.0f, leave = reach;
    bool inside = true;
    for (int i = 0; i < 2; ++i) {
        const float o = Vector3::Dot(from, axes[i]), d = Vector3::Dot(u, axes[i]);
        inside = inside && std::fabs(o) <= halves[i];
        if (std::fabs(d) < 1e-6f) {
            if (std::fabs(o) > halves[i])
                return false;
            continue;
        }
        float t1 = (-halves[i] - o) / d, t2 = (halves[i] - o) / d;
        if (t1 > t2)
            std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        if (enter > leave)
            return false;
    }
    return !inside;
}

bool Autopilot::Free(const SeenLevel& level, Vector3 direction, float distance) const {
    if (!level.Mesh)
        return true;
    direction = Flat(direction).Normalized();
    for (float ahead : {distance * 0.5f, distance}) {
        const Vector3 at = level.Player + direction * ahead;
        if (!OnFloor(*level.Mesh, at))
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
        for (const Watched& old : _level.Tracked) {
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
    _level.Tracked = std::move(next);
}

void Autopilot::WalkTo(const SeenLevel& level, Vector3 to, std::vector<PointerAction>& out) {
    if (!_target)
        _target = to;
    Vector3 next = to;
    if (level.Mesh) {
        // The path is looked up again when the destination moves, now and then, or when the
        // player has strayed from its start.
        if (_now - _level.PathAt >= PATH_AGE || FlatDistance(_level.PathTo, to) > 0.3f ||
            _level.Path.empty() || FlatDistance(_level.Path.front(), level.Player) > 1.0f) {
            _level.Path = level.Mesh->FindPath(level.Player, to);
            _level.PathTo = to;
            _level.PathAt = _now;
        }
        for (std::size_t i = 1; i < _level.Path.size(); ++i)
            if (FlatDistance(level.Player, _level.Path[i]) > CORNER) {
                next = _level.Path[i];
                break;
            }
    }
    _level.Heading = Flat(next - level.Player);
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

bool Autopilot::TapStep(Vector2 at, bool ready, double time, std::vector<PointerAction>& out) {
    if (_down) {
        Lift(out, time);
        return false;
    }
    if (_tapDown) {
        out.push_back({PointerPhase::Up, _tapAt});
        _tapDown = false;
        _tappedAt = time;
        return false;
    }
    if (!ready)
        return false;
    _tapAt = at;
    out.push_back({PointerPhase::Down, _tapAt});
    _tapDown = true;
    return true;
}

void Autopilot::Press(std::vector<PointerAction>& out) {
    _origin = {PAD.x * _screen.x, PAD.y * _screen.y};
    _at = _origin;
    _down = true;
    out.push_back({PointerPhase::Down, _origin});
}

void Autopilot::Launch(std::vector<PointerAction>& out, double time) {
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

std::optional<Autopilot::Foe> Autopilot::Threat(const SeenLevel& level) {
    // ...and turns on a chaser coming its way later on every other try.
    const float engage = (_level.Attempt & 8) ? ENGAGE - 2.0f : ENGAGE;
    std::vector<Foe> near;
    for (std::size_t k = 0; k < _level.Tracked.size(); ++k) {
        const Watched& w = _level.Tracked[k];
        const float d = FlatDistance(level.Player, w.At);
        const bool moving = _now - w.MovedAt < 1.0;
        // One that chases from behind is outwalked; one coming in the way, or upon the
        // player, is fought; so is one that stands right in the way (guards waiting in a gate).
        const Vector3 to = Flat(w.At - level.Player);
        const bool ahead = _level.Heading.SqrMagnitude() > 0.0f &&
                           std::fabs(Wrap(Bearing(to) - Bearing(_level.Heading))) <= AHEAD;
        // The one fought last stays fought while it stays near: the way ahead turns with
        // every step taken to line up on it.
        const bool fought = _level.Foe && Vector3::Distance(w.At, *_level.Foe) < SAME_SPOT;
        if ((moving && (d <= CLOSE || (ahead && d <= engage))) ||
            ((ahead || fought) && d <= IN_THE_WAY + (fought ? 1.5f : 0.0f)) ||
            (fought && d <= CLOSE))
            near.push_back({w.At, moving, k});
    }
    auto nearer = [&](const Foe& a, const Foe& b) {
        return FlatDistance(level.Player, a.At) < FlatDistance(level.Player, b.At);
    };
    std::sort(near.begin(), near.end(), nearer);
    // Keep to the enemy fought last unless another is clearly nearer: switching targets
    // every frame never finishes a wind-up.
    if (_level.Foe && !near.empty()) {
        for (std::size_t i = 0; i < near.size(); ++i)
            if (Vector3::Distance(near[i].At, *_level.Foe) < 0.6f &&
                FlatDistance(level.Player, near[i].At) <
                    FlatDistance(level.Player, near[0].At) + 1.0f) {
                std::rotate(near.begin(), near.begin() + long(i), near.begin() + long(i) + 1);
                break;
            }
    }
    int searches = 0;
    for (std::size_t i = 0; i < near.size() && i < 3; ++i) {
        if (!level.Mesh)
            return near[i];
        // How far the walk to it is, looked up again now and then: one mesh search a frame.
        Watched& w = _level.Tracked[near[i].Index];
        if ((_now - w.WalkAt >= WALK_AGE || w.WalkAt < 0.0) && searches < 1) {
            w.Walk = RoutePlanner::WalkLength(*level.Mesh, level.Player, w.At);
            w.WalkAt = _now;
            ++searches;
        }
        const float walk = w.Walk;
        if (walk >= 0.0f && walk <= ENGAGE * 1.4f)
            return near[i];
        // No walk joins them, yet it stands right there: across a broken crate's gap (the
        // mesh keeps the crate's hole). It cannot come, so it is lined up for where it is.
        const bool fought = _level.Foe && Vector3::Distance(near[i].At, *_level.Foe) < SAME_SPOT;
        if (FlatDistance(level.Player, near[i].At) <= IN_THE_WAY + (fought ? 1.5f : 0.0f) &&
            OpenLine(level, near[i].At))
            return Foe{near[i].At, false, near[i].Index};
    }
    return std::nullopt;
}

bool Autopilot::OpenLine(const SeenLevel& level, Vector3 to) const {
    // Floor all the way, or the gap a broken crate left: a wall or a standing crate between
    // would take the ball.
    const Vector3 from = Flat(level.Player), span = Flat(to) - from;
    const int steps = int(span.Magnitude() / 0.3f);
    for (int i = 1; i < steps; ++i) {
        Vector3 at = from + span * (float(i) / float(steps));
        at.y = level.Player.y;
        if (OnFloor(*level.Mesh, at))
            continue;
        const bool inGap =
            std::any_of(_level.Blocks.begin(), _level.Blocks.end(), [&](const SeenBlock& b) {
                if (b.Standing)
                    return false;
                const Vector3 rel = Flat(at) - Flat(b.Center);
                const Vector3 ax = Flat(b.Rotation * Vector3::Right()).Normalized();
                const Vector3 az = Flat(b.Rotation * Vector3::Forward()).Normalized();
                return std::fabs(Vector3::Dot(rel, ax)) <= b.HalfExtents.x + 0.5f &&
                       std::fabs(Vector3::Dot(rel, az)) <= b.HalfExtents.z + 0.5f;
            });
        if (!inGap)
            return false;
    }
    return true;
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
