#pragma once
// Autopilot: plays the game as a player would, from what a player sees (Sight) and through
// what a finger does (press, drag, release on the screen).
//
// In a level it keeps one finger on the touch pad and steers by dragging it from where it
// went down, as a thumb on the pad does: the route over the mesh leads it from gate to gate
// to the goal. Enemies that come within reach and crates that shut a gate are answered with
// the ball: it swings the ball round until it lies between the player and the target (the
// ball trails opposite to where the player walks, so walking at an angle to the rope turns
// it), then lets go, which leaps toward the ball and launches it along that line, and puts
// the finger down again once the leap is over. When hurt it fetches an aid kit nearby. On a
// screen with a button (level complete, game over, the menu) it taps the button where it is
// drawn, again every second while the screen stays up.
//
// Walk mode follows the same route but never lets go: it is the check that a level cannot be
// won by walking alone.
//
// The level's figures (time, hit points left, launches, kills, crates broken, deaths) are kept
// per level. Its time and its end come from the referee (Judge), which reports the game's own
// stage: the decisions never see it. Deterministic: the same sights and times give the same
// actions. Main-thread only.
#include <optional>
#include <string>
#include <vector>

#include "engine/input/PointerEvent.h"
#include "game/autopilot/Route.h"
#include "game/autopilot/Sight.h"

namespace game::autopilot {

enum class AutopilotMode { Full, Walk };

/// One finger action, screen pixels from the bottom-left.
struct PointerAction {
    engine::input::PointerPhase Phase = engine::input::PointerPhase::Down;
    Vector2 Position;
};

struct LevelRecord {
    std::string Scene;
    bool Completed = false;
    /// Seconds from the first frame of play to the level's completion (or to now).
    double Time = 0.0;
    int Hp = 0;
    int MaxHp = 0;
    int Launches = 0;
    int Kills = 0;
    int BlocksBroken = 0;
    /// Levels lost on the way to this one's completion (each restarted from the start).
    int Deaths = 0;
    /// Attempts given up on the way to it: restarted from the pause menu after a long while
    /// without a kill or a crate broken.
    int Restarts = 0;
};

class Autopilot {
public:
    // Tuning of the bot's hand, in the game's units. None of it is read from the game.
    /// Finger offset from where it went down, per axis, as a fraction of the screen: a thumb's
    /// full push on the pad (any further does not walk faster).
    static constexpr float THUMB = 0.044f;
    /// Where the finger goes down, as a fraction of the screen from the bottom-left.
    static constexpr Vector2 PAD{0.5f, 0.4f};
    /// Enemies closer than this (metres, along the mesh) are fought.
    static constexpr float ENGAGE = 9.0f;
    /// Let go when a launch now would carry the ball into the target within this many metres
    /// of where it lies (the stretch it flies fast enough to kill or break)...
    static constexpr float ENEMY_REACH = 2.6f;
    static constexpr float ENEMY_NEAR_REACH = 2.2f;
    static constexpr float BLOCK_REACH = 2.4f;
    /// ...and the rope is at least this long (metres): a short rope launches slowly (a crate
    /// needs a faster ball than an enemy does).
    static constexpr float ROPE = 1.9f;
    static constexpr float ENEMY_ROPE = 1.6f;
    /// Seconds with the finger lifted after letting go: the leap and the launch.
    static constexpr float LEAP = 0.45f;
    /// Seconds between two taps on a screen's button.
    static constexpr float TAP_EVERY = 1.0f;
    /// An attempt with no kill and no crate broken for this long (seconds of play) is going
    /// nowhere: the player restarts it from the pause menu, as a stuck player does.
    static constexpr double STALLED = 40.0;
    /// Fetch an aid kit when the bar shows at most this share of the full value...
    static constexpr float HURT = 0.6f;
    /// ...and the kit is at most this far along the mesh (metres).
    static constexpr float KIT_DETOUR = 9.0f;

    explicit Autopilot(AutopilotMode mode) : _mode(mode) {}

    /// This frame's finger actions for what is seen. `time` is in seconds and never
    /// decreases.
    std::vector<PointerAction> Decide(const Sight& sight, double time);

    /// The referee: the game's stage by name ("Play", "Complete", "Lose", ...) of the level
    /// now running, or empty outside a level. Times and ends of levels come from here only.
    void Judge(const std::string& stage, double time);

    AutopilotMode Mode() const { return _mode; }
    /// What the bot does this frame: "wait", "walk", "aim", "leap", "tap", "kit", "fight".
    const std::string& Doing() const { return _doing; }
    /// What it heads for or aims at this frame (world metres), when anything.
    const std::optional<Vector3>& Target() const { return _target; }
    /// When the referee last reported a change of stage (seconds).
    double LastStageChange() const { return _stageChangedAt; }
    /// The level being played (or last played), with its figures so far.
    const std::optional<LevelRecord>& Current() const { return _current; }
    /// Levels completed, in order.
    const std::vector<LevelRecord>& Completed() const { return _completed; }

private:
    void SeeLevel(const SeenLevel& level, double time);
    void Remember(const std::vector<SeenBlock>& blocks);
    void PlayLevel(const SeenLevel& level, double time, std::vector<PointerAction>& out);
    void Fight(const SeenLevel& level, Vector3 enemy, double time, std::vector<PointerAction>& out);
    void BreakCrate(const SeenLevel& level, std::size_t block, double time,
                    std::vector<PointerAction>& out);

public:
    /// Something to line a launch up on: a box (centre, half sizes, turn), the side it is
    /// hit from (unit, across the floor), how far off its face the player comes, how far the
    /// ball must carry, the rope it needs, and who it is (a crate's index, or STANDING_FOE).
    struct Mark {
        Vector3 Center;
        Vector3 Half;
        Quaternion Rotation;
        Vector3 Normal;
        float Gap = 0.0f;
        float Reach = 0.0f;
        float Rope = 0.0f;
        int Key = -1;
    };
    static constexpr int STANDING_FOE = -2;

private:
    void LineUpOn(const SeenLevel& level, const Mark& mark, double time,
                  std::vector<PointerAction>& out);
    struct Foe {
        Vector3 At;
        bool Moving = false;
        std::size_t Index = 0;  // in _watched
    };
    void WalkTo(const SeenLevel& level, Vector3 to, std::vector<PointerAction>& out);
    void Steer(const SeenLevel& level, Vector3 direction, std::vector<PointerAction>& out);
    void Press(std::vector<PointerAction>& out);
    /// One step of a tap at `at`: the pad's finger comes off first, a tap's finger comes up the
    /// frame after it went down, and the next tap goes down once `ready`. True when it went down.
    bool TapStep(Vector2 at, bool ready, double time, std::vector<PointerAction>& out);
    void Lift(std::vector<PointerAction>& out, double time);
    void Launch(std::vector<PointerAction>& out, double time);
    std::optional<Foe> Threat(const SeenLevel& level);
    /// Nothing but floor (or a broken crate's gap) lies between the player and `to`.
    bool OpenLine(const SeenLevel& level, Vector3 to) const;
    void Track(const std::vector<Vector3>& enemies, double time);
    bool Free(const SeenLevel& level, Vector3 direction, float distance) const;
    /// Some enemy lies on the rope's line within a launch's reach.
    bool EnemyInLine(const SeenLevel& level, Vector3 rope) const;
    /// Shoots a crate from where the ball lies when it lies in reach; false when it does not.
    bool PlaceShot(const SeenLevel& level, const Mark& mark, double time,
                   std::vector<PointerAction>& out);
    /// A launch now (the ball at `rope` from the player) would hit the box at `center` with
    /// these half sizes and turn within `reach` metres of the ball's flight.
    bool LaunchMeets(const SeenLevel& level, Vector3 rope, Vector3 center, Vector3 half,
                     Quaternion rotation, float reach) const;
    /// The way away from the moving enemies near, nearer ones weighing more (zero: none).
    Vector3 AwayFromEnemies(const SeenLevel& level) const;
    /// The bearing that best leads along `away` with open floor ahead.
    Vector3 RoomyWalk(const SeenLevel& level, Vector3 away) const;
    std::optional<Vector3> KitWorthFetching(const SeenLevel& level) const;
    const std::vector<Leg>& Legs(const SeenLevel& level);

    AutopilotMode _mode;
    Vector2 _screen;
    std::string _doing = "wait";
    std::optional<Vector3> _target;
    // The finger.
    bool _down = false;
    Vector2 _origin;
    Vector2 _at;
    double _liftedAt = -1e9;
    // Screens.
    bool _tapDown = false;
    Vector2 _tapAt;
    double _tappedAt = -1e9;
    // What the bot knows of the level in sight, begun afresh each time a level comes into
    // sight (a restart too): nothing seen or planned in one attempt steers the next.
    enum class LineUp { Approach, Sweep, BackOff };
    struct Watched {
        Vector3 At;
        Vector3 Anchor;
        double MovedAt = -1e9;
        float Walk = -1.0f;  // the walk's length to it when last measured (< 0: none)
        double WalkAt = -1.0;
    };
    struct LevelState {
        // Attempts at this level lost or given up so far: a player who lost tries otherwise
        // (the other side of a crate first, other bearings on the run).
        int Attempt = 0;
        // Crates seen since it began (they vanish some time after breaking), the enemies
        // shown when it began, and the route.
        std::vector<SeenBlock> Blocks;
        std::size_t EnemiesAtStart = 0;
        int Done = 0;         // kills and crates broken so far...
        double DoneAt = 0.0;  // ...and when the last of them was seen
        RoutePlanner Planner;
        std::vector<Leg> Legs;
        std::vector<Vector3> Path;  // the mesh path last walked, to where and when it was found
        Vector3 PathTo;
        double PathAt = -1e9;
        std::vector<bool> PlannedWith;
        bool WasAiming = false;
        // Lining up for a crate: come to its face from one side, walk across it (the ball
        // swings out to that side), then straight away from it (the ball swings in behind).
        LineUp Step = LineUp::Approach;
        int LineUpKey = -1;
        Vector3 LineUpAt;
        Vector3 LineUpNormal;
        double CommittedAt = -1e9;
        double PassUntil = -1e9;
        float LineUpSide = 1.0f;
        double LineUpSince = 0.0;
        Vector3 ProgressFrom;
        double ProgressAt = 0.0;
        double UnstickUntil = -1.0;
        float UnstickSide = 45.0f;
        // Enemies seen, with where each last moved from and when: one that has not moved
        // lately is left alone until the player comes close.
        std::vector<Watched> Tracked;
        std::optional<Vector3> Foe;  // the enemy fought last
        Vector3 Heading;             // where the last walk headed
        Vector3 Fled;                // where the last run from enemies headed
        Vector3 BallSeen;            // where the ball was last seen, when, and how it moved
        double BallSeenAt = -1.0;
        Vector3 BallDrift;
    };
    bool _inLevel = false;
    LevelState _level;
    double _now = 0.0;
    // Figures.
    std::optional<LevelRecord> _current;
    std::vector<LevelRecord> _completed;
    std::string _stage;
    double _playSince = -1.0;
    double _stageChangedAt = 0.0;
    bool _ended = false;
    int _deathsSoFar = 0;
    int _restartsSoFar = 0;
    bool _restarting = false;  // the pause menu was opened to restart
};

}  // namespace game::autopilot
