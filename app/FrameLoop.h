#pragma once
// FrameLoop: the engine's frame as an ordered list of named passes.
//
// Stages run in the order below, passes of one stage in the order they were added. A pass that
// throws is logged at error level ("[FrameLoop] pass '<name>' failed: <what>") and the frame
// goes on with the next pass, so one faulty system never stops the game or the drawing.
// Main-thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/time/FrameTime.h"

namespace app {

enum class FrameStage {
    PlatformEvents,  // window events, input
    FixedUpdate,     // fixed-step physics and its callbacks
    UiEvents,        // the UI event system's pointer handling
    Update,          // tickables, main-thread timers and routines
    Animation,       // navigation agents and animators
    Tweens,
    LateUpdate,
    EndOfFrame,  // deferred destroys and scene operations
    Render,
};
inline constexpr int FRAME_STAGE_COUNT = 9;
std::string_view ToString(FrameStage stage);

class FrameProfile;

class FrameLoop {
public:
    using Pass = std::function<void(const engine::time::FrameTime&)>;

    FrameLoop() = default;
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;
    ~FrameLoop();

    void AddPass(FrameStage stage, std::string name, Pass pass);
    /// Runs every pass once for `time`. Returns the number of passes that threw.
    int RunFrame(const engine::time::FrameTime& time);
    /// Names in running order, "Stage/name", for logs and tests.
    std::vector<std::string> PassNames() const;
    /// Logs the repeat counts not yet told (the destructor does it too).
    void FlushRepeats();
    /// While set (not owned; null to stop), every pass of every frame is timed into it.
    void SetProfile(FrameProfile* profile) { _profile = profile; }

private:
    struct Entry {
        FrameStage Stage;
        std::string Name;
        Pass Run;
        std::string LastError;  // of the last frame, empty when it ran cleanly
        int Repeats = 0;        // same failure since it was logged
    };
    static void ReportRepeats(Entry& e);
    std::vector<Entry> _passes;  // kept sorted by stage, stable within a stage
    FrameProfile* _profile = nullptr;
};

}  // namespace app
