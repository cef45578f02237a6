/*
 * Walks an index through a list of strings and shows the string it points at. Button clicks,
 * subscribed in Awake, and move events both end in NextState or PrevState, which update the index,
 * then the text, then tell the listener. Until Setup has filled the list, stepping does nothing.
 */
#include "game/screens/menus/Switcher.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "ui/extensions/CustomUIComponentExtensions.h"

using engine::core::ErrorPrefix;

namespace game::screens::menus {

using engine::ui::events::MoveDirection;
using ui::extensions::CustomUIComponentExtensions;

void Switcher::Awake() {
    auto* selectable = GetGameObject().GetComponent<ui::controls::CustomSelectable>();
    if (!selectable)
        throw std::logic_error(ErrorPrefix<Switcher>() + "object " + GetGameObject().Name() +
                               " has no CustomSelectable");
    _selectable = selectable->SelfRef<ui::controls::CustomSelectable>();
    // Either button may be unset; moves still step the options then.
    if (auto* prev = prevBtn.Get())
        _disposables.Add(
            CustomUIComponentExtensions::SubscribeClick(*prev, [this] { PrevState(); }));
    if (auto* next = nextBtn.Get())
        _disposables.Add(
            CustomUIComponentExtensions::SubscribeClick(*next, [this] { NextState(); }));
}

void Switcher::OnDestroy() {
    // The click handlers capture a raw `this`, so they must not outlive the component.
    _disposables.Dispose();
}

void Switcher::Setup(std::vector<std::string> options, int defValue,
                     std::function<void(int)> onChange) {
    // An empty list is refused too: with the default 0, 0 >= 0 holds.
    if (defValue < 0 || static_cast<std::size_t>(defValue) >= options.size())
        throw std::out_of_range(ErrorPrefix<Switcher>() + "default option " +
                                std::to_string(defValue) + " of " + std::to_string(options.size()));
    _options = std::move(options);
    _onChange = std::move(onChange);
    _curIndex = defValue;
    ShowCurrent();
}

void Switcher::NextState() {
    if (_options.empty())
        return;
    // With 3 options, index 2 gives 3 >= 3 and wraps to 0; a single option stays at 0 and is still
    // reported.
    _curIndex = _curIndex + 1 >= static_cast<int>(_options.size()) ? 0 : _curIndex + 1;
    ShowCurrent();
    if (_onChange)
        _onChange(_curIndex);
}

void Switcher::PrevState() {
    if (_options.empty())
        return;
    // With 3 options, index 0 gives -1 and wraps to 2.
    _curIndex = _curIndex - 1 < 0 ? static_cast<int>(_options.size()) - 1 : _curIndex - 1;
    ShowCurrent();
    if (_onChange)
        _onChange(_curIndex);
}

void Switcher::Move(const engine::ui::events::AxisEventData& data) {
    if (data.MoveDir == MoveDirection::Right)
        NextState();
    else if (data.MoveDir == MoveDirection::Left)
        PrevState();
}

// Needs a non-empty list, which its callers check first.
void Switcher::ShowCurrent() {
    if (auto* text = textState.Get())
        text->SetText(_options[static_cast<std::size_t>(_curIndex)]);
}

}  // namespace game::screens::menus
