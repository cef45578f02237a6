#pragma once
// AutopilotModule: `--autopilot` (or `--autopilot=walk`) in the executable. Each frame, in the
// platform-events stage after the app's own input, it reads what the screen shows
// (game::autopilot::ReadSight), lets the bot decide, and injects its finger actions into the
// run's Input exactly as scripted or real touches arrive, so they reach the touch pad and the
// buttons through the UI event system like a finger's.
//
// The referee is the game's stage, read from the running level's world through the game
// module: it times levels and tells wins from losses; the bot's decisions never see it.
// Prints one line per completed level (and one for a level left unfinished) to stdout, adds
// the trace member "autopilot" ({"doing", "level": the figures}), and ends a run started in a
// level (`--scene Level_N`) once that level is completed, or any run whose level has been
// played GIVE_UP seconds without being won.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/AppModule.h"

namespace game::autopilot {
class Autopilot;
struct LevelRecord;
}  // namespace game::autopilot

namespace app {

class AutopilotModule : public AppModule {
public:
    /// Seconds of play of one level after which the bot gives up.
    static constexpr double GIVE_UP = 120.0;

    /// `stage` is the referee: the running level's stage name, or empty outside a level.
    /// `out` receives the printed figures.
    AutopilotModule(std::function<std::string()> stage, std::ostream& out);
    ~AutopilotModule() override;
    std::string Name() const override { return "Autopilot"; }
    void Start(AppRuntime& runtime) override;
    void Shutdown() override;

    /// The figures in the printed form.
    static std::string Describe(const game::autopilot::LevelRecord& record);

private:
    void Frame(AppRuntime& rt, const engine::time::FrameTime& t);

    std::function<std::string()> _stage;
    std::ostream& _out;
    std::unique_ptr<game::autopilot::Autopilot> _pilot;
    std::size_t _printed = 0;
    bool _levelRun = false;
};

}  // namespace app
