/*
 * Enters the black screen's view class in the type registry.
 */
#include "game/screens/blackscreen/BlackScreenWindow.h"

namespace game::screens::blackscreen {

void RegisterBlackScreenTypes(engine::assets::TypeRegistry& registry) {
    registry.Register<BlackScreenView>("BlackScreenView");
}

}  // namespace game::screens::blackscreen
