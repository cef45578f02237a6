#pragma once
// TweenAnimation: a list of presets played as one sequence, with the sequence's loops and time
// scale. A value record of UI template and scene files (fields `timeScale`, `loops`,
// `loopType` as 0 restart / 1 yoyo / 2 incremental, `tweenerPresets`).
//
// Placement of each enabled preset, in list order, with H = {recentTweenPos, recentTweenEnd,
// sequenceEnd} starting at 0 (seconds):
//   Append          at sequenceEnd                    Join    at recentTweenPos
//   Insert          at insertAt                       Follow  at recentTweenEnd
//   AppendInterval  adds `interval` to sequenceEnd only (the follow position stays)
// after which recentTweenPos = p, recentTweenEnd = p + d (the tween's whole length) and
// sequenceEnd = max(sequenceEnd, p + d).
//
// At most one sequence is in play per record; it starts with the manager's next Update and
// is forgotten when it is killed (or completes). Copies share nothing at run time.
// Main-thread only.
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenCore.h"
#include "ui/tween/TweenerPreset.h"

namespace ui::tween {

/// The running totals of one sequence build, in seconds.
struct SequenceHookHelper {
    float recentTweenPos = 0.0f;
    float recentTweenEnd = 0.0f;
    float sequenceEnd = 0.0f;

    /// A tween of `duration` seconds (loops included) was placed at `position`.
    void Placed(float position, float duration);
};

class TweenAnimation {
public:
    float timeScale = 1.0f;
    /// -1 loops for ever.
    int loops = 1;
    engine::tween::LoopType loopType = engine::tween::LoopType::Restart;
    std::vector<TweenerPreset> tweenerPresets;

    TweenAnimation() = default;
    TweenAnimation(const TweenAnimation& other);
    TweenAnimation& operator=(const TweenAnimation& other);
    TweenAnimation(TweenAnimation&&) noexcept = default;
    TweenAnimation& operator=(TweenAnimation&&) noexcept = default;
    ~TweenAnimation() = default;

    /// Builds and starts the sequence. While one is in play it logs the warning "Attempt to
    /// play animation while it is playing." and returns an empty handle, leaving the running
    /// one alone. A preset that cannot be built (see TweenerPreset::CreateTweener) throws, and
    /// nothing of the sequence plays.
    engine::tween::Sequence PlaySequence(engine::tween::TweenManager& tweens);
    /// Ends the sequence in play: with `resetToInitState` its targets are put back to the
    /// values they had when it started and it is killed there; otherwise it is completed (its
    /// targets get their end values). With none in play it logs the warning "Attempt to stop
    /// animation while none is playing.".
    void StopSequence(bool resetToInitState);
    bool isPlaying() const;
    /// The sequence in play, or an empty handle.
    engine::tween::Sequence sequenceInPlay() const;

    static void Describe(engine::assets::TypeBuilder<TweenAnimation>& type);

private:
    // Shared with the kill callback, which must not outlive the record (records move when
    // the list that holds them grows).
    struct Runtime {
        engine::tween::Sequence inPlay;
    };
    std::shared_ptr<Runtime> _runtime = std::make_shared<Runtime>();
};

}  // namespace ui::tween
