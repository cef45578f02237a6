#pragma once
// An in-memory storage with the IDao contract: what was saved last, until removed. The key is
// kept for symmetry with the file storages and is not used.
#include <memory>
#include <string>

#include "engine/di/Deps.h"
#include "utils/storage/IDao.h"

namespace utils::storage {

template <class T>
class DaoEmpty : public IDao<T> {
public:
    using Inject = engine::di::Deps<engine::di::Arg<std::string>>;
    using Interfaces = engine::di::Implements<IDao<T>>;

    explicit DaoEmpty(std::string filename) : _filename(std::move(filename)) {}

    /// Keeps a copy, so later changes to the caller's object do not reach the storage.
    void Save(const T& entity) override { _data = std::make_shared<T>(entity); }
    /// The record saved last (the same object on every call), or nullptr.
    std::shared_ptr<T> Load() override { return _data; }
    void Remove() override { _data.reset(); }
    std::string GetPath() const { return ""; }

private:
    std::string _filename;
    std::shared_ptr<T> _data;
};

}  // namespace utils::storage
