#pragma once
// What the smoke tests share around a run of the executable: files in the test's scratch folder
// and reading a run's log back.
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/ScratchDir.h"
#include "tests/support/VirtualDisplayShot.h"

namespace tests::smoke {

using tests::support::Shell;

/// A path in this test's own scratch folder.
inline std::string Tmp(const std::string& name) {
    return tests::support::TestScratchPath() + "/" + name;
}

/// The whole file, or "" when it cannot be read.
inline std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace tests::smoke
