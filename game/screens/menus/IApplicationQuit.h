#pragma once
// IApplicationQuit: ends the run. The composition binds it to the executable's quit request
// (the run ends after the current frame, as closing the window does).
namespace game::screens::menus {

class IApplicationQuit {
public:
    virtual ~IApplicationQuit() = default;
    virtual void Quit() = 0;
};

}  // namespace game::screens::menus
