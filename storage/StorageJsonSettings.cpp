/*
 * Builds the JSON settings, handing one number format to every converter, and keeps a single
 * shared instance for the user's locale.
 */
#include "storage/StorageJsonSettings.h"

#include "utils/storage/VectorJsonConverters.h"

namespace storage {

using namespace utils::storage;

std::shared_ptr<const JsonSerializerSettings> MakeStorageJsonSettings(const NumberFormat& format) {
    auto settings = std::make_shared<JsonSerializerSettings>();
    settings->IgnoreNulls = true;
    settings->IgnoreDefaults = true;
    settings->Converters = {
        std::make_shared<Vector2JsonConverter>(format),
        std::make_shared<Vector3JsonConverter>(format),
        std::make_shared<NullableVector3JsonConverter>(format),
        std::make_shared<QuaternionJsonConverter>(format),
        std::make_shared<NullableQuaternionJsonConverter>(format),
    };
    return settings;
}

std::shared_ptr<const JsonSerializerSettings> StorageJsonSettings() {
    // Initialisation of a local static is thread-safe, so simultaneous first calls still build one
    // object; a caller needing another format uses MakeStorageJsonSettings.
    static const auto settings = MakeStorageJsonSettings(NumberFormat::FromUserLocale());
    return settings;
}

}  // namespace storage
