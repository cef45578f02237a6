#pragma once
// PaneloInstaller: the window framework of one layer in a context. Binds, in order, the
// selection memory (order -1001), the window stack (order -1000), the layer's WindowState
// and the layer's window signals, so that both are subscribed before any other service of
// the context initialises and opens a first window.
//
// Place it after the installer that binds the signal bus (project context) and with the
// windows bound in the same context. Scene compositions use Local, the project composition
// Project.
#include "engine/di/Installer.h"
#include "ui/framework/EWindowLayer.h"

namespace ui::framework {

class PaneloInstaller : public engine::di::Installer {
public:
    explicit PaneloInstaller(EWindowLayer layer = EWindowLayer::Local) : windowLayer(layer) {}

    void InstallBindings(engine::di::Container& container) override;

    /// The layer this context's windows live on (scene data).
    EWindowLayer windowLayer;
};

}  // namespace ui::framework
