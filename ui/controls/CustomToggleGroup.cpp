/*
 * Holds a list of references to toggles and uses its order to decide which one stays on. Toggles
 * call in when they register or turn on; the group answers by calling their setters, which ask the
 * group again through AnyTogglesOn. Loops that call setters therefore run over the copy made by
 * Toggles, so listeners may change the list meanwhile.
 */
#include "ui/controls/CustomToggleGroup.h"

#include <algorithm>
#include <stdexcept>

#include "ui/controls/CustomToggle.h"

namespace ui::controls {

std::vector<CustomToggle*> CustomToggleGroup::Toggles() const {
    std::vector<CustomToggle*> out;
    for (const auto& t : _toggles)
        if (CustomToggle* toggle = t.Get())
            out.push_back(toggle);
    return out;
}

void CustomToggleGroup::RegisterToggle(CustomToggle& toggle) {
    std::erase_if(_toggles, [](const auto& t) { return t.Expired(); });
    const auto ref = toggle.SelfRef<CustomToggle>();
    // A toggle that is already listed keeps its place, which matters because EnsureValidState
    // favours the earliest.
    if (std::find(_toggles.begin(), _toggles.end(), ref) == _toggles.end())
        _toggles.push_back(ref);
}

void CustomToggleGroup::UnregisterToggle(CustomToggle& toggle) {
    const auto ref = toggle.SelfRef<CustomToggle>();
    std::erase_if(_toggles, [&](const auto& t) { return t.Expired() || t == ref; });
}

// Expects the toggle to be on already: otherwise, without switching off allowed, the last other
// member to go off would find none on and turn itself back on.
void CustomToggleGroup::NotifyToggleOn(CustomToggle& toggle, bool sendCallback) {
    const auto members = Toggles();
    if (std::find(members.begin(), members.end(), &toggle) == members.end())
        throw std::invalid_argument("Toggle " + toggle.GetGameObject().Name() +
                                    " is not part of ToggleGroup " + GetGameObject().Name());
    for (CustomToggle* other : members) {
        if (other == &toggle)
            continue;
        if (sendCallback)
            other->setIsOn(false);
        else
            other->SetIsOnWithoutNotify(false);
    }
}

void CustomToggleGroup::EnsureValidState() {
    const auto members = Toggles();
    if (!_allowSwitchOff && !AnyTogglesOn() && !members.empty()) {
        members.front()->setIsOn(true);
        NotifyToggleOn(*members.front());
    }
    // Read again because the step above may have changed it. With B and D on, the loop starts at
    // index 1: D goes off and B, still on, keeps D's Set from restoring it.
    const auto on = ActiveToggles();
    if (on.size() > 1)
        for (std::size_t i = 1; i < on.size(); ++i)
            on[i]->setIsOn(false);
}

bool CustomToggleGroup::AnyTogglesOn() const {
    return GetFirstActiveToggle() != nullptr;
}

std::vector<CustomToggle*> CustomToggleGroup::ActiveToggles() const {
    std::vector<CustomToggle*> out;
    for (CustomToggle* t : Toggles())
        if (t->isOn())
            out.push_back(t);
    return out;
}

// Active here means isOn; whether the toggle's object is active is not checked.
CustomToggle* CustomToggleGroup::GetFirstActiveToggle() const {
    for (CustomToggle* t : Toggles())
        if (t->isOn())
            return t;
    return nullptr;
}

void CustomToggleGroup::SetAllTogglesOff(bool sendCallback) {
    // Restored on every way out: a throwing listener must not leave switching off allowed.
    struct Restore {
        bool& Flag;
        bool Value;
        ~Restore() { Flag = Value; }
    } restore{_allowSwitchOff, _allowSwitchOff};
    // Without this, the last toggle to go off would be turned back on by its own Set.
    _allowSwitchOff = true;
    for (CustomToggle* t : Toggles()) {
        if (sendCallback)
            t->setIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

}  // namespace ui::controls
