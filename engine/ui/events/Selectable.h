#pragma once
// Selectable: the standard selectable control. It takes the selection (pointer press, move
// navigation, Select()), shows its state through its target graphic (a colour tint, or a
// sprite per state on a target image), and finds its neighbours for key and pad navigation.
//
// State: Disabled when not interactable (its own flag and every canvas group above), else
// Pressed while a pointer holds it, else Selected, else Highlighted while a pointer is over it,
// else Normal. Each change runs DoStateTransition, which derived controls extend.
//
// Navigation modes: None, Horizontal, Vertical, Automatic (both bits) and Explicit (the four
// select-on targets). Automatic search picks, among enabled interactable navigable
// selectables, the one whose rectangle centre lies most squarely and closely in the direction;
// with wrap-around (horizontal or vertical modes) a search that finds nothing returns the
// furthest one the opposite way.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/UiEnums.h"
#include "engine/ui/events/EventHandlers.h"

namespace engine::ui::canvas {
class RectTransform;
}

namespace engine::ui::events {

class Selectable;

enum class NavigationMode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };
enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2 };

}  // namespace engine::ui::events

namespace engine::ui::canvas {
template <>
struct NamedUiEnum<events::NavigationMode> {
    static constexpr std::array<std::pair<events::NavigationMode, std::string_view>, 5> Names{
        {{events::NavigationMode::None, "None"},
         {events::NavigationMode::Horizontal, "Horizontal"},
         {events::NavigationMode::Vertical, "Vertical"},
         {events::NavigationMode::Automatic, "Automatic"},
         {events::NavigationMode::Explicit, "Explicit"}}};
};
template <>
struct NamedUiEnum<events::Transition> {
    static constexpr std::array<std::pair<events::Transition, std::string_view>, 3> Names{
        {{events::Transition::None, "None"},
         {events::Transition::ColorTint, "ColorTint"},
         {events::Transition::SpriteSwap, "SpriteSwap"}}};
};
}  // namespace engine::ui::canvas

namespace engine::assets {
template <>
struct FieldCodec<ui::events::NavigationMode> : NamedUiEnumCodec<ui::events::NavigationMode> {};
template <>
struct FieldCodec<ui::events::Transition> : NamedUiEnumCodec<ui::events::Transition> {};
}  // namespace engine::assets

namespace engine::ui::events {

struct Navigation {
    NavigationMode Mode = NavigationMode::Automatic;
    bool WrapAround = false;
    core::Ref<Selectable> SelectOnUp;
    core::Ref<Selectable> SelectOnDown;
    core::Ref<Selectable> SelectOnLeft;
    core::Ref<Selectable> SelectOnRight;

    static void Describe(assets::TypeBuilder<Navigation>& type) {
        type.Field("Mode", &Navigation::Mode)
            .Field("WrapAround", &Navigation::WrapAround)
            .Field("SelectOnUp", &Navigation::SelectOnUp)
            .Field("SelectOnDown", &Navigation::SelectOnDown)
            .Field("SelectOnLeft", &Navigation::SelectOnLeft)
            .Field("SelectOnRight", &Navigation::SelectOnRight);
    }
};

struct ColorBlock {
    core::Color NormalColor = core::Color::White();
    core::Color HighlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    core::Color PressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    core::Color SelectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    core::Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float ColorMultiplier = 1.0f;
    /// Seconds.
    float FadeDuration = 0.1f;

    static void Describe(assets::TypeBuilder<ColorBlock>& type) {
        type.Field("NormalColor", &ColorBlock::NormalColor)
            .Field("HighlightedColor", &ColorBlock::HighlightedColor)
            .Field("PressedColor", &ColorBlock::PressedColor)
            .Field("SelectedColor", &ColorBlock::SelectedColor)
            .Field("DisabledColor", &ColorBlock::DisabledColor)
            .Field("ColorMultiplier", &ColorBlock::ColorMultiplier)
            .Field("FadeDuration", &ColorBlock::FadeDuration);
    }
};

/// Sprites (paths under assets/) a sprite-swap control shows on its target image per state;
/// empty keeps the image's own sprite.
struct SpriteState {
    std::string HighlightedSprite;
    std::string PressedSprite;
    std::string SelectedSprite;
    std::string DisabledSprite;

    static void Describe(assets::TypeBuilder<SpriteState>& type) {
        type.Field("HighlightedSprite", &SpriteState::HighlightedSprite)
            .Field("PressedSprite", &SpriteState::PressedSprite)
            .Field("SelectedSprite", &SpriteState::SelectedSprite)
            .Field("DisabledSprite", &SpriteState::DisabledSprite);
    }
};

class Selectable : public scene::Component,
                   public IMoveHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    ~Selectable() override;
    /// Enabled selectables in the order they were enabled.
    static const std::vector<Selectable*>& AllSelectables();

    /// Its own flag and the canvas groups above.
    virtual bool IsInteractable() const;
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v);
    const Navigation& GetNavigation() const { return _navigation; }
    void SetNavigation(const Navigation& n) { _navigation = n; }
    const ColorBlock& Colors() const { return _colors; }
    void SetColors(const ColorBlock& c);
    const SpriteState& Sprites() const { return _sprites; }
    void SetSprites(const SpriteState& s);
    Transition GetTransition() const { return _transition; }
    void SetTransition(Transition t) { _transition = t; }
    canvas::Graphic* TargetGraphic() const { return _targetGraphic.Get(); }
    void SetTargetGraphic(canvas::Graphic* g);

    /// Active in the hierarchy and enabled.
    bool IsActive() const { return IsActiveAndEnabled(); }
    SelectionState CurrentSelectionState() const;
    bool IsPointerInside() const { return _isPointerInside; }
    bool IsPointerDown() const { return _isPointerDown; }
    bool HasSelection() const { return _hasSelection; }

    /// Asks the current event system to select this object.
    virtual void Select();

    virtual Selectable* FindSelectableOnLeft();
    virtual Selectable* FindSelectableOnRight();
    virtual Selectable* FindSelectableOnUp();
    virtual Selectable* FindSelectableOnDown();
    /// Automatic search in world direction `dir` (see the header comment).
    virtual Selectable* FindSelectable(core::Vector3 dir);

    /// The point of `rect` (local space) on the edge in direction `dir`; zero without a rect.
    static core::Vector3 GetPointOnRectEdge(const canvas::RectTransform* rect, core::Vector2 dir);
    /// World position of the centre of a rectangle.
    static core::Vector3 WorldPosition(const canvas::RectTransform& rect);

    void OnMove(AxisEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;

    static void Describe(assets::TypeBuilder<Selectable>& type) {
        type.Field("_interactable", &Selectable::_interactable)
            .Field("_transition", &Selectable::_transition)
            .Field("_colors", &Selectable::_colors)
            .Field("_sprites", &Selectable::_sprites)
            .Field("_navigation", &Selectable::_navigation)
            .Field("_targetGraphic", &Selectable::_targetGraphic);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update(float deltaTime) override;

    /// Shows `state`; `instant` skips the fade.
    virtual void DoStateTransition(SelectionState state, bool instant);
    /// Drops the tint at once without a state transition (used when the control is disabled).
    void InstantClearState();
    /// Re-shows the current state (when active).
    void EvaluateAndTransitionToSelectionState();
    /// Moves the selection to `target` when it is active.
    void Navigate(AxisEventData& e, Selectable* target);
    /// The point automatic searches start from and measure to.
    core::Vector3 NavigationPoint() const;

private:
    bool _interactable = true;
    Transition _transition = Transition::ColorTint;
    ColorBlock _colors;
    SpriteState _sprites;
    Navigation _navigation;
    core::Ref<canvas::Graphic> _targetGraphic;

    bool _isPointerInside = false;
    bool _isPointerDown = false;
    bool _hasSelection = false;
    bool _lastInteractable = true;
    bool _registered = false;
    // What the canvas groups above said, for GroupStateVersion `_groupsSeen` and this chain of
    // ancestors.
    bool GroupsAllowInteraction() const;
    mutable bool _groupsInteractable = true;
    mutable bool _groupsKnown = false;
    mutable unsigned _groupsSeen = 0;
    mutable std::vector<const scene::Transform*> _chainSeen;
};

}  // namespace engine::ui::events
