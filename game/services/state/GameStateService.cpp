#include "game/services/state/GameStateService.h"

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/platform/files/Files.h"
#include "storage/ThreadedLocalStorageDao.h"

namespace game::services::state {

GameStateService::GameStateService(std::shared_ptr<utils::storage::IDao<GameState>> dao)
    : _dao(std::move(dao)), _cachedData(NullState()) {}

void GameStateService::Initialize() {
    // The level must start whatever the disk holds: a file that cannot be read at all (a read
    // error; damaged and oversized files the storage already sets aside) is logged and the
    // level starts from its scene. The file stays where it is.
    std::shared_ptr<GameState> loaded;
    try {
        loaded = _dao->Load();
    } catch (const std::exception& e) {
        engine::core::Log::Error(engine::core::ErrorPrefix<GameStateService>() +
                                 "The saved level was not read: " + e.what());
    }
    _cachedData = loaded ? std::move(loaded) : NullState();
}

std::shared_ptr<GameState> GameStateService::NullState() {
    auto state = std::make_shared<GameState>();
    state->SaveState = std::vector<game::ecs::save::SaveState>();
    return state;
}

void GameStateService::Remove() {
    _cachedData = NullState();
    _dao->Remove();
}

void GameStateService::Save() {
    _dao->Save(*_cachedData);
}

void GameStateService::SetAside(const std::string& reason) {
    std::string message = reason;
    if (auto* threaded = dynamic_cast<storage::ThreadedLocalStorageDao<GameState>*>(_dao.get())) {
        const std::string path = threaded->GetExistingSavedFilePath();
        if (!path.empty()) {
            try {
                engine::platform::files::Files::Move(path, path + UNRESTORABLE_SUFFIX);
                message += "; the file is kept as " + path + UNRESTORABLE_SUFFIX;
            } catch (const std::exception& e) {
                message += std::string("; the file could not be kept aside: ") + e.what();
            }
        }
    }
    engine::core::Log::Error(message);
    Remove();
}

bool GameStateService::IsSaving() const {
    auto* threaded = dynamic_cast<storage::ThreadedLocalStorageDao<GameState>*>(_dao.get());
    return threaded && !threaded->IsIdle();
}

}  // namespace game::services::state
