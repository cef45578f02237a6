#pragma once
// SparseIndex: entity index -> slot (-1 when absent), the sparse half of a pool or an entity
// set. Its length is kept beside the data so the range check that every lookup needs is one
// compare; a std::vector would rebuild the length from two pointers on each lookup, and the
// world makes several lookups for every component added or removed.
#include <cstdint>
#include <memory>

namespace engine::ecs {

class SparseIndex {
public:
    SparseIndex() = default;
    SparseIndex(const SparseIndex&) = delete;
    SparseIndex& operator=(const SparseIndex&) = delete;

    /// The slot of the entity, -1 when absent (any index, including ones never seen).
    std::int32_t Find(std::int32_t entityIndex) const {
        return static_cast<std::uint32_t>(entityIndex) < _size ? _data[entityIndex] : -1;
    }
    /// The entry of an index known to be covered (one that Find reported present, or one
    /// after Cover()).
    std::int32_t& operator[](std::int32_t entityIndex) { return _data[entityIndex]; }
    /// Makes the index addressable; new entries read -1.
    void Cover(std::int32_t entityIndex) {
        if (static_cast<std::uint32_t>(entityIndex) >= _size)
            Grow(entityIndex);
    }
    void Clear() {
        _data.reset();
        _size = 0;
    }

private:
    void Grow(std::int32_t entityIndex) {
        // Half as much again as asked, so indices handed out one by one grow it rarely.
        const auto at = static_cast<std::uint32_t>(entityIndex);
        const std::uint32_t size = at + 1 + at / 2;
        std::unique_ptr<std::int32_t[]> data(new std::int32_t[size]);
        for (std::uint32_t i = 0; i < _size; ++i)
            data[i] = _data[i];
        for (std::uint32_t i = _size; i < size; ++i)
            data[i] = -1;
        _data = std::move(data);
        _size = size;
    }

    std::unique_ptr<std::int32_t[]> _data;
    std::uint32_t _size = 0;
};

}  // namespace engine::ecs
