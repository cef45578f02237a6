/*
 * Writes one fuzz input as an asset file in the temporary assets copy, then validates it with a
 * database built anew for that input.
 */
#include "fuzz/AssetFileFuzz.h"

#include "engine/assets/AssetDatabase.h"
#include "fuzz/FuzzSupport.h"

namespace fuzzing {

void ValidateAssetFile(const std::string& relative, const std::uint8_t* data, std::size_t size) {
    QuietLogs();
    const TempAssets& assets = TempAssets::Get();
    assets.Write(relative, std::string_view(reinterpret_cast<const char*>(data), size));
    auto database = MakeDatabase(assets.AssetsDir());
    (void)database->Validate(relative);
}

}  // namespace fuzzing
