#pragma once
// Shared pieces of the fuzz targets: a private copy of the game's assets folder that a target
// may overwrite files in, and the type registry and loaders of the game run.
//
// Every target defines LLVMFuzzerTestOneInput. Built with clang and BALLAST_FUZZ it links
// libFuzzer; otherwise FuzzReplay.cpp supplies a main() that feeds it the files of a corpus,
// so the committed corpora run as ordinary tests.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine::assets {
class AssetDatabase;
class TypeRegistry;
}  // namespace engine::assets

namespace fuzzing {

/// A copy of the source tree's assets/ in a fresh temporary folder, made on first use and
/// removed at exit. Root() holds assets/ (what the executable takes as its assets folder).
class TempAssets {
public:
    static TempAssets& Get();
    const std::string& Root() const { return _root; }
    std::string AssetsDir() const { return _root + "/assets"; }
    /// Replaces a file under assets/ ("scenes/Level_1.json").
    void Write(const std::string& relative, std::string_view content) const;
    /// The text of the original file under the source tree's assets/.
    static std::string Original(const std::string& relative);
    ~TempAssets();

private:
    TempAssets();
    std::string _root;
};

/// Every type and loader the game registers (one registry for the process).
const engine::assets::TypeRegistry& GameRegistry();
std::unique_ptr<engine::assets::AssetDatabase> MakeDatabase(const std::string& assetsDir);

/// Log output of the engine is dropped while fuzzing: errors are the expected outcome.
void QuietLogs();

}  // namespace fuzzing
