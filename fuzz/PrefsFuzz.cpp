// The preference store's file, read at start as the store reads it, then every entry asked
// for in each of its kinds and written back.
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/platform/prefs/PrefsStore.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::QuietLogs();
    // Inside the process's own copy of the assets folder, which goes at exit.
    static const std::string folder = fuzzing::TempAssets::Get().Root();
    const std::string file = folder + "/prefs.json";
    std::remove((file + ".damaged").c_str());
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::platform::prefs::PrefsStore store(file);
    for (const char* key : {"musicon", "soundfxon", "GeoLoc", "Game.FirstStartTime", ""}) {
        (void)store.GetInt(key);
        (void)store.GetFloat(key);
        (void)store.GetString(key);
        (void)store.KindOf(key);
    }
    store.SetInt("musicon", 1);
    (void)store.Save();
    return 0;
}
