/*
 * Replaces a saved file by writing a temporary one and renaming it into place, so the main path is
 * never written directly. A lastStep of 2, for example, returns before any rename.
 */
#include "storage/FileSwap.h"

#include "engine/platform/files/Files.h"
#include "utils/storage/FileHandling.h"

namespace storage {

using utils::storage::FileHandling;

bool FileSwap::Run(const StoragePaths& paths, const utils::storage::DataPool& pool, int lastStep) {
    if (!FileHandling::CreateDirectoryIfDoesntExistAndWriteBytes(paths.New, pool))
        return false;
    if (lastStep < 2)
        return true;
    FileHandling::DeleteIfExists(paths.Old);
    if (lastStep < 3)
        return true;
    FileHandling::RenameIfExists(paths.Main, paths.Old);
    if (lastStep < 4)
        return true;
    engine::platform::files::Files::Move(paths.New, paths.Main);
    // Renames change directory entries, which need their own flush to survive a power loss.
    FileHandling::SyncDirectoryOf(paths.Main);
    return true;
}

}  // namespace storage
