// The player's data files: the live level state (threaded storage's settings, vector text)
// and the progress record (every field), read as the storages read them. Whatever reads back
// must also write and read again to the same text.
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "game/ecs/save/GameState.h"
#include "game/services/state/CommonPlayerData.h"
#include "storage/StorageJsonSettings.h"
#include "utils/storage/JsonSerializer.h"
#include "utils/storage/LocalStorageDao.h"

namespace {

template <class T>
void RoundTrip(std::string_view text, const utils::storage::JsonSerializerSettings& settings) {
    using utils::storage::JsonSerializer;
    T record;
    try {
        record = JsonSerializer::Deserialize<T>(text, settings);
    } catch (const utils::storage::JsonError&) {
        return;
    }
    const std::string once = JsonSerializer::Serialize(record, settings);
    const std::string twice =
        JsonSerializer::Serialize(JsonSerializer::Deserialize<T>(once, settings), settings);
    if (once != twice)
        std::abort();  // what the game wrote does not read back as the same record
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::QuietLogs();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const auto storageSettings =
        storage::MakeStorageJsonSettings(utils::storage::NumberFormat::Invariant());
    RoundTrip<game::ecs::save::GameState>(text, *storageSettings);
    RoundTrip<game::services::state::CommonPlayerData>(text,
                                                       utils::storage::FieldSerializerSettings());
    return 0;
}
