#pragma once
// CustomToggleGroup: keeps at most one of its toggles on and, unless allowSwitchOff, exactly
// one while it has members. Toggles register and unregister themselves as they are enabled
// and disabled; the group checks its state when it starts and whenever it is enabled.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"

namespace ui::controls {

class CustomToggle;

class CustomToggleGroup : public engine::scene::Component {
public:
    bool allowSwitchOff() const { return _allowSwitchOff; }
    void setAllowSwitchOff(bool v) { _allowSwitchOff = v; }

    /// Switches every other member off (with or without their value-change events). Throws
    /// std::invalid_argument "Toggle <name> is not part of ToggleGroup <name>" for a toggle
    /// that is not a member.
    void NotifyToggleOn(CustomToggle& toggle, bool sendCallback = true);
    /// Without switching off allowed, a group with members and none on turns the first on;
    /// then, when several are on, all but the first of them are switched off.
    void EnsureValidState();
    bool AnyTogglesOn() const;
    /// The members that are on, in registration order.
    std::vector<CustomToggle*> ActiveToggles() const;
    /// Nullptr when none is on.
    CustomToggle* GetFirstActiveToggle() const;
    /// Switches every member off, even when switching off is not allowed.
    void SetAllTogglesOff(bool sendCallback = true);

    /// Members in registration order (toggles call these two as they come and go).
    std::vector<CustomToggle*> Toggles() const;
    void RegisterToggle(CustomToggle& toggle);
    void UnregisterToggle(CustomToggle& toggle);

    static void Describe(engine::assets::TypeBuilder<CustomToggleGroup>& type) {
        type.Field("_allowSwitchOff", &CustomToggleGroup::_allowSwitchOff);
    }

protected:
    void Start() override { EnsureValidState(); }
    void OnEnable() override { EnsureValidState(); }

private:
    bool _allowSwitchOff = false;
    std::vector<engine::core::Ref<CustomToggle>> _toggles;
};

}  // namespace ui::controls
