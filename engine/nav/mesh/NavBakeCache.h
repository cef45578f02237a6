#pragma once
// NavBakeCache: baked navigation meshes kept in a folder between runs, so a start loads the
// mesh of a level it has baked before instead of building it again (the bake was the largest
// part of a start).
//
// A kept bake is one file named after the key of its inputs: the geometry, the settings and the
// bake's own code (a hash of its source taken when the build is configured), so a change to any
// of them bakes afresh and never meets an old mesh. A file that cannot be read, is cut short,
// damaged or made for other inputs is passed over (and replaced by the next Keep). Keep writes
// through a temporary file and a rename, so a reader never sees half a file; when it cannot
// write, it logs a warning and the bake goes on: the cache never fails a bake.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::nav::mesh {

struct NavGeometry;
struct NavMeshSettings;

class NavBakeCache {
public:
    /// Bakes are kept in `folder`, made when the first one is kept.
    explicit NavBakeCache(std::string folder) : _folder(std::move(folder)) {}

    struct Entry {
        std::vector<unsigned char> Data;  // the mesh as Detour builds it
        int Polygons = 0;
        int Vertices = 0;
    };

    /// Equal for equal inputs; anything that changes the mesh changes it.
    static std::uint64_t KeyOf(const NavGeometry& geometry, const NavMeshSettings& settings);

    /// The bake kept for `key`, or nothing (no file, or one that is not a whole, sound bake of
    /// that key).
    std::optional<Entry> Find(std::uint64_t key) const;
    /// Keeps `entry` as the bake of `key`.
    void Keep(std::uint64_t key, const Entry& entry) const;

    /// The file a bake of `key` is kept in.
    std::string PathOf(std::uint64_t key) const;

private:
    std::string _folder;
};

}  // namespace engine::nav::mesh
