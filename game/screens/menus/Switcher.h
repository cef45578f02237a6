#pragma once
// Switcher: an option picker on a selectable control. Its text shows the current option;
// the previous / next buttons and left / right moves while the control is selected step
// through the options, wrapping at both ends. The control's own navigation still runs on the
// same move events (the event system hands a move to every handler on the object).
//
// The object must carry a CustomSelectable (std::logic_error at Awake otherwise).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/rx/CompositeDisposable.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Text.h"
#include "engine/ui/events/EventHandlers.h"
#include "ui/controls/CustomButton.h"
#include "ui/controls/CustomSelectable.h"

namespace game::screens::menus {

class Switcher : public engine::scene::Component, public engine::ui::events::IMoveHandler {
public:
    /// Stores the options and the callback (may be empty), shows options[defValue]; the
    /// callback is not called. `options` must be non-empty and `defValue` index one of them
    /// (std::out_of_range otherwise, nothing changed).
    void Setup(std::vector<std::string> options, int defValue = 0,
               std::function<void(int)> onChange = {});
    /// One option on, wrapping to the first; shows it and calls the callback with its index.
    void NextState();
    /// One option back, wrapping to the last; shows it and calls the callback with its index.
    void PrevState();
    /// Right: NextState; left: PrevState; up and down are left to the control's navigation.
    void Move(const engine::ui::events::AxisEventData& data);

    ui::controls::CustomSelectable* MainSelectable() const { return _selectable.Get(); }
    int CurrentIndex() const { return _curIndex; }

    void OnMove(engine::ui::events::AxisEventData& e) override { Move(e); }

    static void Describe(engine::assets::TypeBuilder<Switcher>& type) {
        type.Field("textState", &Switcher::textState)
            .Field("prevBtn", &Switcher::prevBtn)
            .Field("nextBtn", &Switcher::nextBtn);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowCurrent();

    engine::core::Ref<engine::ui::canvas::Text> textState;
    engine::core::Ref<ui::controls::CustomButton> prevBtn;
    engine::core::Ref<ui::controls::CustomButton> nextBtn;

    engine::core::Ref<ui::controls::CustomSelectable> _selectable;
    int _curIndex = 0;
    std::vector<std::string> _options;
    std::function<void(int)> _onChange;
    engine::rx::CompositeDisposable _disposables;
};

}  // namespace game::screens::menus
