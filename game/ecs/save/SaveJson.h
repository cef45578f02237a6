#pragma once
// JSON forms of the value types inside a SaveState that belong to other modules.
//   Uid:   {"_value": n}; with defaults left out, a zero uid is the empty object {}.
//   Timer: {"Hours": h, "Minutes": m, "Seconds": s}; with defaults left out, zero members are
//          not written, so a zero timer is {}.
#include "game/ecs/core/Timer.h"
#include "utils/storage/JsonSerializer.h"
#include "utils/uid/Uid.h"

namespace utils::storage {

template <>
struct JsonAdapter<utils::Uid> {
    static Json Write(const utils::Uid& uid, const JsonSerializerSettings& s);
    static void Read(const Json& token, utils::Uid& uid, const JsonSerializerSettings& s);
};

template <>
struct JsonAdapter<game::ecs::core::Timer> {
    static Json Write(const game::ecs::core::Timer& timer, const JsonSerializerSettings& s);
    static void Read(const Json& token, game::ecs::core::Timer& timer,
                     const JsonSerializerSettings& s);
};

}  // namespace utils::storage
