#pragma once
// CustomSlider: a value between minValue and maxValue, shown by a fill and a handle and set by
// pointer or key and pad moves.
//
// - value is clamped to min..max and, with wholeNumbers, rounded to the nearest whole number
//   (halves to the even neighbour: 2.5 holds 2, 3.5 holds 4). Setting an unchanged value does
//   nothing; a change updates the visuals and raises onValueChanged (not through
//   SetValueWithoutNotify). normalizedValue is value mapped to 0..1 (0 when min and max are
//   about equal).
// - Visuals: the fill rectangle's parent is the fill area and the handle rectangle's parent the
//   handle area (a rectangle that is the slider's own is ignored). A Filled fill image gets the
//   normalised value as its fill amount; otherwise the fill's anchors span 0..value along the
//   axis (1 - value..1 when reversed). The handle's anchors sit at the value (1 - value when
//   reversed). RightToLeft and TopToBottom are reversed; BottomToTop and TopToBottom vertical.
// - Pointer: a primary press on the handle keeps the press's offset inside the handle; a press
//   elsewhere jumps the value to the pointer. Dragging (no drag threshold) sets the value from
//   the pointer's place in the handle area (the fill area without one) minus that offset.
// - Moves along the axis step the value (1 with wholeNumbers, a tenth of the range otherwise)
//   towards the arrow's end unless a neighbour lies that way; in automatic navigation the
//   neighbour search along the axis finds nothing, so such moves always step. Moves across the
//   axis navigate.
//
// The layout values the slider writes (fill and handle anchors) are its own: nothing else
// should set them. Main thread only.
#include "engine/core/Ref.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/UiEnums.h"
#include "engine/ui/events/EventHandlers.h"
#include "ui/controls/CustomSelectable.h"

namespace ui::controls {

enum class DirectionSlider { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

}  // namespace ui::controls

// Files name the direction ("BottomToTop"), as they name the canvas's own enums.
template <>
struct engine::ui::canvas::NamedUiEnum<::ui::controls::DirectionSlider> {
    using D = ::ui::controls::DirectionSlider;
    static constexpr std::array<std::pair<D, std::string_view>, 4> Names{
        {{D::LeftToRight, "LeftToRight"},
         {D::RightToLeft, "RightToLeft"},
         {D::BottomToTop, "BottomToTop"},
         {D::TopToBottom, "TopToBottom"}}};
};
template <>
struct engine::assets::FieldCodec<::ui::controls::DirectionSlider>
    : engine::assets::NamedUiEnumCodec<::ui::controls::DirectionSlider> {};

namespace ui::controls {

class CustomSlider : public CustomSelectable,
                     public engine::ui::events::IDragHandler,
                     public engine::ui::events::IInitializePotentialDragHandler {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    float value() const;
    void setValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void setNormalizedValue(float v);
    float minValue() const { return _minValue; }
    void setMinValue(float v);
    float maxValue() const { return _maxValue; }
    void setMaxValue(float v);
    bool wholeNumbers() const { return _wholeNumbers; }
    void setWholeNumbers(bool v);
    DirectionSlider direction() const { return _direction; }
    void setDirection(DirectionSlider d);
    /// Sets the direction; with `includeRectLayouts` the slider's rectangle (and everything
    /// under it) is transposed when the axis changes and mirrored when the reversal changes;
    /// the fill and handle are then drawn for the new direction.
    void SetDirection(DirectionSlider d, bool includeRectLayouts);
    engine::ui::canvas::RectTransform* fillRect() const { return _fillRect.Get(); }
    void setFillRect(engine::ui::canvas::RectTransform* rect);
    engine::ui::canvas::RectTransform* handleRect() const { return _handleRect.Get(); }
    void setHandleRect(engine::ui::canvas::RectTransform* rect);
    const ValueEvent<float>& onValueChanged() const { return _onValueChanged; }

    Axis axis() const;
    bool reverseValue() const;
    /// 1 with whole numbers, else a tenth of the range.
    float stepSize() const;

    /// For animations that wrote the slider's fields directly: clamps the value, re-draws, and
    /// raises onValueChanged when the drawn value had been another.
    void OnDidApplyAnimationProperties();

    Selectable* FindSelectableOnUp() override;
    Selectable* FindSelectableOnDown() override;
    Selectable* FindSelectableOnLeft() override;
    Selectable* FindSelectableOnRight() override;

    void OnPointerDown(engine::ui::events::PointerEventData& e) override;
    void OnDrag(engine::ui::events::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::ui::events::PointerEventData& e) override;
    void OnMove(engine::ui::events::AxisEventData& e) override;

    static void Describe(engine::assets::TypeBuilder<CustomSlider>& type) {
        type.Base<CustomSelectable>()
            .Field("_fillRect", &CustomSlider::_fillRect)
            .Field("_handleRect", &CustomSlider::_handleRect)
            .Field("_direction", &CustomSlider::_direction)
            .Field("_minValue", &CustomSlider::_minValue)
            .Field("_maxValue", &CustomSlider::_maxValue)
            .Field("_wholeNumbers", &CustomSlider::_wholeNumbers)
            .Field("_value", &CustomSlider::_value);
    }

protected:
    void OnEnable() override;
    void Update(float deltaTime) override;

private:
    void Set(float input, bool sendCallback);
    float ClampValue(float input) const;
    void UpdateCachedReferences();
    void UpdateVisuals();
    bool MayDrag(const engine::ui::events::PointerEventData& e) const;
    void UpdateDrag(const engine::ui::events::PointerEventData& e);

    engine::core::Ref<engine::ui::canvas::RectTransform> _fillRect;
    engine::core::Ref<engine::ui::canvas::RectTransform> _handleRect;
    DirectionSlider _direction = DirectionSlider::LeftToRight;
    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    bool _wholeNumbers = false;
    float _value = 0.0f;
    ValueEvent<float> _onValueChanged;

    engine::core::Ref<engine::ui::canvas::Image> _fillImage;
    engine::core::Ref<engine::ui::canvas::RectTransform> _fillContainerRect;
    engine::core::Ref<engine::ui::canvas::RectTransform> _handleContainerRect;
    engine::core::Vector2 _offset;
    engine::core::Vector2 _lastSize;
};

/// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
float RoundHalfToEven(float v);

}  // namespace ui::controls
