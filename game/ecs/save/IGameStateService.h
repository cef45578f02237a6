#pragma once
// The service that holds the live level state in memory for the whole run.
#include <string>

namespace game::services::state {

template <class T>
class IGameStateService {
public:
    virtual ~IGameStateService() = default;
    /// The cached state: the same object on every call; callers change it in place.
    virtual T& GetData() = 0;
    /// Forgets the state: a fresh one in memory, and the stored file deleted.
    virtual void Remove() = 0;
    /// Stores the cached state (asynchronously, through the threaded storage).
    virtual void Save() = 0;
    /// For a stored state that cannot be used: logs `reason` at error level, keeps the stored
    /// file aside (byte for byte, where the storage has one) so nothing the player had is
    /// destroyed, and then forgets the state as Remove() does.
    virtual void SetAside(const std::string& reason) = 0;
};

}  // namespace game::services::state
