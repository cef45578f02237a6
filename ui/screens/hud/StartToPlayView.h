/*
 * Exposes a single button reference, described to the asset system by field name, and leaves
 * reacting to the click to its users.
 */
#pragma once
// StartToPlayView: the start screen, one button that starts play.
#include "engine/core/Ref.h"
#include "ui/controls/CustomButton.h"
#include "ui/framework/UiView.h"

namespace ui::screens::hud {

class StartToPlayView : public framework::UiView {
public:
    controls::CustomButton* StartToPlayButton() const { return StartToPlay.Get(); }

    static void Describe(engine::assets::TypeBuilder<StartToPlayView>& type) {
        // The base fields are described first through UiView, then this view's own.
        type.Base<framework::UiView>().Field("StartToPlay", &StartToPlayView::StartToPlay);
    }

private:
    engine::core::Ref<controls::CustomButton> StartToPlay;
};

}  // namespace ui::screens::hud
