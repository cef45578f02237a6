#pragma once
// CustomUIComponentExtensions: the game's controls as streams.
//
// Each subscription ends when disposed; one made on a control that is already gone emits
// nothing. Screen controllers tie a subscription to the control's scene object:
//
//   CustomUIComponentExtensions::OnClickAsStream(button)
//       .Subscribe([this] { OnGameMenu(); })
//       .AddTo(button.GetGameObject().Watch());
//
// or in one call, SubscribeClick(button, handler). Main thread only.
#include <functional>

#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Unit.h"
#include "ui/controls/CustomButton.h"
#include "ui/controls/CustomToggle.h"
#include "ui/controls/CustomToggleGroup.h"

namespace ui::extensions {

struct CustomUIComponentExtensions {
    /// One value per click of the button (its onClick).
    static engine::rx::Observable<engine::rx::Unit> OnClickAsStream(controls::CustomButton& button);

    /// On subscription the toggle's current isOn, then every later change it reports.
    static engine::rx::Observable<bool> OnValueChangedAsStream(controls::CustomToggle& toggle);

    /// Subscribes `onClick` to the button's clicks for as long as the button's scene object
    /// lives; the handle may end it earlier.
    static engine::rx::Disposable SubscribeClick(controls::CustomButton& button,
                                                 std::function<void()> onClick);
};

}  // namespace ui::extensions
