// Ballast's entry point: parse the flags, find the assets, run.
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::AppOptions options;
    try {
        // A flag the parser rejects arrives here as an exception and ends the process with status
        // 2, before any assets are looked for.
        options = app::ParseOptions(args);
    } catch (const std::exception& e) {
        engine::core::Log::Error(e.what());
        return 2;
    }
    // Help is tested before validation, so it wins when both are given.
    if (options.Help) {
        std::cout << app::Usage();
        return 0;
    }
    if (!options.Validate.empty())
        return app::RunValidate(options.Validate, app::FindAssetsDir(argc > 0 ? argv[0] : ""),
                                std::cout);
    return app::RunApp(options, app::FindAssetsDir(argc > 0 ? argv[0] : ""));
}
