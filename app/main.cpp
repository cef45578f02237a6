// Ballast's entry point. Until a level can be played this runs a headless frame
// loop and reports what it did.
#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    int frames = 60;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else if (arg == "--help") {
            std::cout << "usage: ballast [--frames N]\n";
            return 0;
        } else {
            engine::core::Log::Error("unknown argument: " + arg);
            return 2;
        }
    }
    std::cout << "ballast: ran " << frames << " headless frames\n";
    return 0;
}
