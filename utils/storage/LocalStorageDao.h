#pragma once
// The simple synchronous storage: one record as one JSON file, written on the calling thread.
//
// Path: the persistent data directory with the key appended directly, without a separator
// (data directory ".../ballast/persistent", key "playerSettings" ->
// ".../ballast/persistentplayerSettings"). Files of earlier installs live there, so the rule
// stays; DataDirectory keeps such files inside the game's own folder.
//
// Content: every field of the record, in declaration order, as compact UTF-8 JSON
// (FieldSerializerSettings: nothing omitted, no converters). Enumerations are integers.
//
// Save() never throws: failures go to the error log, and since the file is replaced through a
// temporary file and a rename, a failed or interrupted save leaves the previous record whole.
// Load() returns nullptr for a missing file, and for a file that is not a valid record (also
// logged at error level, naming the file and the fault; the file is left as it is and a copy
// is kept as "<file>.damaged", since the caller's next save replaces it). A file larger than
// the read limit is moved to "<file>.damaged" unread and counts as damaged. Any other error
// while reading an existing file reaches the caller as a FileError.
#include <memory>
#include <string>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/di/Deps.h"
#include "engine/platform/files/DataDirectory.h"
#include "engine/platform/files/Files.h"
#include "utils/storage/FileHandling.h"
#include "utils/storage/IDao.h"
#include "utils/storage/JsonSerializer.h"

namespace utils::storage {

/// The settings of the field serialiser: every field written, nothing converted.
inline const JsonSerializerSettings& FieldSerializerSettings() {
    static const JsonSerializerSettings settings{};
    return settings;
}

template <class T>
class LocalStorageDao : public IDao<T> {
public:
    using Inject =
        engine::di::Deps<engine::platform::files::DataDirectory, engine::di::Arg<std::string>>;
    using Interfaces = engine::di::Implements<IDao<T>>;

    LocalStorageDao(const std::shared_ptr<engine::platform::files::DataDirectory>& directory,
                    std::string filename)
        : LocalStorageDao(*directory, std::move(filename)) {}
    LocalStorageDao(const engine::platform::files::DataDirectory& directory, std::string filename)
        : _filename(std::move(filename)), _filePath(directory.PersistentDataPath() + _filename) {}

    void Save(const T& entity) override {
        std::string text;
        try {
            text = JsonSerializer::Serialize(entity, FieldSerializerSettings());
        } catch (const std::exception& e) {
            engine::core::Log::Error(e.what());
            return;
        }
        FileHandling::CreateDirectoryIfDoesntExistAndWriteAllText(_filePath, text);
    }

    std::shared_ptr<T> Load() override {
        using engine::platform::files::Files;
        if (!Files::Exists(_filePath))
            return nullptr;
        auto read =
            FileHandling::ReadRecordFile(_filePath, engine::core::ErrorPrefix<LocalStorageDao>());
        if (!read)
            return nullptr;
        std::string text = std::move(*read);
        try {
            return std::make_shared<T>(
                JsonSerializer::Deserialize<T>(text, FieldSerializerSettings()));
        } catch (const std::exception& e) {
            const std::string copy = FileHandling::KeepDamagedCopy(_filePath, text);
            engine::core::Log::Error(engine::core::ErrorPrefix<LocalStorageDao>() +
                                     "Could not read '" + _filePath + "': " + e.what() +
                                     (copy.empty() ? "" : "; a copy is kept as '" + copy + "'"));
            return nullptr;
        }
    }

    void Remove() override { FileHandling::DeleteIfExists(_filePath); }

    const std::string& GetPath() const { return _filePath; }

private:
    std::string _filename;
    std::string _filePath;
};

}  // namespace utils::storage
