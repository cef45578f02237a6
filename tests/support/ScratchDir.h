#pragma once
// A folder that belongs to one test in one process: created empty under the test temp folder,
// named after the running test (so a leftover one says whose it was) and removed with
// everything in it when the object goes. Tests run in parallel by ctest, or repeated, never
// share one, whatever the names of their cases.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tests::support {

class ScratchDir {
public:
    /// `tag` tells folders of one test apart (e.g. a level name); it may be empty.
    explicit ScratchDir(const std::string& tag = "") {
        std::string name = "ballast_";
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            name += std::string(info->test_suite_name()) + "." + info->name();
        if (!tag.empty())
            name += "_" + tag;
        for (char& c : name)
            if (c == '/' || c == ' ')
                c = '_';
        std::string base = ::testing::TempDir();
        if (!base.empty() && base.back() != '/')
            base += '/';
        std::string pattern = base + name + "_XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("could not make a scratch folder from " + pattern);
        _path = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return _path; }
    /// `name` inside the folder.
    std::string File(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

/// The running test's own scratch folder, made on the first call within the test and removed
/// when the process ends: for helpers that need one folder per test without holding an object.
inline const std::string& TestScratchPath() {
    static std::map<std::string, std::unique_ptr<ScratchDir>> folders;
    std::string key;
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        key = std::string(info->test_suite_name()) + "." + info->name();
    auto& folder = folders[key];
    if (!folder)
        folder = std::make_unique<ScratchDir>();
    return folder->Path();
}

}  // namespace tests::support
