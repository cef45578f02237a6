#pragma once
// What the screenshot tests share: running a preview program in a virtual X display and
// counting the pixels of its picture that pass a colour test.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/render/Image.h"

namespace tests::support {

/// The shell's exit code of `command`, -1 when it did not exit normally.
inline int Shell(const std::string& command) {
    const int rc = std::system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

inline bool HaveVirtualDisplay() {
    return Shell("command -v Xvfb >/dev/null 2>&1") == 0;
}

/// Runs `program OUT.png` on a virtual display (2 minutes at most) with its output in a log beside
/// the picture, both named after `name` and this process, and returns the command and its exit
/// code. The GL driver and D-Bus keep a few allocations until exit, so leak reports are off.
struct Shot {
    std::string Command;
    std::string Png;
    int ExitCode = -1;
};
inline Shot RunUnderVirtualDisplay(const std::string& program, const std::string& name) {
    Shot shot;
    const std::string base = ::testing::TempDir() + "/" + name + "_" + std::to_string(::getpid());
    shot.Png = base + ".png";
    shot.Command = "ASAN_OPTIONS=detect_leaks=0 timeout 120 " BALLAST_VIRTUAL_DISPLAY " " +
                   program + " " + shot.Png + " > " + base + ".log 2>&1";
    shot.ExitCode = Shell(shot.Command);
    return shot;
}

/// Pixels of the box (bottom-left origin, end exclusive) for which `test` holds.
template <class F>
int CountPixels(const engine::render::Image& img, int x0, int y0, int x1, int y1, F test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += test(img.At(x, y)) ? 1 : 0;
    return n;
}

}  // namespace tests::support
