/*
 * Wraps the engine's file calls in the steps the storages need, and settles for each whether a
 * failure is logged or reaches the caller. The write methods create the directory first and report
 * failure through their result. Damaged records end up under one suffix by two routes:
 * KeepDamagedCopy writes bytes already in memory, while ReadRecordFile moves the file itself.
 */
#include "utils/storage/FileHandling.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/platform/files/Files.h"

namespace utils::storage {

using engine::core::Log;
using engine::platform::files::Files;

void FileHandling::CreateDirectoryIfDoesntExist(const std::string& fileName) {
    Files::CreateDirectories(Files::DirectoryOf(fileName));
}

bool FileHandling::CreateDirectoryIfDoesntExistAndWriteAllText(const std::string& filename,
                                                               const std::string& contents) {
    try {
        CreateDirectoryIfDoesntExist(filename);
        Files::WriteAtomic(filename, contents);
        return true;
    } catch (const std::exception& e) {
        Log::Error(e.what());
        return false;
    }
}

bool FileHandling::CreateDirectoryIfDoesntExistAndWriteBytes(const std::string& filename,
                                                             const DataPool& dataPool) {
    try {
        CreateDirectoryIfDoesntExist(filename);
        // Position, not the buffer's size, sets the length: a new pool holds 2097152 bytes, but
        // with Position at 300 only the first 300 are written. It must not be negative, since the
        // cast would turn -1 into an enormous length.
        Files::WriteFile(filename, dataPool.Buffer.data(),
                         static_cast<std::size_t>(dataPool.Position), true);
        return true;
    } catch (const std::exception& e) {
        Log::Error(e.what());
        return false;
    }
}

void FileHandling::RenameIfExists(const std::string& filePath, const std::string& destinationPath) {
    if (Files::Exists(filePath))
        Files::Move(filePath, destinationPath);
}

void FileHandling::DeleteIfExists(const std::string& path) {
    try {
        if (Files::Exists(path))
            Files::Delete(path);
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

void FileHandling::SyncDirectoryOf(const std::string& filePath) {
    try {
        // A rename changes the directory's entries, so it is the directory that has to be flushed.
        Files::SyncDirectory(Files::DirectoryOf(filePath));
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

std::string FileHandling::KeepDamagedCopy(const std::string& path, const std::string& contents) {
    const std::string copy = path + DAMAGED_SUFFIX;
    try {
        Files::WriteAtomic(copy, contents);
        return copy;
    } catch (const std::exception& e) {
        Log::Error(e.what());
        // Cannot be mistaken for success, as a returned path ends with the suffix.
        return "";
    }
}

std::optional<std::string> FileHandling::ReadRecordFile(const std::string& path,
                                                        const std::string& errorPrefix) {
    try {
        // Only the size check is inside this try, so an error from ReadAll below does not move the
        // file aside.
        Files::CheckSize(path);
    } catch (const engine::platform::files::FileError& e) {
        const std::string aside = path + DAMAGED_SUFFIX;
        // Written as if the move will work; the inner handler replaces it otherwise, so one log
        // entry tells both the cause and the outcome.
        std::string kept = "; it is kept as '" + aside + "'";
        try {
            Files::Move(path, aside);
        } catch (const std::exception& moveError) {
            kept = "; it could not be moved aside: " + std::string(moveError.what());
        }
        Log::Error(errorPrefix + "Could not read '" + path + "': " + e.what() + kept);
        return std::nullopt;
    }
    return Files::ReadAll(path);
}

}  // namespace utils::storage
