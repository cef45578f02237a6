#pragma once
// The ballast executable's command line.
#include <string>
#include <vector>

namespace app {

struct AppOptions {
    /// The game's first scene, where a run starts unless --scene names another.
    static constexpr const char* START_SCENE = "SplashScene";

    bool Headless = false;
    long Frames = -1;              // stop after this many frames; -1 = until closed (60 headless)
    float FixedDt = 1.0f / 60.0f;  // frame time of the headless clock, seconds
    bool FixedDtGiven = false;     // --fixed-dt was given: the window also steps a fixed clock
    std::string Scene = START_SCENE;  // the scene file the run starts in
    std::string DataDir;  // the player's data folder; empty = DataDirectory::Resolve rules
    int Width = 540;      // window or headless screen size, pixels
    int Height = 960;
    std::string Screenshot;  // PNG written at ScreenshotFrame (default: the last frame)
    long ScreenshotFrame = -1;
    std::string InputFile;  // scripted pointer input
    std::string TraceFile;  // one JSON line per frame
    /// --autopilot: "full" plays as a player would, "walk" (--autopilot=walk) never lets go;
    /// empty: no bot.
    std::string Autopilot;
    bool Profile = false;  // print what each stage of the frame cost over the run
    bool Help = false;
    std::vector<std::string> Validate;  // --validate FILE...: check these asset files and exit
};

/// "[ballast] ": the opening of the program's own messages, where no class of its own speaks
/// (the command line, the start and the end of a run).
std::string ProgramPrefix();

/// Parses argv; throws std::runtime_error "[ballast] ..." naming the bad flag or value.
AppOptions ParseOptions(const std::vector<std::string>& args);
/// The --help text.
std::string Usage();

}  // namespace app
