#pragma once
// A reusable byte buffer for one encoded snapshot: Buffer holds the bytes, Position how many
// of them are valid (counted from index 0).
//
// A pool starts with SIZE bytes. A snapshot that does not fit grows the buffer of the pool
// that carries it (EnsureCapacity), so nothing is ever truncated; the pool keeps that size.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace utils::storage {

class DataPool {
public:
    static constexpr std::int32_t SIZE = 2097152;

    DataPool() : Buffer(SIZE), Position(0) {}

    /// Makes room for `bytes` bytes; never shrinks.
    void EnsureCapacity(std::size_t bytes) {
        if (Buffer.size() < bytes)
            Buffer.resize(bytes);
    }

    std::vector<std::uint8_t> Buffer;
    std::int32_t Position;
};

}  // namespace utils::storage
