#pragma once
// The storage contract of every persisted record.
//
// Load() hands out a new object owned by the caller (nullptr = nothing stored or readable).
// Save() takes the record by reference and does not keep it: an implementation that works
// later (the threaded storage) copies it before returning.
#include <memory>

namespace utils::storage {

template <class T>
class IDao {
public:
    virtual ~IDao() = default;
    /// Stores the record, replacing what was stored.
    virtual void Save(const T& entity) = 0;
    /// The stored record, or nullptr when none can be read.
    virtual std::shared_ptr<T> Load() = 0;
    /// Forgets the stored record.
    virtual void Remove() = 0;
};

}  // namespace utils::storage
