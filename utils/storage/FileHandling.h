#pragma once
// File steps shared by the storages. Where a step "logs", every failure is written to the error
// log as the exception's message and the step returns normally; where it "throws", the
// failure reaches the caller as engine::platform::files::FileError.
#include <optional>
#include <string>

#include "utils/storage/DataPool.h"

namespace utils::storage {

class FileHandling {
public:
    /// Creates the directory part of `fileName` with its parents when missing. Throws.
    static void CreateDirectoryIfDoesntExist(const std::string& fileName);
    /// Creates the directory, then replaces the file's content with `contents` through a
    /// temporary sibling and a rename, so a crash never leaves a truncated file. Logs.
    /// Returns false when it failed.
    static bool CreateDirectoryIfDoesntExistAndWriteAllText(const std::string& filename,
                                                            const std::string& contents);
    /// Creates the directory, creates or truncates the file, writes bytes [0, Position) of the
    /// pool's buffer and flushes them to the disk before closing. Logs. Returns false when it
    /// failed.
    static bool CreateDirectoryIfDoesntExistAndWriteBytes(const std::string& filename,
                                                          const DataPool& dataPool);
    /// Moves the file to `destinationPath` (replacing it) if the file exists. Throws.
    static void RenameIfExists(const std::string& filePath, const std::string& destinationPath);
    /// Deletes the file if it exists. Logs.
    static void DeleteIfExists(const std::string& path);
    /// Flushes the entries of the directory holding `filePath` (after renames). Logs.
    static void SyncDirectoryOf(const std::string& filePath);

    static constexpr const char* DAMAGED_SUFFIX = ".damaged";
    /// Keeps `contents`, the bytes read from a file that is not a valid record, as
    /// `path` + ".damaged" (replacing an older copy), so the next save, which replaces the
    /// file, does not destroy what may still be recovered by hand. The file itself is left
    /// alone. Returns the copy's path, or "" when it could not be written (logged).
    static std::string KeepDamagedCopy(const std::string& path, const std::string& contents);
    /// A storage's read of its file at `path`: the bytes, or nothing when the file is larger
    /// than Files::MAX_READ_BYTES. Such a file is not read: it is moved to `path` + ".damaged"
    /// byte-exact (a copy could be any size) and the refusal is logged at error level after
    /// `errorPrefix` (the storage's "[Class] "), so the caller goes on as for any damaged file.
    /// Other read errors throw FileError.
    static std::optional<std::string> ReadRecordFile(const std::string& path,
                                                     const std::string& errorPrefix);
};

}  // namespace utils::storage
