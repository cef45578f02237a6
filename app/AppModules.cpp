#include "app/AppModules.h"

#include "app/DemoModule.h"
#include "app/GameModule.h"
#include "app/UiModule.h"

namespace app {

AppModules MakeAppModules() {
    AppModules modules;
    // The built-in demo comes first: it only starts when no scene file was asked for.
    modules.push_back(std::make_unique<DemoModule>());
    // The UI canvas and event system: screens built by later modules rely on its types.
    modules.push_back(std::make_unique<UiModule>());
    // Game modules (the project composition, scene initialisers, trace members) are added
    // here, after the demo, in the order they must start.
    // The playable core: composes a game scene given by --scene.
    modules.push_back(std::make_unique<GameModule>());
    return modules;
}

}  // namespace app
