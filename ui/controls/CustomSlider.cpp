/*
 * Turns drags, moves and direct calls into a value within a range and shows it through the anchors
 * of a fill and a handle. Input becomes a fraction of the range, then a value that is clamped,
 * optionally rounded, stored, drawn and reported, in that order. Drawing depends on cached parent
 * rectangles, so these are refreshed whenever a part changes and on enabling, before anything is
 * drawn. Axis and reversal both derive from the direction, and the drawing, dragging and move code
 * all read them, so a new direction has to be handled in those two getters first.
 */
#include "ui/controls/CustomSlider.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "ui/controls/MultipleDisplayUtilities.h"
#include "ui/controls/SetPropertyUtility.h"

namespace ui::controls {

using engine::core::Mathf;
using engine::core::Vector2;
using engine::core::Vector3;
using engine::ui::canvas::Image;
using engine::ui::canvas::ImageType;
using engine::ui::canvas::RectTransform;
using engine::ui::events::AxisEventData;
using engine::ui::events::InputButton;
using engine::ui::events::MoveDirection;
using engine::ui::events::NavigationMode;
using engine::ui::events::PointerEventData;
using engine::ui::events::Selectable;

namespace {

// Picks the coordinate along the axis; this overload returns a reference so that the same code can
// write to either axis.
float& On(Vector2& v, CustomSlider::Axis axis) {
    return axis == CustomSlider::Axis::Horizontal ? v.x : v.y;
}
float On(const Vector2& v, CustomSlider::Axis axis) {
    return axis == CustomSlider::Axis::Horizontal ? v.x : v.y;
}

Vector2 Transposed(Vector2 v) {
    return {v.y, v.x};
}

engine::core::Ref<RectTransform> RefTo(RectTransform* rect) {
    return rect ? rect->SelfRef<RectTransform>() : nullptr;
}

// Swaps x and y of `rect`'s layout (pivot and size always; position and anchors unless
// `keepPositioning`), and of everything under it in full.
void FlipLayoutAxes(RectTransform* rect, bool keepPositioning) {
    if (!rect)
        return;
    // A child without a RectTransform stops the recursion, so whatever lies under it keeps its
    // layout.
    for (engine::scene::Transform* child : rect->GetTransform().Children())
        FlipLayoutAxes(child->GetGameObject().GetComponent<RectTransform>(), false);
    rect->SetPivot(Transposed(rect->Pivot()));
    rect->SetSizeDelta(Transposed(rect->SizeDelta()));
    if (keepPositioning)
        return;
    rect->SetAnchoredPosition(Transposed(rect->AnchoredPosition()));
    rect->SetAnchorMin(Transposed(rect->AnchorMin()));
    rect->SetAnchorMax(Transposed(rect->AnchorMax()));
}

// Mirrors `rect`'s layout along `axis` (the pivot always; position and anchors unless
// `keepPositioning`), and everything under it in full.
void FlipLayoutOnAxis(RectTransform* rect, CustomSlider::Axis axis, bool keepPositioning) {
    if (!rect)
        return;
    for (engine::scene::Transform* child : rect->GetTransform().Children())
        FlipLayoutOnAxis(child->GetGameObject().GetComponent<RectTransform>(), axis, false);
    Vector2 pivot = rect->Pivot();
    On(pivot, axis) = 1.0f - On(pivot, axis);
    rect->SetPivot(pivot);
    if (keepPositioning)
        return;
    Vector2 position = rect->AnchoredPosition();
    On(position, axis) = -On(position, axis);
    rect->SetAnchoredPosition(position);
    Vector2 min = rect->AnchorMin();
    Vector2 max = rect->AnchorMax();
    // Kept because the next line overwrites the minimum. Mirroring swaps the roles of the edges:
    // anchors 0.2 to 0.5 become 0.5 to 0.8, so the minimum stays below the maximum.
    const float oldMin = On(min, axis);
    On(min, axis) = 1.0f - On(max, axis);
    On(max, axis) = 1.0f - oldMin;
    rect->SetAnchorMin(min);
    rect->SetAnchorMax(max);
}

}  // namespace

// Sends exact halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. Working
// from the floor keeps the fraction between 0 and 1 for negative input too.
float RoundHalfToEven(float v) {
    const float floor = std::floor(v);
    const float fraction = v - floor;
    if (fraction < 0.5f)
        return floor;
    if (fraction > 0.5f)
        return floor + 1.0f;
    return std::fmod(floor, 2.0f) == 0.0f ? floor : floor + 1.0f;
}

CustomSlider::Axis CustomSlider::axis() const {
    return _direction == DirectionSlider::LeftToRight || _direction == DirectionSlider::RightToLeft
               ? Axis::Horizontal
               : Axis::Vertical;
}

bool CustomSlider::reverseValue() const {
    return _direction == DirectionSlider::RightToLeft || _direction == DirectionSlider::TopToBottom;
}

float CustomSlider::stepSize() const {
    // One move covers a tenth of the range, so 0 to 50 steps by 5; whole numbers step by 1
    // whatever the range.
    return _wholeNumbers ? 1.0f : (_maxValue - _minValue) * 0.1f;
}

float CustomSlider::value() const {
    return _wholeNumbers ? RoundHalfToEven(_value) : _value;
}

float CustomSlider::normalizedValue() const {
    // An empty range has no meaningful fraction, and dividing by its width would fail, so it
    // counts as the start.
    if (Mathf::Approximately(_minValue, _maxValue))
        return 0.0f;
    return Mathf::InverseLerp(_minValue, _maxValue, value());
}

void CustomSlider::setNormalizedValue(float v) {
    setValue(Mathf::Lerp(_minValue, _maxValue, v));
}

float CustomSlider::ClampValue(float input) const {
    float v = input < _minValue ? _minValue : (input > _maxValue ? _maxValue : input);
    return _wholeNumbers ? RoundHalfToEven(v) : v;
}

void CustomSlider::Set(float input, bool sendCallback) {
    const float newValue = ClampValue(input);
    // An unchanged value neither redraws nor notifies. Callers that changed something other than
    // the value must therefore call UpdateVisuals themselves.
    if (_value == newValue)
        return;
    _value = newValue;
    // Drawn before the callback, so a listener finds the slider already showing the new value.
    UpdateVisuals();
    if (sendCallback)
        _onValueChanged.Invoke(newValue);
}

void CustomSlider::setMinValue(float v) {
    if (SetPropertyUtility::SetStruct(_minValue, v)) {
        Set(_value, true);
        UpdateVisuals();
    }
}

void CustomSlider::setMaxValue(float v) {
    if (SetPropertyUtility::SetStruct(_maxValue, v)) {
        Set(_value, true);
        // The fraction moves even when the value stays: 5 in 0 to 10 is drawn at 0.5, but at 0.25
        // once the maximum is 20. Set would skip that redraw.
        UpdateVisuals();
    }
}

void CustomSlider::setWholeNumbers(bool v) {
    if (SetPropertyUtility::SetStruct(_wholeNumbers, v)) {
        // Turning whole numbers on rounds the stored value and reports it if it changed, for
        // example 2.4 to 2. Turning it off does not bring the fraction back.
        Set(_value, true);
        UpdateVisuals();
    }
}

void CustomSlider::setDirection(DirectionSlider d) {
    if (SetPropertyUtility::SetStruct(_direction, d))
        UpdateVisuals();
}

void CustomSlider::SetDirection(DirectionSlider d, bool includeRectLayouts) {
    // Both are read before the direction changes, since they derive from it and decide which flips
    // are needed.
    const Axis oldAxis = axis();
    const bool oldReverse = reverseValue();
    setDirection(d);
    if (!includeRectLayouts)
        return;
    auto* own = GetComponent<RectTransform>();
    // Left-to-right to right-to-left only mirrors; left-to-right to top-to-bottom swaps the axes
    // and then mirrors along the new one. The slider's own position and anchors are kept, so it
    // stays in place while its children are turned in full.
    if (axis() != oldAxis)
        FlipLayoutAxes(own, true);
    if (reverseValue() != oldReverse)
        FlipLayoutOnAxis(own, axis(), true);
    // The flips also turned the fill's and handle's anchors, which the new direction had just
    // placed: draw them again so they show the value along the new axis.
    UpdateVisuals();
}

void CustomSlider::setFillRect(RectTransform* rect) {
    if (SetPropertyUtility::SetClass(_fillRect, RefTo(rect))) {
        // The cached parent must match the new rectangle before drawing, because UpdateVisuals
        // skips a part that has no container.
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

void CustomSlider::setHandleRect(RectTransform* rect) {
    if (SetPropertyUtility::SetClass(_handleRect, RefTo(rect))) {
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

void CustomSlider::UpdateCachedReferences() {
    const RectTransform* own = GetComponent<RectTransform>();
    // A fill or handle that is the slider's own rectangle would move the slider itself.
    if (_fillRect && _fillRect.Get() != own) {
        // Cleared first, so a new fill without an Image does not keep the previous fill's image.
        _fillImage = nullptr;
        if (auto* image = _fillRect->GetComponent<Image>())
            _fillImage = image->SelfRef<Image>();
        _fillContainerRect = RefTo(_fillRect->ParentRect());
    } else {
        _fillRect = nullptr;
        _fillContainerRect = nullptr;
        _fillImage = nullptr;
    }
    if (_handleRect && _handleRect.Get() != own) {
        _handleContainerRect = RefTo(_handleRect->ParentRect());
    } else {
        _handleRect = nullptr;
        _handleContainerRect = nullptr;
    }
}

// Places the parts by anchors, as fractions of their parent. At 0.3 the fill spans 0 to 0.3, or
// 0.7 to 1 when reversed. A Filled image instead keeps the full span and shows the value by its
// fill amount.
void CustomSlider::UpdateVisuals() {
    const float normalized = normalizedValue();
    const Axis a = axis();
    RectTransform* fill = _fillRect.Get();
    if (_fillContainerRect && fill) {
        Vector2 min = Vector2::Zero();
        Vector2 max = Vector2::One();
        Image* image = _fillImage.Get();
        if (image && image->Type() == ImageType::Filled) {
            image->SetFillAmount(normalized);
        } else if (reverseValue()) {
            On(min, a) = 1.0f - normalized;
        } else {
            On(max, a) = normalized;
        }
        fill->SetAnchorMin(min);
        fill->SetAnchorMax(max);
    }
    RectTransform* handle = _handleRect.Get();
    if (_handleContainerRect && handle) {
        Vector2 min = Vector2::Zero();
        Vector2 max = Vector2::One();
        // Both anchors meet at one point along the axis, while across it the handle still spans
        // its parent from 0 to 1.
        On(min, a) = On(max, a) = reverseValue() ? 1.0f - normalized : normalized;
        handle->SetAnchorMin(min);
        handle->SetAnchorMax(max);
    }
}

// Animation writes the value field directly, past Set, so the old value is gone by now. The old
// fraction is recovered from what is still drawn, the fill first and otherwise the handle, and
// compared with the new one. With a range of 0 to 10, a fill ending at 0.3 and a value now at 5
// give 0.3 against 0.5, so listeners are told.
void CustomSlider::OnDidApplyAnimationProperties() {
    _value = ClampValue(_value);
    float drawn = normalizedValue();
    const Axis a = axis();
    if (_fillContainerRect && _fillRect) {
        Image* image = _fillImage.Get();
        if (image && image->Type() == ImageType::Filled)
            drawn = image->FillAmount();
        else
            drawn = reverseValue() ? 1.0f - On(_fillRect->AnchorMin(), a)
                                   : On(_fillRect->AnchorMax(), a);
    } else if (_handleContainerRect && _handleRect) {
        drawn = reverseValue() ? 1.0f - On(_handleRect->AnchorMin(), a)
                               : On(_handleRect->AnchorMin(), a);
    }
    // Must come after the anchors were read, since it overwrites them.
    UpdateVisuals();
    if (drawn != normalizedValue())
        _onValueChanged.Invoke(_value);
}

void CustomSlider::OnEnable() {
    CustomSelectable::OnEnable();
    UpdateCachedReferences();
    // Clamps the stored value without notifying, as enabling is no user change. Set returns early
    // when the value already fits, hence the separate redraw after it.
    Set(_value, false);
    UpdateVisuals();
    if (const auto* own = GetComponent<RectTransform>())
        _lastSize = own->GetRect().Size();
}

void CustomSlider::Update(float deltaTime) {
    CustomSelectable::Update(deltaTime);
    // A resized slider (its own size or its parent's) re-draws at the new size.
    if (const auto* own = GetComponent<RectTransform>()) {
        const Vector2 size = own->GetRect().Size();
        if (size != _lastSize) {
            _lastSize = size;
            if (IsActive())
                UpdateVisuals();
        }
    }
}

bool CustomSlider::MayDrag(const PointerEventData& e) const {
    return IsActive() && IsInteractable() && e.Button == InputButton::Left;
}

void CustomSlider::UpdateDrag(const PointerEventData& e) {
    // The handle's parent is the track when there is one; a slider with only a fill is dragged
    // along the fill's parent.
    RectTransform* area =
        _handleContainerRect ? _handleContainerRect.Get() : _fillContainerRect.Get();
    if (!area)
        return;
    const auto rect = area->GetRect();
    const Axis a = axis();
    const float length = On(rect.Size(), a);
    // A collapsed track would make the division below fail, so the value is left alone.
    if (length <= 0.0f)
        return;
    Vector2 position;
    if (!MultipleDisplayUtilities::GetRelativeMousePositionForDrag(e, position))
        return;
    const Vector3 local = area->GetTransform().InverseTransformPoint(
        Vector3(position.x, position.y, area->GetTransform().Position().z));
    // Subtracting the rectangle's minimum turns a point relative to the pivot into a distance from
    // the edge. On a track 200 long with a centred pivot, local x -50 is 50 from the edge, so the
    // fraction is 0.25; over 0 to 10 that gives 2.5, or 7.5 when reversed.
    const Vector2 cursor = Vector2(local.x, local.y) - rect.Min() - _offset;
    const float fraction = Mathf::Clamp01(On(cursor, a) / length);
    setNormalizedValue(reverseValue() ? 1.0f - fraction : fraction);
}

void CustomSlider::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e))
        return;
    CustomSelectable::OnPointerDown(e);
    _offset = Vector2::Zero();
    RectTransform* handle = _handleRect.Get();
    if (_handleContainerRect && handle && handle->ContainsWorldPoint(e.Position)) {
        const Vector3 local =
            handle->GetTransform().InverseTransformPoint(Vector3(e.Position.x, e.Position.y, 0.0f));
        // Remembers where on the handle it was grabbed, and UpdateDrag subtracts it, so the handle
        // does not jump to the cursor. A press elsewhere keeps a zero offset and moves the value
        // there at once.
        _offset = Vector2(local.x, local.y);
    } else {
        UpdateDrag(e);
    }
}

void CustomSlider::OnDrag(PointerEventData& e) {
    if (!MayDrag(e))
        return;
    UpdateDrag(e);
}

void CustomSlider::OnInitializePotentialDrag(PointerEventData& e) {
    // Without the threshold, dragging begins with the first movement, so small adjustments are
    // possible.
    e.UseDragThreshold = false;
}

void CustomSlider::OnMove(AxisEventData& e) {
    if (!IsActive() || !IsInteractable()) {
        CustomSelectable::OnMove(e);
        return;
    }
    const Axis a = axis();
    const float step = stepSize();
    const bool reverse = reverseValue();
    switch (e.MoveDir) {
        case MoveDirection::Left:
            // A move changes the value only along the slider's axis and only when no neighbour
            // lies that way; otherwise it navigates. With value 5 and step 1, left gives 4, or 6
            // when reversed. A move spent on the value does not raise OnCallNavigation, which the
            // base handler does.
            if (a == Axis::Horizontal && !FindSelectableOnLeft())
                setValue(reverse ? value() + step : value() - step);
            else
                CustomSelectable::OnMove(e);
            break;
        case MoveDirection::Right:
            if (a == Axis::Horizontal && !FindSelectableOnRight())
                setValue(reverse ? value() - step : value() + step);
            else
                CustomSelectable::OnMove(e);
            break;
        case MoveDirection::Up:
            // Up raises the value, except from top to bottom, where the start of the range is at
            // the top.
            if (a == Axis::Vertical && !FindSelectableOnUp())
                setValue(reverse ? value() - step : value() + step);
            else
                CustomSelectable::OnMove(e);
            break;
        case MoveDirection::Down:
            if (a == Axis::Vertical && !FindSelectableOnDown())
                setValue(reverse ? value() + step : value() - step);
            else
                CustomSelectable::OnMove(e);
            break;
        case MoveDirection::None:
            break;
    }
}

// In automatic navigation the slider's own axis belongs to its value.
Selectable* CustomSlider::FindSelectableOnLeft() {
    // Returning no neighbour is what lets OnMove change the value. The check precedes the base
    // search, so it also outranks a forced automatic direction; the other axis still navigates.
    if (GetNavigation().Mode == NavigationMode::Automatic && axis() == Axis::Horizontal)
        return nullptr;
    return CustomSelectable::FindSelectableOnLeft();
}
Selectable* CustomSlider::FindSelectableOnRight() {
    if (GetNavigation().Mode == NavigationMode::Automatic && axis() == Axis::Horizontal)
        return nullptr;
    return CustomSelectable::FindSelectableOnRight();
}
Selectable* CustomSlider::FindSelectableOnUp() {
    if (GetNavigation().Mode == NavigationMode::Automatic && axis() == Axis::Vertical)
        return nullptr;
    return CustomSelectable::FindSelectableOnUp();
}
Selectable* CustomSlider::FindSelectableOnDown() {
    if (GetNavigation().Mode == NavigationMode::Automatic && axis() == Axis::Vertical)
        return nullptr;
    return CustomSelectable::FindSelectableOnDown();
}

}  // namespace ui::controls
