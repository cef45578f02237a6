#pragma once
// TutorialHints: one hint at a time over the level, in the order the level lists them. Each
// step says what it teaches and when the player has learnt it; the box shows the first step
// not yet learnt, floating above the thing it is about, and moves on by itself. A step that
// is learnt early (the player smashed the crate before being told) is skipped, and nothing
// learnt is ever taken back.
//
// The component sits on a screen canvas of the level: `_panel` is the box (its anchors are
// moved to the spot on screen), `_label` its text, `_camera` the level's camera. `_keepClear`
// (optional) is a disc the box must leave in sight, the goal: a box that would cover it
// floats below its anchor instead (unless it would cover it there too).
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Rect.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/Text.h"
#include "engine/ui/canvas/UiEnums.h"

namespace game::tutorial {

enum class HintCondition {
    Walk,       // the player has walked Amount metres in all
    BallMoves,  // the ball has been dragged Amount metres in all
    Launch,     // the ball has flown at Amount m/s or faster (a drag stays well below)
    Break,      // the crate Target is smashed
    KnockOut,   // the enemy Target is knocked out
    Reach,      // the player stands within Amount metres of Target
};

struct HintStep {
    std::string Text;
    HintCondition Until = HintCondition::Walk;
    float Amount = 0;
    engine::core::Ref<engine::scene::GameObject> Target;
    /// Where the box floats; without one, above the player (or the ball, with OnBall).
    engine::core::Ref<engine::scene::Transform> Anchor;
    bool OnBall = false;

    static void Describe(engine::assets::TypeBuilder<HintStep>& type) {
        type.Field("Text", &HintStep::Text)
            .Field("Until", &HintStep::Until)
            .Field("Amount", &HintStep::Amount)
            .Field("Target", &HintStep::Target)
            .Field("Anchor", &HintStep::Anchor)
            .Field("OnBall", &HintStep::OnBall);
    }
};

class TutorialHints : public engine::scene::Component {
public:
    /// The step on show, or -1 before the level has started and once every step is learnt.
    int Current() const { return _current; }
    bool Learnt(std::size_t step) const { return step < _learnt.size() && _learnt[step]; }
    const std::vector<HintStep>& Steps() const { return _steps; }

    static void Describe(engine::assets::TypeBuilder<TutorialHints>& type) {
        type.Field("_steps", &TutorialHints::_steps)
            .Field("_panel", &TutorialHints::_panel)
            .Field("_label", &TutorialHints::_label)
            .Field("_camera", &TutorialHints::_camera)
            .Field("_height", &TutorialHints::_height)
            .Field("_keepClear", &TutorialHints::_keepClear);
    }

protected:
    /// Checks the data: a crate or an enemy step names what it is about, a reach step where.
    void Awake() override;
    void Update(float deltaTime) override;

private:
    bool IsLearnt(const HintStep& step) const;
    void Show(int step);
    /// Hangs the box above `at` (world) or below it, clamped to where the box stays on
    /// screen; returns where it will be drawn (screen pixels).
    engine::ui::canvas::Rect Place(engine::core::Vector3 at, bool above);

    std::vector<HintStep> _steps;
    engine::core::Ref<engine::ui::canvas::RectTransform> _panel;
    engine::core::Ref<engine::ui::canvas::Text> _label;
    engine::core::Ref<engine::render::Camera> _camera;
    float _height = 2.4f;                                    // metres above the anchor
    engine::core::Ref<engine::scene::Transform> _keepClear;  // a disc: its scale's x across

    // What the player has done so far.
    std::vector<bool> _learnt;
    int _current = -1;
    bool _tracking = false;
    engine::core::Vector3 _lastPlayer, _lastBall;
    float _walked = 0, _ballMoved = 0, _fastestBall = 0;
    engine::core::Vector3 _playerAt, _ballAt;
};

void RegisterTutorialTypes(engine::assets::TypeRegistry& registry);

}  // namespace game::tutorial

namespace engine::ui::canvas {
template <>
struct NamedUiEnum<game::tutorial::HintCondition> {
    using C = game::tutorial::HintCondition;
    static constexpr std::array<std::pair<C, std::string_view>, 6> Names{
        {{C::Walk, "Walk"},
         {C::BallMoves, "BallMoves"},
         {C::Launch, "Launch"},
         {C::Break, "Break"},
         {C::KnockOut, "KnockOut"},
         {C::Reach, "Reach"}}};
};
}  // namespace engine::ui::canvas

namespace engine::assets {
template <>
struct FieldCodec<game::tutorial::HintCondition> : NamedUiEnumCodec<game::tutorial::HintCondition> {
};
}  // namespace engine::assets
