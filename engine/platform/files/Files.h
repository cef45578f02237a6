#pragma once
// File operations on plain paths (POSIX). Every failure throws FileError naming the operation,
// the path and the system's reason; nothing here logs.
//
// Durability: WriteAtomic() never leaves a truncated file under `path`: the bytes go to a
// sibling temporary file that is flushed to disk, renamed over `path`, and the directory is
// synced so the rename itself survives a power cut.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::platform::files {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Files {
public:
    /// Joins two path parts with exactly one '/' between them. An absolute `b` replaces `a`;
    /// an empty part yields the other.
    static std::string Join(std::string_view a, std::string_view b);
    /// The directory part of a path ("" when it has none, "/" for a file in the root).
    static std::string DirectoryOf(std::string_view path);

    static bool Exists(const std::string& path);
    /// Creates the directory and its parents; an existing directory is fine.
    static void CreateDirectories(const std::string& path);

    /// Creates or truncates `path` and writes `size` bytes with as few writes as the system
    /// allows. With `sync` the data is flushed to the disk before the file is closed.
    static void WriteFile(const std::string& path, const void* data, std::size_t size, bool sync);
    /// Writes through a temporary sibling (`path` + ".tmp"), fsync, rename, directory fsync.
    static void WriteAtomic(const std::string& path, std::string_view contents);
    /// The most any file the game reads may hold (64 MiB): the player's data files, settings,
    /// fonts, images and sounds. Asset files of the scene format have a smaller limit of their
    /// own (AssetDatabase). A larger file is refused before it is read.
    static constexpr std::size_t MAX_READ_BYTES = 64u * 1024u * 1024u;

    /// The whole content of a file. A file larger than `maxBytes` throws FileError naming the
    /// path, its size and the limit (without reading it).
    static std::string ReadAll(const std::string& path, std::size_t maxBytes = MAX_READ_BYTES);
    /// Throws that same FileError when the file at `path` is larger than `maxBytes`; a file
    /// that cannot be examined is left for the reader to report.
    static void CheckSize(const std::string& path, std::size_t maxBytes = MAX_READ_BYTES);

    /// Renames `from` to `to`, replacing `to` (same file system).
    static void Move(const std::string& from, const std::string& to);
    /// Deletes a file; a missing file is an error.
    static void Delete(const std::string& path);
    /// Flushes a directory's entries (renames, creations) to the disk.
    static void SyncDirectory(const std::string& directory);
};

}  // namespace engine::platform::files
