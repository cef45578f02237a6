/*
 * Runs a bot as a pass of the frame loop: each frame the stage name goes to the pilot's Judge, the
 * sight of the screen to Decide, and the returned actions into Input as pointer events. The
 * pilot's records then decide what is printed and when the run quits. Without the option Start
 * leaves _pilot null, and Shutdown relies on that to do nothing.
 */
#include "app/AutopilotModule.h"

#include <cstdio>
#include <ostream>

#include "engine/input/Input.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/SceneSight.h"

namespace app {

using game::autopilot::Autopilot;
using game::autopilot::AutopilotMode;
using game::autopilot::LevelRecord;

AutopilotModule::AutopilotModule(std::function<std::string()> stage, std::ostream& out)
    : _stage(std::move(stage)), _out(out) {}

// Defined here because the header only forward-declares Autopilot, and unique_ptr needs the full
// type to delete it.
AutopilotModule::~AutopilotModule() = default;

std::string AutopilotModule::Describe(const LevelRecord& r) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", r.Time);
    return "autopilot: " + r.Scene + (r.Completed ? " completed in " : " not completed after ") +
           time + " s: hp " + std::to_string(r.Hp) + "/" + std::to_string(r.MaxHp) + ", launches " +
           std::to_string(r.Launches) + ", kills " + std::to_string(r.Kills) + ", blocks broken " +
           std::to_string(r.BlocksBroken) + ", deaths " + std::to_string(r.Deaths) +
           (r.Restarts > 0 ? ", restarts " + std::to_string(r.Restarts) : "");
}

void AutopilotModule::Start(AppRuntime& rt) {
    if (rt.Options.Autopilot.empty())
        return;
    _pilot = std::make_unique<Autopilot>(rt.Options.Autopilot == "walk" ? AutopilotMode::Walk
                                                                        : AutopilotMode::Full);
    // True only for a name that begins with the prefix: Level_3 gives position 0, while
    // SplashScene gives npos.
    _levelRun = rt.Options.Scene.rfind("Level_", 0) == 0;
    rt.Loop.AddPass(FrameStage::PlatformEvents, "autopilot",
                    [this, &rt](const engine::time::FrameTime& t) { Frame(rt, t); });
    // The callback dereferences _pilot, so it may run only between Start and the reset in
    // Shutdown. "target" and "level" are left out when the pilot has none.
    rt.Trace.Add("autopilot", [this]() -> nlohmann::json {
        nlohmann::json out = {{"doing", _pilot->Doing()}};
        if (const auto& t = _pilot->Target())
            out["target"] = {t->x, t->y, t->z};
        if (const auto& r = _pilot->Current())
            out["level"] = {{"scene", r->Scene},
                            {"completed", r->Completed},
                            {"time", r->Time},
                            {"hp", r->Hp},
                            {"launches", r->Launches},
                            {"kills", r->Kills},
                            {"blocksBroken", r->BlocksBroken},
                            {"deaths", r->Deaths},
                            {"restarts", r->Restarts}};
        return out;
    });
}

void AutopilotModule::Frame(AppRuntime& rt, const engine::time::FrameTime& t) {
    _pilot->Judge(_stage(), t.UnscaledTime);
    const auto sight = game::autopilot::ReadSight(rt.Scenes, rt.Navigation, rt.ScreenSize());
    for (const auto& action : _pilot->Decide(sight, t.UnscaledTime)) {
        engine::input::PointerEvent e;
        e.PointerId = 0;  // the first finger, as a touch screen numbers it
        e.Phase = action.Phase;
        e.Position = action.Position;
        rt.Input.Inject(e);
    }
    const auto& done = _pilot->Completed();
    // _printed counts the records already written: with 1 printed and 3 completed, the two new
    // ones come out now, and no record is printed twice.
    for (; _printed < done.size(); ++_printed)
        _out << Describe(done[_printed]) << std::endl;
    const auto& current = _pilot->Current();
    // Given up: a level played this long without a win, or a lost one that never restarts.
    const bool stuck =
        current && !current->Completed &&
        (current->Time > GIVE_UP || t.UnscaledTime - _pilot->LastStageChange() > GIVE_UP);
    // A run started in a level ends at its first completed one; other runs go on from level to
    // level until stuck.
    if ((_levelRun && !done.empty()) || stuck)
        rt.RequestQuit();
}

void AutopilotModule::Shutdown() {
    if (!_pilot)
        return;
    const auto& current = _pilot->Current();
    if (current && !current->Completed)
        _out << Describe(*current) << std::endl;
    _pilot.reset();
}

}  // namespace app
