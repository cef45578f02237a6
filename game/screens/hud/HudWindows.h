#pragma once
// The windows of a running level, all on the Local layer. The first controller's view is
// drawn above the later ones: the buttons (and the start screen) lie above the touch pad.
//
// The game composition binds each window (BindInterfacesAndSelfTo<...>().AsSingle()), each
// controller with its view (UiBindExtensions::BindUiView) under the scene's canvas, and the
// touch pad's controller with its view.
#include <string>

#include "game/input/TouchpadViewController.h"
#include "game/screens/hud/HudControllers.h"
#include "ui/framework/WindowBase.h"

namespace game::screens::hud {

/// The heads-up window proper: buttons layer over the touch pad. Opened at level start (by
/// its name) and by the start screen.
class GameHudWindow : public ui::framework::WindowBase {
public:
    inline static const std::string NAME = "GameHudWindow";
    const std::string& Name() const override { return NAME; }
    void AddControllers() override {
        AddController<InGameButtonsController>();
        AddController<game::input::TouchpadViewController>();
    }
};

/// The buttons layer alone; bound in the game scene, no game code opens it.
class InGameButtonsWindow : public ui::framework::WindowBase {
public:
    inline static const std::string NAME = "InGameButtons";
    const std::string& Name() const override { return NAME; }
    void AddControllers() override { AddController<InGameButtonsController>(); }
};

/// The pause menu; it is no pop-up, so the heads-up window is hidden while it is open. Its
/// continue button is registered as its default control, so keys and pads find a selection
/// when it opens.
class InGameMenuWindow : public ui::framework::WindowBase {
public:
    inline static const std::string NAME = "InGameMenu";
    const std::string& Name() const override { return NAME; }
    void AddControllers() override;
};

/// The start screen over the touch pad; bound in the game scene, no game code opens it.
class StartToPlayWindow : public ui::framework::WindowBase {
public:
    inline static const std::string NAME = "StartToPlay";
    const std::string& Name() const override { return NAME; }
    void AddControllers() override {
        AddController<StartToPlayController>();
        AddController<game::input::TouchpadViewController>();
    }
};

}  // namespace game::screens::hud
