/*
 * Makes BlackScreenView available to the type registry under its text name.
 */
#include "ui/screens/blackscreen/BlackScreenWindow.h"

namespace ui::screens::blackscreen {

void RegisterBlackScreenTypes(engine::assets::TypeRegistry& registry) {
    registry.Register<BlackScreenView>("BlackScreenView");
}

}  // namespace ui::screens::blackscreen
