/*
 * Turns the command line into an AppOptions and words the usage text and the errors. ParseOptions
 * walks the arguments once from left to right, checks each value as it is read, and leaves rules
 * that join two flags until the loop is over, so flag order does not matter to them. Bad input
 * leaves through Fail as an exception, so a caller gets either a complete set of options or none.
 * No file named by a flag is opened here.
 */
#include "app/AppOptions.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/ErrorText.h"

namespace app {

// RunApp's log lines start with this too, so parse errors and run errors look alike.
std::string ProgramPrefix() {
    return engine::core::ErrorPrefix("ballast");
}

namespace {

// Being noreturn, it lets callers go on after a failed check without a dummy return value.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(ProgramPrefix() + what + " (see --help)");
}

// The whole text must be consumed: "12x" stops after 2 of 3 characters and is refused. A number
// too large for long makes stol throw, and is refused the same way.
long WholeNumber(const std::string& flag, const std::string& text, long min) {
    std::size_t used = 0;
    long v = 0;
    try {
        v = std::stol(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // The empty test is needed on its own, since for empty text used and size are both 0 and would
    // match.
    if (used != text.size() || text.empty() || v < min)
        Fail(flag + " needs a whole number >= " + std::to_string(min) + ", got '" + text + "'");
    return v;
}

}  // namespace

// Defaults are written out by hand here; the 60 headless frames, for one, are set in RunApp, so
// change both together.
std::string Usage() {
    return "usage: ballast [flags]\n"
           "  --headless           no window, GL or audio device; a fixed-step clock\n"
           "  --frames N           stop after N frames (headless default 60)\n"
           "  --fixed-dt S         seconds per frame of a fixed clock (headless default 1/60;\n"
           "                       given with a window, it replaces the real clock)\n"
           "  --scene NAME         start in assets/scenes/NAME.json (default: SplashScene, the\n"
           "                       game)\n"
           "  --data-dir DIR       the player's data folder: preferences, saves, progress\n"
           "                       (default: $BALLAST_DATA_DIR, else $XDG_DATA_HOME/ballast)\n"
           "  --size WxH           window / screen size in pixels (default 540x960)\n"
           "  --screenshot FILE[@FRAME]  write a PNG of frame FRAME (0-based; default the last,\n"
           "                       or the frame the window is closed on)\n"
           "  --input FILE         scripted input: lines 'FRAME down|drag|up X Y' (a finger,\n"
           "                       viewport units) and 'FRAME keydown|keyup|key NAME' (NAME:\n"
           "                       Return Escape Space Up Down Left Right W A S D)\n"
           "  --trace FILE         write one JSON line per frame\n"
           "  --autopilot[=walk]   a bot plays from what the screen shows, through touches;\n"
           "                       prints each level's figures; walk: never lets go (the\n"
           "                       check that a level needs the ball); a headless run ends\n"
           "                       when a --scene level is won (no 60-frame default)\n"
           "  --profile            print per-stage costs of the frame over the run at exit\n"
           "  --validate FILE...   load the asset files, report every problem, exit 1 if any\n"
           "  --help               this text\n";
}

AppOptions ParseOptions(const std::vector<std::string>& args) {
    AppOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i onto it, so the loop's own step then passes over it.
        // The reference a still names the flag, which keeps error messages right.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                Fail(a + " needs a value");
            return args[++i];
        };
        if (a == "--validate") {
            // Every argument after it is a file to check.
            o.Validate.assign(args.begin() + static_cast<long>(i) + 1, args.end());
            if (o.Validate.empty())
                Fail("--validate needs at least one file");
            break;
        } else if (a == "--headless") {
            o.Headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad flag later in the line still throws.
            o.Help = true;
        } else if (a == "--frames") {
            o.Frames = WholeNumber(a, value(), 1);
        } else if (a == "--fixed-dt") {
            const std::string& t = value();
            std::size_t used = 0;
            float v = 0;
            try {
                v = std::stof(t, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // stof accepts "nan" and "inf"; NaN would pass both range comparisons, hence the
            // isfinite test.
            if (used != t.size() || !std::isfinite(v) || v <= 0.0f || v > 1.0f)
                Fail("--fixed-dt needs seconds in (0, 1], got '" + t + "'");
            o.FixedDt = v;
            // Lets RunApp tell an asked-for step from the default, and so use the fixed clock in a
            // window run too.
            o.FixedDtGiven = true;
        } else if (a == "--scene") {
            o.Scene = value();
            if (o.Scene.empty() || o.Scene.find_first_of("/\\") != std::string::npos ||
                o.Scene.find("..") != std::string::npos)
                Fail("--scene takes a scene name, not a path: '" + o.Scene + "'");
        } else if (a == "--data-dir") {
            o.DataDir = value();
        } else if (a == "--size") {
            const std::string& t = value();
            // For "540x960" x is 3, giving "540" and "960"; a second x ends up in the height and
            // fails there.
            auto x = t.find('x');
            if (x == std::string::npos)
                Fail("--size needs WxH, got '" + t + "'");
            o.Width = int(WholeNumber("--size", t.substr(0, x), 16));
            o.Height = int(WholeNumber("--size", t.substr(x + 1), 16));
            if (o.Width > 8192 || o.Height > 8192)
                Fail("--size is limited to 8192x8192, got '" + t + "'");
        } else if (a == "--screenshot") {
            std::string t = value();
            // Splits at the last @, so "shot.png@30" gives frame 30 and "shot.png". A file name
            // that itself contains @ therefore needs a frame after it.
            auto at = t.rfind('@');
            if (at != std::string::npos) {
                o.ScreenshotFrame = WholeNumber("--screenshot", t.substr(at + 1), 0);
                t = t.substr(0, at);
            }
            if (t.empty())
                Fail("--screenshot needs a file name");
            o.Screenshot = t;
        } else if (a == "--input") {
            o.InputFile = value();
        } else if (a == "--autopilot") {
            // The bare flag never takes the next argument; a mode must be joined with =.
            o.Autopilot = "full";
        } else if (a.rfind("--autopilot=", 0) == 0) {
            o.Autopilot = a.substr(std::string("--autopilot=").size());
            if (o.Autopilot != "walk" && o.Autopilot != "full")
                Fail("--autopilot takes =walk or =full, got '" + a + "'");
        } else if (a == "--trace") {
            o.TraceFile = value();
        } else if (a == "--profile") {
            o.Profile = true;
        } else {
            Fail("unknown flag '" + a + "'");
        }
    }
    if (o.Headless && !o.Screenshot.empty())
        Fail(
            "--screenshot needs a window; drop --headless (use xvfb-run on a machine without a "
            "display)");
    // Frames count from 0: with --frames 10 the last is 9, so 10 is refused.
    if (o.Frames > 0 && o.ScreenshotFrame >= o.Frames)
        Fail("--screenshot frame " + std::to_string(o.ScreenshotFrame) +
             " is past the last frame " + std::to_string(o.Frames - 1));
    return o;
}

}  // namespace app
