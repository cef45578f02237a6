/*
 * Registers what the player's progress needs in the container: InstallServices calls InstallDao
 * for the storage and then binds the service that takes it, while InstallDao alone binds just the
 * storage.
 */
#include "game/services/state/CommonPlayerDataInstaller.h"

#include <string>

#include "game/services/state/CommonPlayerDataService.h"
#include "utils/storage/LocalStorageDao.h"

namespace game::services::state {

void CommonPlayerDataInstaller::InstallServices(engine::di::Container& container) {
    InstallDao(container);
    container.BindInterfacesTo<CommonPlayerDataService>().AsSingle();
}

void CommonPlayerDataInstaller::InstallDao(engine::di::Container& container) {
    container.BindInterfacesTo<utils::storage::LocalStorageDao<CommonPlayerData>>()
        .AsTransient()
        .WithArguments(std::string(COMMON_PLAYER_DATA_KEY));
}

}  // namespace game::services::state
