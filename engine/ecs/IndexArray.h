#pragma once
// IndexArray: a growable array of entity indices, the dense half of a pool or an entity set.
//
// Like std::vector<std::int32_t> for the few operations those need, but its length is a
// stored count: the world reads lengths and appends several times for every component added
// or removed, and a vector recomputes its length from two pointers each time.
#include <cstdint>
#include <cstring>
#include <memory>

namespace engine::ecs {

class IndexArray {
public:
    IndexArray() = default;
    IndexArray(const IndexArray&) = delete;
    IndexArray& operator=(const IndexArray&) = delete;

    std::uint32_t Size() const { return _size; }
    bool Empty() const { return _size == 0; }
    std::int32_t operator[](std::uint32_t i) const { return _data[i]; }
    std::int32_t& operator[](std::uint32_t i) { return _data[i]; }
    std::int32_t Back() const { return _data[_size - 1]; }
    const std::int32_t* begin() const { return _data.get(); }
    const std::int32_t* end() const { return _data.get() + _size; }

    void PushBack(std::int32_t value) {
        if (_size == _capacity)
            Grow();
        _data[_size++] = value;
    }
    void PopBack() { --_size; }
    /// Keeps the storage for the next use.
    void Clear() { _size = 0; }
    void Assign(const IndexArray& other) {
        if (other._size > _capacity)
            Reserve(other._size);
        if (other._size > 0)
            std::memcpy(_data.get(), other._data.get(), other._size * sizeof(std::int32_t));
        _size = other._size;
    }

private:
    void Grow() { Reserve(_capacity < 8 ? 8 : _capacity * 2); }
    void Reserve(std::uint32_t capacity) {
        std::unique_ptr<std::int32_t[]> data(new std::int32_t[capacity]);
        if (_size > 0)
            std::memcpy(data.get(), _data.get(), _size * sizeof(std::int32_t));
        _data = std::move(data);
        _capacity = capacity;
    }

    std::unique_ptr<std::int32_t[]> _data;
    std::uint32_t _size = 0;
    std::uint32_t _capacity = 0;
};

}  // namespace engine::ecs
