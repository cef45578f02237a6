#pragma once
// The serialiser settings every threaded storage shares: null members and members equal to
// their type's default are not written (a missing member keeps the constructor's value on
// reading), members the record does not declare are ignored, and the vector converters are
// asked in this order: Vector2, Vector3, optional Vector3, Quaternion, optional Quaternion.
// An optional Vector2 has no converter and keeps the built-in component-object form.
// Records are plain values, so reference loops cannot occur.
#include <memory>

#include "utils/storage/JsonSerializer.h"
#include "utils/storage/NumberFormat.h"

namespace storage {

/// Settings for the given number format.
std::shared_ptr<const utils::storage::JsonSerializerSettings> MakeStorageJsonSettings(
    const utils::storage::NumberFormat& format);

/// The settings fixed at the first call, for the process locale's number format at that time.
std::shared_ptr<const utils::storage::JsonSerializerSettings> StorageJsonSettings();

}  // namespace storage
