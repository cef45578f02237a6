/*
 * Keeps one progress record in memory in front of the storage, filling it on first use.
 */
#include "game/services/state/CommonPlayerDataService.h"

namespace game::services::state {

CommonPlayerData& CommonPlayerDataService::GetData() {
    if (!_cachedData) {
        auto loaded = _dao->Load();
        _cachedData = loaded ? std::move(loaded) : std::make_shared<CommonPlayerData>();
    }
    return *_cachedData;
}

void CommonPlayerDataService::Save(const CommonPlayerData& value) {
    // Copying the cached object onto itself would replace it and detach references handed out by
    // GetData().
    if (&value != _cachedData.get())
        _cachedData = std::make_shared<CommonPlayerData>(value);
    _dao->Save(*_cachedData);
}

void CommonPlayerDataService::Remove() {
    _cachedData.reset();
    _dao->Remove();
}

}  // namespace game::services::state
