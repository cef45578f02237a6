#pragma once
// The error of a file that does not load. Its text names the file (relative to the assets
// root), the object path inside it and the field, then the problem, e.g.
//   scenes/Level_1.json: object "Level_1/Enemies/Enemy (2)": field "EnemyView._root":
//   dangling reference "root7"
#include <stdexcept>
#include <string>

namespace engine::assets {

class AssetError : public std::runtime_error {
public:
    AssetError(std::string file, std::string objectPath, std::string field, std::string problem);

    const std::string& File() const { return _file; }
    const std::string& ObjectPath() const { return _objectPath; }
    const std::string& Field() const { return _field; }
    const std::string& Problem() const { return _problem; }

    static std::string Format(const std::string& file, const std::string& objectPath,
                              const std::string& field, const std::string& problem);

private:
    std::string _file;
    std::string _objectPath;
    std::string _field;
    std::string _problem;
};

}  // namespace engine::assets
