/*
 * Fills a container with one layer's selection memory, window stack, window state and signals,
 * passing windowLayer to each part that depends on the layer.
 */
#include "ui/install/PaneloInstaller.h"

#include "engine/di/Container.h"
#include "ui/framework/WindowsController.h"
#include "ui/install/UiBindExtensions.h"
#include "ui/selection/UiSelectableMapperManager.h"

namespace ui::framework {

void PaneloInstaller::InstallBindings(engine::di::Container& container) {
    container.BindExecutionOrder<selection::UiSelectableMapperManager>(-1001);
    container.BindInterfacesAndSelfTo<selection::UiSelectableMapperManager>()
        .AsSingle()
        .WithArguments(windowLayer)
        .NonLazy();
    container.BindExecutionOrder<WindowsController>(-1000);
    container.BindInterfacesAndSelfTo<WindowsController>()
        .AsSingle()
        .WithArguments(windowLayer)
        .NonLazy();
    // Bound as a single, so the controller writes the current window name to the same instance
    // that others in this container resolve.
    container.Bind<WindowState>().AsSingle();
    UiBindExtensions::BindUiSignals(container, windowLayer);
}

}  // namespace ui::framework
