#pragma once
// The windows of the menu, result and transition screens, all on the Local layer. Which
// composition binds which (BindInterfacesAndSelfTo<...>().AsSingle(), each controller with
// its view through UiBindExtensions::BindUiView):
//   splash scene: SplashScreenWindow;
//   menu scene:   MainMenuWindow, ConsentWindow (needs an IApplicationQuit);
//   game scene:   LevelCompleteWindow, GameOverWindow, ConsentWindow, and FocusViewController
//                 with FocusView (bound as IFocusViewController too).
#include <memory>
#include <string>

#include "game/screens/menus/MenuControllers.h"
#include "ui/framework/IWindow.h"
#include "ui/framework/WindowBase.h"

namespace game::screens::menus {

class SplashScreenWindow : public ui::framework::WindowBase {
public:
    inline static const std::string NAME = "SplashScreen";
    const std::string& Name() const override { return NAME; }
    void AddControllers() override { AddController<SplashScreenViewController>(); }
};

/// The main menu refuses back requests while it is on top; its play button is the window's
/// default selection.
class MainMenuWindow : public ui::framework::WindowBase, public ui::framework::INoneBack {
public:
    inline static const std::string NAME = "MainMenu";
    const std::string& Name() const override { return NAME; }
    /// Needs the layer's selectable mapper in the container (the window stack's installer
    /// binds it).
    void AddControllers() override;
};

class LevelCompleteWindow : public ui::framework::WindowBase {
public:
    inline static const std::string NAME = "LevelComplete";
    const std::string& Name() const override { return NAME; }
    /// Its next-level button is its default control, so keys and pads find it selected.
    void AddControllers() override;
};

class GameOverWindow : public ui::framework::WindowBase {
public:
    inline static const std::string NAME = "GameOver";
    const std::string& Name() const override { return NAME; }
    /// Its restart button is its default control, so keys and pads find it selected.
    void AddControllers() override;
};

/// The yes/no question pop-up; opened by UiExtensions::OpenQuestionPopUp.
class ConsentWindow : public ui::framework::WindowBase, public ui::framework::IPopUp {
public:
    inline static const std::string NAME = "ConsentPopUp";
    const std::string& Name() const override { return NAME; }
    void AddControllers() override { AddController<ConsentPopUpViewController>(); }
};

}  // namespace game::screens::menus
