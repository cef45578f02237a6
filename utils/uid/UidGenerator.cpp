/*
 * A counter proposes values and a set of taken uids accepts or rejects them; both live in one
 * static state shared by all the methods.
 */
#include "utils/uid/UidGenerator.h"

#include <limits>
#include <unordered_set>

namespace utils {
namespace {

// Process-wide on purpose: the numbering survives scene changes until the loader clears it.
struct GeneratorState {
    std::int32_t Current = 0;
    std::unordered_set<Uid> Taken;
};

GeneratorState& State() {
    static GeneratorState state;
    return state;
}

std::int32_t NextUid() {
    GeneratorState& s = State();
    // Wrapping before the increment avoids signed overflow: returning 2147483646 leaves 2147483647
    // here, and the next call restarts at 0.
    if (s.Current == std::numeric_limits<std::int32_t>::max())
        s.Current = 0;
    return s.Current++;
}

}  // namespace

Uid UidGenerator::Next() {
    GeneratorState& s = State();
    for (;;) {
        Uid candidate(NextUid());
        // insert() tests and claims in one step: with 0 and 1 reserved after Clear(), two passes
        // fail and 2 is returned.
        if (s.Taken.insert(candidate).second)
            return candidate;
    }
}

void UidGenerator::Reserve(Uid uid) {
    State().Taken.insert(uid);
}

void UidGenerator::Remove(Uid uid) {
    // The counter stays put, so a freed value behind it is not proposed again until the counter
    // wraps or is reset.
    State().Taken.erase(uid);
}

void UidGenerator::Clear() {
    GeneratorState& s = State();
    s.Current = 0;
    s.Taken.clear();
}

std::int32_t UidGenerator::Current() {
    return State().Current;
}

void UidGenerator::SetCurrent(std::int32_t value) {
    State().Current = value;
}

bool UidGenerator::IsTaken(Uid uid) {
    return State().Taken.count(uid) > 0;
}

}  // namespace utils
