#pragma once
// GZipUtils: gzip streams (RFC 1952) on zlib, for payloads that are sent or stored compressed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace utils::gzip {

class GZipUtils {
public:
    /// Writes the gzip stream of data[0..count) into compressed, from its first byte, and
    /// returns the number of bytes written. Raises std::runtime_error when the stream does not
    /// fit into compressed.size() bytes (compressed may then hold a partial stream) and
    /// std::invalid_argument when count exceeds data.size().
    static std::int64_t Compress(const std::vector<std::uint8_t>& data, std::size_t count,
                                 std::vector<std::uint8_t>& compressed);

    /// All bytes of the gzip file at filePath, decompressed (concatenated members included).
    /// Raises std::runtime_error naming the file when it cannot be read or is not a valid,
    /// complete gzip stream.
    static std::vector<std::uint8_t> DecompressFile(const std::string& filePath);

    /// The same decoding for a stream already in memory; `what` names it in errors.
    static std::vector<std::uint8_t> Decompress(const std::vector<std::uint8_t>& stream,
                                                const std::string& what = "stream");
};

}  // namespace utils::gzip
