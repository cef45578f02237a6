// A scene file, loaded the way --validate and the scene loader read it.
#include "fuzz/AssetFileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::ValidateAssetFile("scenes/FuzzScene.json", data, size);
    return 0;
}
