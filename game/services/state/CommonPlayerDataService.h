#pragma once
// The player's progress: loaded on the first GetData() (a new record when nothing is stored,
// not written until Save), handed out as the same object, stored by Save(value).
#include <memory>

#include "engine/di/Deps.h"
#include "game/services/state/CommonPlayerData.h"
#include "utils/storage/IDao.h"

namespace game::services::state {

template <class T>
class ICommonPlayerDataService {
public:
    virtual ~ICommonPlayerDataService() = default;
    virtual T& GetData() = 0;
    /// Caches `value` (a copy, unless it is the cached object itself) and stores it.
    virtual void Save(const T& value) = 0;
    /// Forgets the cached record and deletes the stored one; the next GetData() loads again.
    virtual void Remove() = 0;
};

class CommonPlayerDataService : public ICommonPlayerDataService<CommonPlayerData> {
public:
    using Inject = engine::di::Deps<utils::storage::IDao<CommonPlayerData>>;
    using Interfaces = engine::di::Implements<ICommonPlayerDataService<CommonPlayerData>>;

    explicit CommonPlayerDataService(std::shared_ptr<utils::storage::IDao<CommonPlayerData>> dao)
        : _dao(std::move(dao)) {}

    CommonPlayerData& GetData() override;
    void Save(const CommonPlayerData& value) override;
    void Remove() override;

private:
    std::shared_ptr<utils::storage::IDao<CommonPlayerData>> _dao;
    std::shared_ptr<CommonPlayerData> _cachedData;
};

}  // namespace game::services::state
