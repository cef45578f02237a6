#pragma once
// SignalInstaller: declares the game signals on the signal bus of the context it runs in (the
// project context), in this order: SignalGameInit, SignalMakeHudButtonsVisible,
// SignalBlackScreen, SignalQuestionChoice, SignalJoystickUpdate, SignalHpUpdate. The
// declarations end with the context.
#include "engine/di/Installer.h"

namespace game::composition {

class SignalInstaller final : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::composition
