/*
 * Exposes one button reference, which Describe publishes as the field "StartToPlay" so that asset
 * data can fill it; the accessor hands out a plain pointer, null while the reference is empty.
 */
#pragma once
// StartToPlayView: the start screen, one button that starts play.
#include "engine/core/Ref.h"
#include "ui/controls/CustomButton.h"
#include "ui/framework/UiView.h"

namespace game::screens::hud {

class StartToPlayView : public ui::framework::UiView {
public:
    ui::controls::CustomButton* StartToPlayButton() const { return StartToPlay.Get(); }

    static void Describe(engine::assets::TypeBuilder<StartToPlayView>& type) {
        type.Base<ui::framework::UiView>().Field("StartToPlay", &StartToPlayView::StartToPlay);
    }

private:
    engine::core::Ref<ui::controls::CustomButton> StartToPlay;
};

}  // namespace game::screens::hud
