/*
 * Builds a snapshot whose content follows from two numbers, and judges a copy of it later without
 * being told which numbers were used. MakeSnapshot fills the data, the JsonFields tuples tie each
 * member to its key for the serializer, and Check measures the copy only against its own
 * Generation and Count.
 */
#pragma once
// The record the crash-loop writer saves: every item carries the snapshot's generation, so a
// mixture of two snapshots or a truncated one is visible to the checker.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "utils/storage/JsonSerializer.h"

namespace crashtest {

struct Item {
    int Generation = 0;
    std::optional<engine::core::Vector3> Position;
    std::optional<engine::core::Quaternion> Rotation;
    std::optional<std::string> Name;
    static auto JsonFields() {
        using utils::storage::JsonField;
        return std::tuple{JsonField("Generation", &Item::Generation),
                          JsonField("Position", &Item::Position),
                          JsonField("Rotation", &Item::Rotation), JsonField("Name", &Item::Name)};
    }
};

struct Snapshot {
    int Generation = 0;
    int Count = 0;
    std::vector<Item> Items;
    static auto JsonFields() {
        using utils::storage::JsonField;
        return std::tuple{JsonField("Generation", &Snapshot::Generation),
                          JsonField("Count", &Snapshot::Count),
                          JsonField("Items", &Snapshot::Items)};
    }
};

inline Snapshot MakeSnapshot(int generation, int count) {
    Snapshot s;
    s.Generation = generation;
    s.Count = count;
    for (int i = 0; i < count; ++i) {
        Item item;
        item.Generation = generation;
        // The position depends on both index and generation: item 4 of generation 2 sits at (2,
        // 0.5, -1.5).
        item.Position = engine::core::Vector3(i * 0.5f, generation * 0.25f, -1.5f);
        item.Rotation = engine::core::Quaternion(0, 0.7071068f, 0, 0.7071068f);
        item.Name = "Enemy";
        s.Items.push_back(item);
    }
    return s;
}

/// Empty when the snapshot is whole and consistent, else what is wrong.
inline std::string Check(const Snapshot& s) {
    // The size goes first, because a shortened list can still agree on its generation: 400 items
    // under a Count of 1000 are caught only here. A default Snapshot passes, since zero items
    // match a Count of 0.
    if (static_cast<int>(s.Items.size()) != s.Count)
        return "holds " + std::to_string(s.Items.size()) + " items, expected " +
               std::to_string(s.Count);
    // Only generations are compared; a changed position, rotation or name goes unnoticed.
    for (const auto& item : s.Items)
        if (item.Generation != s.Generation)
            return "mixes generation " + std::to_string(item.Generation) + " into " +
                   std::to_string(s.Generation);
    return "";
}

constexpr const char* KEY = "gameState";
constexpr int ITEMS = 1000;

}  // namespace crashtest
