#pragma once
// UidGenerator: hands out uids from 0 upwards, process-wide, skipping every value it has
// handed out or that was reserved since the last Clear(). Cleared at every scene load, so
// each level numbers its entities from 0. Main-thread only.
#include <cstdint>

#include "utils/uid/Uid.h"

namespace utils {

class UidGenerator {
public:
    UidGenerator() = delete;

    /// The next value not handed out or reserved. After 2147483646 it goes round to 0; the
    /// value 2147483647 itself is never handed out.
    static Uid Next();
    /// Marks a uid as taken so Next() skips it.
    static void Reserve(Uid uid);
    /// Frees a uid again.
    static void Remove(Uid uid);
    /// Back to 0 with nothing taken.
    static void Clear();

    /// The next candidate value (0 after Clear); lets a caller save and restore the counter.
    static std::int32_t Current();
    /// Moves the next candidate value, keeping the taken set; restores a saved counter.
    static void SetCurrent(std::int32_t value);
    /// Whether a uid is handed out or reserved.
    static bool IsTaken(Uid uid);
};

}  // namespace utils
