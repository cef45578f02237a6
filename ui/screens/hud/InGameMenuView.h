/*
 * Exposes two buttons whose references are described to the asset system by field name, so the
 * view holds wiring and no click handling.
 */
#pragma once
// InGameMenuView: the pause menu, with its continue and restart buttons.
#include "engine/core/Ref.h"
#include "ui/controls/CustomButton.h"
#include "ui/framework/UiView.h"

namespace ui::screens::hud {

class InGameMenuView : public framework::UiView {
public:
    controls::CustomButton* ContinueButton() const { return Continue.Get(); }
    controls::CustomButton* RestartButton() const { return Restart.Get(); }

    // The quoted names are the lookup keys for the fields; renaming a member does not change them.
    static void Describe(engine::assets::TypeBuilder<InGameMenuView>& type) {
        type.Base<framework::UiView>()
            .Field("Continue", &InGameMenuView::Continue)
            .Field("Restart", &InGameMenuView::Restart);
    }

private:
    engine::core::Ref<controls::CustomButton> Continue;
    engine::core::Ref<controls::CustomButton> Restart;
};

}  // namespace ui::screens::hud
