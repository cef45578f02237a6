#include "app/AppModules.h"

#include <iostream>

#include "app/AutopilotModule.h"
#include "app/GameModule.h"
#include "app/UiModule.h"

namespace app {

AppModules MakeAppModules() {
    AppModules modules;
    // The UI canvas and event system: screens built by later modules rely on its types.
    modules.push_back(std::make_unique<UiModule>());
    // Game modules (the project composition, scene initialisers, trace members) are added
    // here, after it, in the order they must start.
    // The playable core: composes a game scene given by --scene.
    auto game = std::make_unique<GameModule>();
    GameModule* running = game.get();
    modules.push_back(std::move(game));
    // The bot, after the game so its touches meet a composed level; the game's stage is its
    // referee (times and outcomes), not what it plays from.
    modules.push_back(
        std::make_unique<AutopilotModule>([running] { return running->Stage(); }, std::cout));
    return modules;
}

}  // namespace app
