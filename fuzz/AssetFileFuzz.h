#pragma once
// The scene and template targets: the input becomes one asset file of the game's assets
// folder and is validated as `ballast --validate` would (every type, every loader). A load
// error is the expected outcome for most inputs; a crash, hang, leak or sanitizer report is a
// finding.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

void ValidateAssetFile(const std::string& relative, const std::uint8_t* data, std::size_t size);

}  // namespace fuzzing
