#pragma once
// TweenerPreset: one step of an animation preset, read from a UI template or scene file.
//
// It names what is animated (`tweenerType`), on which object (`target`), where the step goes
// in its sequence (`anchor`, `insertAt`, `interval`), its end value and its curve. In files
// every field is its member name; enums are their integers (`tweenerType`, `anchor`,
// `rotateMode` as below, `ease` as the engine's ease codes). Durations and times are seconds.
//
// The target is a scene object: "node" types animate its Transform, "rectangle" types its
// RectTransform, the fades its CanvasGroup / Image / Text, `Color` its first Graphic.
// Main-thread only.
#include <cstdint>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RefField.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine::tween {
class TweenManager;
}

namespace ui::tween {

/// What a preset animates. The numbers are stored in files.
enum class TweenerType : std::int32_t {
    LocalMoveX = 0,
    LocalMoveY = 1,
    ScaleUniformly = 2,
    ScaleX = 3,
    ScaleY = 4,
    AnchorPosX = 5,
    AnchorPosY = 6,
    PivotX = 7,
    PivotY = 8,
    FadeCanvas = 9,
    FadeImage = 10,
    FadeText = 11,
    DoText = 12,
    LocalMove = 13,
    Scale = 14,
    AnchorPos = 15,
    Pivot = 16,
    SizeDelta = 17,
    SizeDeltaX = 18,
    SizeDeltaY = 19,
    LocalRotate = 20,
    PunchScale = 21,
    Color = 22,
};

/// Where a preset's tween is placed in the sequence (see TweenAnimation::PlaySequence).
enum class Anchor : std::int32_t {
    Append = 0,
    Join = 1,
    Insert = 2,
    Follow = 3,
    AppendInterval = 4,
};

/// How `LocalRotate` turns toward `endValueVector` (Euler degrees).
enum class RotateMode : std::int32_t {
    /// Each axis takes the shorter way round (never more than 180 degrees).
    Fast = 0,
    /// The Euler angles move straight to the end values, whole turns included.
    FastBeyond360 = 1,
    /// The end value is a turn added about the world axes.
    WorldAxisAdd = 2,
    /// The end value is a turn added about the object's own axes.
    LocalAxisAdd = 3,
};

struct TweenerPreset {
    /// A label for people reading the file; also named in error texts.
    std::string name;
    bool disabled = false;
    TweenerType tweenerType = TweenerType::LocalMoveX;
    engine::core::Ref<engine::scene::GameObject> target;
    Anchor anchor = Anchor::Append;
    /// Seconds from the start of the sequence, for `Insert`.
    float insertAt = 0.0f;
    /// Seconds of empty time, for `AppendInterval`.
    float interval = 0.0f;
    float endValue = 0.0f;
    engine::core::Vector3 endValueVector;
    engine::core::Color endValueColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool relative = false;
    /// Swings per second of `PunchScale`.
    int vibrato = 10;
    /// How far past the start each swing of `PunchScale` goes, 0..1.
    float elasticity = 1.0f;
    RotateMode rotateMode = RotateMode::Fast;
    /// Seconds, >= 0.
    float duration = 1.0f;
    engine::tween::Ease ease = engine::tween::Ease::OutQuad;
    /// Back eases: the overshoot; flash eases: the number of flashes.
    float overshoot = engine::tween::DEFAULT_OVERSHOOT;
    /// Elastic eases: the strength (below 1 counts as 1).
    float amplitude = 1.0f;
    /// Elastic eases: the period as a fraction of the duration (0: the curve's default);
    /// flash eases: the damping, -1..1.
    float period = 0.0f;
    /// Plays from the end value to the current one.
    bool from = false;
    /// With `from`, the end value is an offset from the current value.
    bool fromRelative = false;

    /// A new tween made by `tweens`, configured from the fields, not yet placed anywhere.
    /// Throws std::invalid_argument: "TweenerType '{n}' is not implemented yet." for a type
    /// outside the table; "[TweenerPreset] ..." naming the preset when the target is missing
    /// or lacks the component its type animates.
    engine::tween::Tween CreateTweener(engine::tween::TweenManager& tweens) const;

    static void Describe(engine::assets::TypeBuilder<TweenerPreset>& type);
};

}  // namespace ui::tween
