/*
 * Reduces the inputs of a bake to a 64-bit key and stores the resulting mesh bytes under it,
 * behind a header that lets a reader judge the file. The intended order is KeyOf, then Find, and
 * after a miss a bake followed by Keep. Find and Keep share only the folder, PathOf and the Header
 * layout, so what one writes the other must be able to check.
 */
#include "engine/nav/mesh/NavBakeCache.h"

#include <DetourNavMesh.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/nav/mesh/NavMesh.h"

#ifndef BALLAST_NAV_BAKE_SOURCE
// With this fallback the key does not follow changes to the bake's code, and bakes kept earlier
// still match.
#define BALLAST_NAV_BAKE_SOURCE "unknown"
#endif

namespace engine::nav::mesh {

namespace {

// Exactly eight bytes with no terminator, so it is compared with memcmp. Changing it makes Find
// pass over all files kept before.
constexpr char MAGIC[8] = {'B', 'N', 'A', 'V', 'B', 'A', 'K', '1'};

// Written and read on the same machine, so the layout is the compiler's.
struct Header {
    char Magic[8];
    // Repeated inside the file, so that one renamed to another key is refused.
    std::uint64_t Key;
    std::uint64_t Checksum;  // of the data that follows
    std::uint32_t Size;
    std::int32_t Polygons;
    std::int32_t Vertices;
    // Fills the header to 40 bytes, a multiple of its 8-byte alignment, so there is no padding of
    // undefined content. Written as zero.
    std::int32_t Reserved;
};

// FNV-1a, 64 bits: enough to tell bakes apart, and the same on every run.
class Hash {
public:
    // Continues from the current value, so order matters but the borders between calls leave no
    // trace: "ab" then "c" hashes like "abc". That is why list lengths are hashed too.
    void Add(const void* bytes, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < n; ++i) {
            _value ^= p[i];
            _value *= 1099511628211ull;
        }
    }
    template <class T>
    void AddValue(const T& v) {
        // Takes the raw bytes, so T must have no padding. KeyOf feeds vectors and boxes in float
        // by float for this reason.
        Add(&v, sizeof v);
    }
    template <class T>
    void AddAll(const std::vector<T>& items) {
        AddValue(items.size());
        if (!items.empty())
            Add(items.data(), items.size() * sizeof(T));
    }
    std::uint64_t Value() const { return _value; }

private:
    std::uint64_t _value = 14695981039346656037ull;
};

std::uint64_t ChecksumOf(const std::vector<unsigned char>& data) {
    Hash h;
    h.Add(data.data(), data.size());
    return h.Value();
}

}  // namespace

// Every input that shapes the mesh must be added here; a setting left out would let Find return a
// mesh baked with its old value. The order of vertices and boxes counts as well, and a needless
// difference costs only a new bake.
std::uint64_t NavBakeCache::KeyOf(const NavGeometry& g, const NavMeshSettings& s) {
    Hash h;
    h.Add(BALLAST_NAV_BAKE_SOURCE, std::strlen(BALLAST_NAV_BAKE_SOURCE));
    // Detour's data format version, so a library with another format does not load these bytes.
    h.AddValue(DT_NAVMESH_VERSION);
    for (float v : {s.AgentRadius, s.AgentHeight, s.AgentMaxClimb, s.AgentMaxSlope, s.CellSize,
                    s.CellHeight, s.MinRegionArea})
        h.AddValue(v);
    h.AddValue(g.Vertices.size());
    for (const Vector3& v : g.Vertices)
        for (float c : {v.x, v.y, v.z})
            h.AddValue(c);
    h.AddAll(g.Indices);
    for (const std::vector<NavObstacle>* boxes : {&g.Obstacles, &g.SolidBoxes}) {
        // The count keeps the two lists apart: the same box as an obstacle or as a solid box gives
        // a different key.
        h.AddValue(boxes->size());
        for (const NavObstacle& b : *boxes)
            for (float c :
                 {b.Center.x, b.Center.y, b.Center.z, b.HalfExtents.x, b.HalfExtents.y,
                  b.HalfExtents.z, b.Rotation.x, b.Rotation.y, b.Rotation.z, b.Rotation.w})
                h.AddValue(c);
    }
    return h.Value();
}

std::string NavBakeCache::PathOf(std::uint64_t key) const {
    char name[40];
    // Zero-padded to 16 hex digits: key 255 becomes navmesh-00000000000000ff.bin. That is 28
    // characters, within the buffer.
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
    return (std::filesystem::path(_folder) / name).string();
}

std::optional<NavBakeCache::Entry> NavBakeCache::Find(std::uint64_t key) const {
    std::ifstream in(PathOf(key), std::ios::binary);
    if (!in)
        return std::nullopt;
    Header header{};
    // The header is judged before its Size is used to allocate.
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) ||
        std::memcmp(header.Magic, MAGIC, sizeof MAGIC) != 0 || header.Key != key ||
        header.Size == 0 || header.Polygons < 0 || header.Vertices < 0)
        return std::nullopt;
    Entry entry;
    entry.Data.resize(header.Size);
    // The data must end exactly where Size says; a longer file is refused like a shorter one, and
    // the checksum then catches changed bytes.
    if (!in.read(reinterpret_cast<char*>(entry.Data.data()), std::streamsize(header.Size)) ||
        in.peek() != std::char_traits<char>::eof() || ChecksumOf(entry.Data) != header.Checksum)
        return std::nullopt;
    entry.Polygons = header.Polygons;
    entry.Vertices = header.Vertices;
    return entry;
}

void NavBakeCache::Keep(std::uint64_t key, const Entry& entry) const {
    const std::string path = PathOf(key);
    // One temporary name per process: two runs keeping the same bake never share a file.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    // A folder that already exists is no error here. If it cannot be made, the writing below is
    // skipped and only the warning remains.
    std::error_code error;
    std::filesystem::create_directories(_folder, error);
    Header header{};
    std::memcpy(header.Magic, MAGIC, sizeof MAGIC);
    header.Key = key;
    header.Checksum = ChecksumOf(entry.Data);
    header.Size = static_cast<std::uint32_t>(entry.Data.size());
    header.Polygons = entry.Polygons;
    header.Vertices = entry.Vertices;
    bool written = false;
    if (!error) {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(entry.Data.data()),
                  std::streamsize(entry.Data.size()));
        // Closed before the test, since buffered bytes may fail only when flushed, and before the
        // rename, so that the final name gets a complete file.
        out.close();
        written = bool(out);
        if (written)
            std::filesystem::rename(temporary, path, error);
    }
    if (!written || error) {
        // Clears up a partly written or unrenamed file. Its own result is ignored; the file may
        // not exist at all.
        std::filesystem::remove(temporary, error);
        core::Log::Warning(core::ErrorPrefix<NavMesh>() + "can't keep the bake in " + path +
                           "; the next start bakes it again");
    }
}

}  // namespace engine::nav::mesh
