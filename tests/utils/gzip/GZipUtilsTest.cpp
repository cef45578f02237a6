/*
 * Compresses byte buffers, decodes them from memory or from a file, and checks the failures along
 * the way. Each test gets its own scratch directory from the fixture, created before it and
 * deleted after it. Compress writes into a buffer the caller has sized and returns the number of
 * bytes used, so the tests trim the buffer to that count before decoding.
 */
#include "utils/gzip/GZipUtils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

using utils::gzip::GZipUtils;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

class GZipUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs and neighbouring tests apart. The
        // name can be read here because the test is already current during SetUp.
        _dir = std::filesystem::temp_directory_path() /
               ("ballast_gzip_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        auto path = (_dir / name).string();
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::filesystem::path _dir;
};

TEST_F(GZipUtilsTest, RoundTripsThroughAFileWithTheGzipHeader) {
    // A fixed seed keeps the noise the same in each run. Random bytes hardly compress, which
    // covers input that does not shrink.
    std::mt19937 rng(1);
    std::vector<std::uint8_t> noise(200000);
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(rng());
    for (const auto& data : {Bytes(""), Bytes("hello hello hello hello"), noise}) {
        // The spare room is needed because noise can come out longer than it went in, and even
        // empty input produces a header and a trailer.
        std::vector<std::uint8_t> out(data.size() + 1024);
        auto written = GZipUtils::Compress(data, data.size(), out);
        // A gzip header takes at least 10 bytes and the trailer 8, so any valid result is longer
        // than 18, even for empty input.
        ASSERT_GT(written, 18);
        EXPECT_EQ(out[0], 0x1f);
        EXPECT_EQ(out[1], 0x8b);
        EXPECT_EQ(out[2], 8);  // deflate
        // Drops the unused tail, which would otherwise follow the stream in the file as zero
        // bytes.
        out.resize(static_cast<std::size_t>(written));
        EXPECT_EQ(GZipUtils::DecompressFile(Write("a.gz", out)), data);
    }
}

TEST_F(GZipUtilsTest, CompressesOnlyTheFirstCountBytes) {
    auto data = Bytes("abcdefgh");
    std::vector<std::uint8_t> out(128);
    auto written = GZipUtils::Compress(data, 3, out);
    out.resize(static_cast<std::size_t>(written));
    EXPECT_EQ(GZipUtils::Decompress(out), Bytes("abc"));
    // A count of 9 exceeds the 8 bytes available.
    EXPECT_THROW(GZipUtils::Compress(data, 9, out), std::invalid_argument);
}

TEST_F(GZipUtilsTest, TooSmallOutputIsAnError) {
    auto data = Bytes(std::string(1000, 'x') + "tail");
    std::vector<std::uint8_t> exact(256);
    // Measures the real size first, so the loop can test a buffer exactly one byte short and the
    // last check an exact fit.
    auto needed = GZipUtils::Compress(data, data.size(), exact);
    for (std::size_t size :
         {std::size_t{0}, std::size_t{10}, static_cast<std::size_t>(needed - 1)}) {
        std::vector<std::uint8_t> small(size);
        try {
            GZipUtils::Compress(data, data.size(), small);
            FAIL() << "fitted into " << size;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("does not fit"), std::string::npos) << e.what();
        }
    }
    std::vector<std::uint8_t> fits(static_cast<std::size_t>(needed));
    EXPECT_EQ(GZipUtils::Compress(data, data.size(), fits), needed);
}

TEST_F(GZipUtilsTest, ConcatenatedMembersDecodeAsOne) {
    std::vector<std::uint8_t> a(64), b(64);
    a.resize(static_cast<std::size_t>(GZipUtils::Compress(Bytes("one,"), 4, a)));
    b.resize(static_cast<std::size_t>(GZipUtils::Compress(Bytes("two"), 3, b)));
    // Gzip allows several members back to back, so the decoder has to carry on after the first
    // trailer.
    a.insert(a.end(), b.begin(), b.end());
    EXPECT_EQ(GZipUtils::Decompress(a), Bytes("one,two"));
}

TEST_F(GZipUtilsTest, BadFilesAreNamedInTheError) {
    std::vector<std::uint8_t> gz(256);
    auto data = Bytes(std::string(500, 'q'));
    gz.resize(static_cast<std::size_t>(GZipUtils::Compress(data, data.size(), gz)));
    std::vector<std::uint8_t> truncated(gz.begin(), gz.begin() + static_cast<long>(gz.size() / 2));
    std::vector<std::uint8_t> corrupt = gz;
    // Changes bytes beyond the signature, so the file still looks like gzip and the error has to
    // come from decoding its contents.
    corrupt[12] ^= 0xFF;
    corrupt[13] ^= 0xFF;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    for (const Case& c : {Case{"empty.gz", {}}, Case{"plain.gz", Bytes("not gzip at all")},
                          Case{"truncated.gz", truncated}, Case{"corrupt.gz", corrupt}}) {
        auto path = Write(c.name, c.bytes);
        try {
            GZipUtils::DecompressFile(path);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.name << " decoded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(GZipUtils::DecompressFile((_dir / "missing.gz").string()), std::runtime_error);
}

}  // namespace
