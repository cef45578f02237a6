#pragma once
// Binds the progress storage (the simple storage under "commonPlayerData", a new object per
// request) and then the progress service (one for the container) under their interfaces.
#include "engine/di/Container.h"

namespace game::services::state {

class CommonPlayerDataInstaller {
public:
    static void InstallServices(engine::di::Container& container);
    static void InstallDao(engine::di::Container& container);
};

}  // namespace game::services::state
