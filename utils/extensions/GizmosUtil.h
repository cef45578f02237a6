#pragma once
// Debug text labels in the world. There is no editor gizmo layer in this engine, so the
// call compiles in every build and draws nothing; it stays so that debugging code written
// against it needs no #ifdefs.
#include <string_view>

#include "engine/core/Vector3.h"

namespace utils::extensions {

class GizmosUtil {
public:
    static void DrawText(engine::core::Vector3 /*position*/, std::string_view /*text*/) {}
};

}  // namespace utils::extensions
