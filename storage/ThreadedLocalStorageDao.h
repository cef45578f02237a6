#pragma once
// The threaded file storage: one record as compact UTF-8 JSON (storage settings, defaults
// left out) in the persistent data directory, written off the main thread.
//
// Files for key K: main "<data>/K", temporary "<data>/K.new", backup "<data>/K.old".
//
// Save(vo) copies the record on the calling (main) thread and returns at once; the copy is
// serialised, encoded into a pooled buffer and written by three background tasks. At most
// one file task runs per storage and at most one encoded snapshot waits for it. Every save
// takes a generation number when it is called; the serialisations run in parallel and may
// finish in any order, so a snapshot that reaches the file stage after a newer one was
// already written or queued is dropped. Once the storage is idle the main file therefore
// holds the last snapshot saved (unless its own tasks failed: then the newest one that
// succeeded). A task that fails is logged and the storage becomes idle again, so later saves
// go on.
//
// Load() runs on the calling thread: the main file if it exists, else the backup; the
// temporary file is never read. A main file that cannot be parsed is logged at error level
// and the backup's record is returned when the backup parses (nothing otherwise). A file that
// cannot be parsed stays as it is, and a copy is kept as "<file>.damaged": the next saves
// rotate it out. A file larger than the read limit (Files::MAX_READ_BYTES) is moved to
// "<file>.damaged" unread and counts as damaged. Any other error while reading an existing
// file reaches the caller as a FileError.
//
// Remove() deletes the main and backup files (not the temporary one) and does not stop a save
// in flight, which recreates the main file when it completes.
//
// Main-thread only; the executors (and their scheduler) must outlive the storage's saves, and
// callbacks arriving after the storage is destroyed are ignored. File tasks never overlap for
// one storage object; two objects on the same key are not coordinated, so each key has one
// saving consumer (the live level's is the game-state service).
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/di/Deps.h"
#include "engine/platform/files/DataDirectory.h"
#include "engine/platform/files/Files.h"
#include "storage/FileSwap.h"
#include "storage/ISeparateThreadExecutor.h"
#include "storage/StorageJsonSettings.h"
#include "utils/storage/DataPool.h"
#include "utils/storage/FileHandling.h"
#include "utils/storage/IDao.h"
#include "utils/storage/JsonSerializer.h"

namespace storage {

using DataPoolPtr = std::shared_ptr<utils::storage::DataPool>;

template <class T>
class ThreadedLocalStorageDao : public utils::storage::IDao<T> {
public:
    static constexpr const char* NEW_FILE_PREFIX = ".new";
    static constexpr const char* OLD_FILE_PREFIX = ".old";

    using Inject =
        engine::di::Deps<ISeparateThreadExecutor<std::string>, ISeparateThreadExecutor<DataPoolPtr>,
                         ISeparateThreadExecutor<>, engine::platform::files::DataDirectory,
                         engine::di::Arg<std::string>>;
    using Interfaces = engine::di::Implements<utils::storage::IDao<T>>;

    /// The form the container builds (the storage key comes as the binding's argument).
    ThreadedLocalStorageDao(
        std::shared_ptr<ISeparateThreadExecutor<std::string>> stringThreadExecutor,
        std::shared_ptr<ISeparateThreadExecutor<DataPoolPtr>> bytesThreadExecutor,
        std::shared_ptr<ISeparateThreadExecutor<>> separateThreadExecutor,
        const std::shared_ptr<engine::platform::files::DataDirectory>& directory,
        const std::string& filename)
        : ThreadedLocalStorageDao(std::move(stringThreadExecutor), std::move(bytesThreadExecutor),
                                  std::move(separateThreadExecutor), *directory, filename) {}

    ThreadedLocalStorageDao(
        std::shared_ptr<ISeparateThreadExecutor<std::string>> stringThreadExecutor,
        std::shared_ptr<ISeparateThreadExecutor<DataPoolPtr>> bytesThreadExecutor,
        std::shared_ptr<ISeparateThreadExecutor<>> separateThreadExecutor,
        const engine::platform::files::DataDirectory& directory, const std::string& filename,
        std::shared_ptr<const utils::storage::JsonSerializerSettings> settings =
            StorageJsonSettings())
        : _state(std::make_shared<State>()) {
        _state->StringThreadExecutor = std::move(stringThreadExecutor);
        _state->BytesThreadExecutor = std::move(bytesThreadExecutor);
        _state->SeparateThreadExecutor = std::move(separateThreadExecutor);
        _state->Settings = std::move(settings);
        _state->Paths.Main = GetPath(directory, filename);
        _state->Paths.New = GetPath(directory, filename) + NEW_FILE_PREFIX;
        _state->Paths.Old = GetPath(directory, filename) + OLD_FILE_PREFIX;
        _state->FreeQueue.push_back(std::make_shared<utils::storage::DataPool>());
        _state->FreeQueue.push_back(std::make_shared<utils::storage::DataPool>());
    }

    void Save(const T& vo) override {
        auto snapshot = std::make_shared<const T>(vo);
        auto settings = _state->Settings;
        std::weak_ptr<State> weak = _state;
        ++_state->Serializing;
        const std::uint64_t generation = ++_state->LastGeneration;
        _state->StringThreadExecutor->Execute(
            [snapshot, settings]() mutable {
                auto json = utils::storage::JsonSerializer::Serialize(*snapshot, *settings);
                snapshot.reset();
                return json;
            },
            [weak, generation](std::string json) {
                if (auto state = weak.lock()) {
                    --state->Serializing;
                    state->OnSerializationComplete(state, generation, std::move(json));
                }
            },
            [weak] {
                if (auto state = weak.lock())
                    --state->Serializing;
            });
    }

    std::shared_ptr<T> Load() override {
        using engine::platform::files::Files;
        const auto& paths = _state->Paths;
        if (Files::Exists(paths.Main)) {
            if (auto record = Parse(paths.Main))
                return record;
            return Files::Exists(paths.Old) ? Parse(paths.Old) : nullptr;
        }
        if (Files::Exists(paths.Old))
            return Parse(paths.Old);
        return nullptr;
    }

    void Remove() override {
        utils::storage::FileHandling::DeleteIfExists(_state->Paths.Main);
        utils::storage::FileHandling::DeleteIfExists(_state->Paths.Old);
    }

    /// The file Load() looks at first: the main path if that file exists, else the backup's,
    /// else empty.
    std::string GetExistingSavedFilePath() const {
        using engine::platform::files::Files;
        if (Files::Exists(_state->Paths.Main))
            return _state->Paths.Main;
        if (Files::Exists(_state->Paths.Old))
            return _state->Paths.Old;
        return "";
    }

    const StoragePaths& Paths() const { return _state->Paths; }
    /// No snapshot is being serialised, encoded, written or waiting.
    bool IsIdle() const {
        return _state->Serializing == 0 && _state->Encoding == 0 && !_state->SaveInProgress &&
               _state->SaveQueue.empty();
    }
    bool SaveInProgress() const { return _state->SaveInProgress; }
    std::size_t FreePoolCount() const { return _state->FreeQueue.size(); }
    std::size_t WaitingSnapshotCount() const { return _state->SaveQueue.size(); }

    static std::string GetPath(const engine::platform::files::DataDirectory& directory,
                               const std::string& fileName) {
        return engine::platform::files::Files::Join(directory.PersistentDataPath(), fileName);
    }

private:
    struct State {
        std::shared_ptr<ISeparateThreadExecutor<std::string>> StringThreadExecutor;
        std::shared_ptr<ISeparateThreadExecutor<DataPoolPtr>> BytesThreadExecutor;
        std::shared_ptr<ISeparateThreadExecutor<>> SeparateThreadExecutor;
        std::shared_ptr<const utils::storage::JsonSerializerSettings> Settings;
        StoragePaths Paths;
        std::deque<DataPoolPtr> FreeQueue;
        std::deque<DataPoolPtr> SaveQueue;
        bool SaveInProgress = false;
        int Serializing = 0;
        int Encoding = 0;
        /// The generation given to the most recent Save call.
        std::uint64_t LastGeneration = 0;
        /// The newest generation handed to the file stage (written, being written or waiting);
        /// an encoded snapshot at or below it is out of date.
        std::uint64_t AcceptedGeneration = 0;

        DataPoolPtr GetFreeDataPool() {
            if (FreeQueue.empty())
                return std::make_shared<utils::storage::DataPool>();
            auto pool = FreeQueue.front();
            FreeQueue.pop_front();
            return pool;
        }

        void OnSerializationComplete(const std::shared_ptr<State>& self, std::uint64_t generation,
                                     std::string json) {
            if (generation <= AcceptedGeneration)
                return;  // a newer snapshot is already on its way to the disk
            auto pool = GetFreeDataPool();
            std::weak_ptr<State> weak = self;
            ++Encoding;
            BytesThreadExecutor->Execute(
                [json = std::move(json), pool]() mutable {
                    if (json.size() >
                        static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
                        throw std::length_error(
                            engine::core::ErrorPrefix<ThreadedLocalStorageDao>() +
                            "Snapshot too large: " + std::to_string(json.size()) + " bytes");
                    pool->EnsureCapacity(json.size());
                    std::memcpy(pool->Buffer.data(), json.data(), json.size());
                    pool->Position = static_cast<std::int32_t>(json.size());
                    std::string().swap(json);
                    return pool;
                },
                [weak, generation](DataPoolPtr encoded) {
                    if (auto state = weak.lock()) {
                        --state->Encoding;
                        state->OnJsonCompressed(state, generation, std::move(encoded));
                    }
                },
                [weak, pool] {
                    if (auto state = weak.lock()) {
                        --state->Encoding;
                        state->FreeQueue.push_back(pool);
                    }
                });
        }

        void OnJsonCompressed(const std::shared_ptr<State>& self, std::uint64_t generation,
                              DataPoolPtr pool) {
            if (generation <= AcceptedGeneration) {
                FreeQueue.push_back(std::move(pool));
                return;
            }
            AcceptedGeneration = generation;
            if (!SaveInProgress) {
                SaveDataToTempFile(self, std::move(pool));
                return;
            }
            if (!SaveQueue.empty()) {
                FreeQueue.push_back(SaveQueue.front());
                SaveQueue.pop_front();
            }
            SaveQueue.push_back(std::move(pool));
        }

        void SaveDataToTempFile(const std::shared_ptr<State>& self, DataPoolPtr pool) {
            SaveInProgress = true;
            std::weak_ptr<State> weak = self;
            auto complete = [weak, pool] {
                if (auto state = weak.lock()) {
                    state->FreeQueue.push_back(pool);
                    state->SaveInProgress = false;
                    state->OnSaveToTempFileComplete(state);
                }
            };
            SeparateThreadExecutor->Execute([paths = Paths, pool] { FileSwap::Run(paths, *pool); },
                                            complete, complete);
        }

        void OnSaveToTempFileComplete(const std::shared_ptr<State>& self) {
            if (SaveQueue.empty())
                return;
            auto next = SaveQueue.front();
            SaveQueue.pop_front();
            SaveDataToTempFile(self, std::move(next));
        }
    };

    std::shared_ptr<T> Parse(const std::string& path) const {
        auto read = utils::storage::FileHandling::ReadRecordFile(
            path, engine::core::ErrorPrefix<ThreadedLocalStorageDao>());
        if (!read)
            return nullptr;
        std::string text = std::move(*read);
        try {
            return std::make_shared<T>(
                utils::storage::JsonSerializer::Deserialize<T>(text, *_state->Settings));
        } catch (const std::exception& e) {
            const std::string copy = utils::storage::FileHandling::KeepDamagedCopy(path, text);
            engine::core::Log::Error(engine::core::ErrorPrefix<ThreadedLocalStorageDao>() +
                                     "Could not read '" + path + "': " + e.what() +
                                     (copy.empty() ? "" : "; a copy is kept as '" + copy + "'"));
            return nullptr;
        }
    }

    std::shared_ptr<State> _state;
};

}  // namespace storage
