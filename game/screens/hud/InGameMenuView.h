/*
 * Holds references to two buttons and hands them out as plain pointers; it reacts to no press
 * itself, which is left to the controller that subscribes to them.
 */
#pragma once
// InGameMenuView: the pause menu, with its continue and restart buttons.
#include "engine/core/Ref.h"
#include "ui/controls/CustomButton.h"
#include "ui/framework/UiView.h"

namespace game::screens::hud {

class InGameMenuView : public ui::framework::UiView {
public:
    // Null while the reference is unset, so callers check before use.
    ui::controls::CustomButton* ContinueButton() const { return Continue.Get(); }
    ui::controls::CustomButton* RestartButton() const { return Restart.Get(); }

    static void Describe(engine::assets::TypeBuilder<InGameMenuView>& type) {
        type.Base<ui::framework::UiView>()
            .Field("Continue", &InGameMenuView::Continue)
            .Field("Restart", &InGameMenuView::Restart);
    }

private:
    engine::core::Ref<ui::controls::CustomButton> Continue;
    // Filled through the name given in Describe.
    engine::core::Ref<ui::controls::CustomButton> Restart;
};

}  // namespace game::screens::hud
