#pragma once
// FrameProfile: what each pass of the frame loop cost over a run (`ballast --profile`), so a
// slower build shows where it got slower.
//
// The frame loop times every pass of every frame while a profile is attached. The report
// groups the passes into the engine's stages of work, each line the median, 99th percentile
// and mean milliseconds per frame, and its share of the frame:
//   physics       the fixed-step passes (physics and its callbacks)
//   navigation    Animation/navigation
//   game systems  UI events, update (scene components, scheduler, the game's pipeline),
//                 tweens, late update
//   animation     Animation passes other than navigation (the animators)
//   render list   Render passes other than "draw" (the draw list, the UI's quads)
//   GL            Render/draw (the GL draw, the screenshot and the swap; 0 headless)
//   other         platform events and the end of frame (destroys, scene operations)
// followed by every pass on its own, then the figures recorded (counts and sizes that are not
// times, such as what the renderer drew), each its median, p99 and mean over the frames that
// recorded it. Main-thread only.
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/FrameLoop.h"

namespace app {

class FrameProfile {
public:
    /// One pass's time in one frame, milliseconds.
    void Add(FrameStage stage, std::string_view pass, double ms);
    /// A figure of the current frame that is not a time (triangles drawn, a map's width).
    /// Reported in the order first recorded; frames that do not record it do not count.
    void Record(std::string_view name, double value);
    /// Closes the current frame (the loop calls it after the last pass).
    void EndFrame();
    long Frames() const { return _frames; }
    /// The report described above; "no frames profiled" before the first frame.
    std::string Report() const;
    /// The group a pass counts under.
    static std::string_view GroupOf(FrameStage stage, std::string_view pass);

private:
    struct Series {
        std::vector<double> PerFrame;  // one value per frame since it first ran
        double Current = 0;
        bool Ran = false;
    };
    void Close(Series& s);
    std::vector<std::string> _order;  // "Stage/name" in first-run order
    std::unordered_map<std::string, Series> _passes;
    std::vector<std::string> _groupOrder;
    std::unordered_map<std::string, Series> _groups;
    Series _frame;
    std::vector<std::pair<std::string, std::vector<double>>> _figures;
    long _frames = 0;
};

}  // namespace app
