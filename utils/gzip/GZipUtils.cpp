/*
 * Turns byte buffers into gzip streams and back through zlib's streaming calls. Compress fills a
 * buffer whose size the caller fixes, while Decompress grows its own output as it decodes.
 * DecompressFile loads a whole file into memory and hands it to Decompress. No state is kept
 * between calls: a z_stream lives inside one call, and each path that leaves after a successful
 * init, the zlib error throws included, ends it first because z_stream has no destructor.
 */
#include "utils/gzip/GZipUtils.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace utils::gzip {

namespace {
// windowBits 15 plus 16 selects the gzip wrapper instead of zlib's own.
constexpr int GZIP_WINDOW_BITS = 15 + 16;
}  // namespace

std::int64_t GZipUtils::Compress(const std::vector<std::uint8_t>& data, std::size_t count,
                                 std::vector<std::uint8_t>& compressed) {
    if (count > data.size())
        throw std::invalid_argument(ErrorPrefix<GZipUtils>() + "Compress: count " +
                                    std::to_string(count) + " exceeds the " +
                                    std::to_string(data.size()) + " bytes of data");
    // Zeroed fields select zlib's default allocators and leave avail_in and avail_out at 0, which
    // makes the first pass of the loop set up both buffers.
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GZIP_WINDOW_BITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error(ErrorPrefix<GZipUtils>() +
                                 "Compress: zlib could not start a gzip stream");

    // zlib counts in uInt; feed and drain in pieces so buffers beyond 4 GiB work too.
    constexpr std::size_t CHUNK = std::numeric_limits<uInt>::max();
    // inDone and outDone count bytes handed to zlib, not bytes it has consumed or filled.
    std::size_t inDone = 0;
    std::size_t outDone = 0;
    int rc = Z_OK;
    for (;;) {
        if (zs.avail_in == 0 && inDone < count) {
            zs.next_in = const_cast<Bytef*>(data.data() + inDone);
            zs.avail_in = static_cast<uInt>(std::min(CHUNK, count - inDone));
            inDone += zs.avail_in;
        }
        if (zs.avail_out == 0) {
            // Checked only when zlib needs more room, so a stream that ends exactly on the last
            // byte still succeeds.
            if (outDone >= compressed.size()) {
                deflateEnd(&zs);
                throw std::runtime_error(ErrorPrefix<GZipUtils>() +
                                         "Compress: the gzip stream of " + std::to_string(count) +
                                         " bytes does not fit into " +
                                         std::to_string(compressed.size()) + " bytes");
            }
            zs.next_out = compressed.data() + outDone;
            zs.avail_out = static_cast<uInt>(std::min(CHUNK, compressed.size() - outDone));
            outDone += zs.avail_out;
        }
        // Once the last input piece is handed over, every further call must keep passing Z_FINISH
        // until Z_STREAM_END. With count 0 this holds from the first call and yields a valid gzip
        // stream of no data.
        const int flush = inDone == count ? Z_FINISH : Z_NO_FLUSH;
        rc = deflate(&zs, flush);
        if (rc == Z_STREAM_END)
            break;
        // Z_BUF_ERROR only means no progress was possible; the next pass refills input or output.
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            deflateEnd(&zs);
            throw std::runtime_error(ErrorPrefix<GZipUtils>() + "Compress: zlib failed with code " +
                                     std::to_string(rc));
        }
    }
    // Takes back the unused tail of the last output piece: 1000 bytes handed out with 300 left
    // gives 700.
    const std::int64_t written = static_cast<std::int64_t>(outDone - zs.avail_out);
    deflateEnd(&zs);
    return written;
}

std::vector<std::uint8_t> GZipUtils::Decompress(const std::vector<std::uint8_t>& stream,
                                                const std::string& what) {
    std::vector<std::uint8_t> out;
    // Without this check the loop below would not run and empty input would pass as a valid empty
    // result.
    if (stream.empty())
        throw std::runtime_error(ErrorPrefix<GZipUtils>() + what + " is empty, not a gzip stream");
    std::size_t offset = 0;
    std::uint8_t buffer[64 * 1024];
    // A gzip file may hold several members one after another; each decodes on its own.
    while (offset < stream.size()) {
        z_stream zs{};
        if (inflateInit2(&zs, GZIP_WINDOW_BITS) != Z_OK)
            throw std::runtime_error(ErrorPrefix<GZipUtils>() + "zlib could not start decoding " +
                                     what);
        zs.next_in = const_cast<Bytef*>(stream.data() + offset);
        zs.avail_in = static_cast<uInt>(
            std::min<std::size_t>(stream.size() - offset, std::numeric_limits<uInt>::max()));
        int rc = Z_OK;
        while (rc != Z_STREAM_END) {
            zs.next_out = buffer;
            zs.avail_out = sizeof buffer;
            rc = inflate(&zs, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END) {
                const std::string reason =
                    zs.msg ? zs.msg : (rc == Z_BUF_ERROR ? "truncated" : "invalid data");
                inflateEnd(&zs);
                throw std::runtime_error(ErrorPrefix<GZipUtils>() + what +
                                         " is not a valid gzip stream (" + reason + ") at byte " +
                                         std::to_string(offset + zs.total_in));
            }
            out.insert(out.end(), buffer, buffer + (sizeof buffer - zs.avail_out));
            // Input is used up yet output room remains, so zlib is waiting for bytes that do not
            // exist. With a full buffer it may still hold decoded data, so the loop calls it
            // again.
            if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
                inflateEnd(&zs);
                throw std::runtime_error(ErrorPrefix<GZipUtils>() + what +
                                         " ends in the middle of a gzip stream");
            }
        }
        // total_in covers this member's header, data and trailer, so members of 100 and 50 bytes
        // move offset to 100, then 150. Bytes after a member must form another one, or the whole
        // call throws.
        offset += zs.total_in;
        inflateEnd(&zs);
    }
    return out;
}

std::vector<std::uint8_t> GZipUtils::DecompressFile(const std::string& filePath) {
    std::ifstream file(filePath, std::ios::binary);
    if (!file)
        throw std::runtime_error(ErrorPrefix<GZipUtils>() + "Can't open gzip file: " + filePath);
    // The extra parentheses stop this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    if (file.bad())
        throw std::runtime_error(ErrorPrefix<GZipUtils>() + "Can't read gzip file: " + filePath);
    return Decompress(bytes, "gzip file " + filePath);
}

}  // namespace utils::gzip
