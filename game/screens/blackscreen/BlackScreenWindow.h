#pragma once
// BlackScreenWindow: the run-wide pop-up "BlackScreen" on the Project layer that covers the
// screen while scenes change. Bound by the project composition (itself and its interfaces,
// single) with its view (BindUiView of BlackScreenViewController and BlackScreenView under
// the project canvas, not enabled).
#include <string>

#include "game/screens/blackscreen/BlackScreenViewController.h"
#include "ui/framework/IWindow.h"
#include "ui/framework/WindowBase.h"

namespace game::screens::blackscreen {

class BlackScreenWindow : public ui::framework::WindowBase, public ui::framework::IPopUp {
public:
    const std::string& Name() const override { return NAME; }
    void AddControllers() override { AddController<BlackScreenViewController>(); }

    inline static const std::string NAME = "BlackScreen";
};

/// Registers BlackScreenView under its file type name "BlackScreenView".
void RegisterBlackScreenTypes(engine::assets::TypeRegistry& registry);

}  // namespace game::screens::blackscreen
