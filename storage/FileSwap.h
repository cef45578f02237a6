#pragma once
// The file task of the threaded storage, step by step, and the choice of the file to load.
//
//   1. write the snapshot to the temporary file (created or truncated, flushed to the disk);
//   2. delete the backup;
//   3. rename the main file to the backup;
//   4. move the temporary file to the main path, then flush the directory.
// If step 1 fails, the swap does not go on: the main file and the backup stay as they are,
// so a failing disk can never rotate a good snapshot out for a broken one.
// Whatever step the process stops at, one complete snapshot stays loadable (main or backup).
#include <string>

#include "utils/storage/DataPool.h"

namespace storage {

struct StoragePaths {
    std::string Main;
    std::string New;
    std::string Old;
};

class FileSwap {
public:
    /// Runs steps 1 to `lastStep` (1..4). Errors of steps 1 and 2 are logged; steps 3 and 4
    /// throw engine::platform::files::FileError. Returns false when step 1 failed.
    static bool Run(const StoragePaths& paths, const utils::storage::DataPool& pool,
                    int lastStep = 4);
};

}  // namespace storage
