// A template file, loaded the way --validate and an instantiation read it.
#include "fuzz/AssetFileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::ValidateAssetFile("templates/FuzzTemplate.json", data, size);
    return 0;
}
