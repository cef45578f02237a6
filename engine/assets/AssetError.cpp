/*
 * Builds the text of a load error from its parts and keeps each part for separate reading.
 */
#include "engine/assets/AssetError.h"

namespace engine::assets {

// The base class is initialised first, so Format reads the arguments before they are moved into
// the members.
AssetError::AssetError(std::string file, std::string objectPath, std::string field,
                       std::string problem)
    : std::runtime_error(Format(file, objectPath, field, problem)),
      _file(std::move(file)),
      _objectPath(std::move(objectPath)),
      _field(std::move(field)),
      _problem(std::move(problem)) {}

// Empty parts are left out, except the file, which gets a placeholder.
std::string AssetError::Format(const std::string& file, const std::string& objectPath,
                               const std::string& field, const std::string& problem) {
    std::string text = file.empty() ? std::string("<no file>") : file;
    if (!objectPath.empty())
        text += ": object \"" + objectPath + "\"";
    if (!field.empty())
        text += ": field \"" + field + "\"";
    return text + ": " + problem;
}

}  // namespace engine::assets
