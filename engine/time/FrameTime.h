#pragma once
// FrameTime: what one frame of the loop knows about time. A plain value passed by copy.
#include <cstdint>

namespace engine::time {

struct FrameTime {
    /// Seconds since the previous frame, multiplied by the time scale (0 while paused by scale).
    float DeltaTime = 0.0f;
    /// Seconds since the previous frame, ignoring the time scale.
    float UnscaledDeltaTime = 0.0f;
    /// Scaled seconds accumulated since the clock started.
    double Time = 0.0;
    /// Real (unscaled) seconds since the clock started.
    double UnscaledTime = 0.0;
    /// Frames completed before this one; the first frame has FrameCount 1.
    std::int64_t FrameCount = 0;
    /// The scale applied to DeltaTime in this frame, >= 0.
    float TimeScale = 1.0f;
};

}  // namespace engine::time
