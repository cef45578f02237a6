#pragma once
// SdlLibrary: the SDL2 functions the engine uses, looked up in libSDL2 the first time one is
// wanted instead of bound when the program starts. A run that opens no window, no audio device
// and no address never loads SDL. Callers include SDL's headers for its types and constants and
// call SDL only through this table.
//
// Main-thread use; the table is filled once (thread-safely) and never changes afterwards. SDL
// stays loaded for the rest of the run: windows, devices and SDL's own threads live in it.
#include <SDL.h>

#include <string>

namespace engine::platform::sdl {

struct SdlLibrary {
    // Subsystems, hints, errors.
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_Quit) Quit = nullptr;
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_SetError) SetError = nullptr;
    // The window and its GL context.
    decltype(&SDL_CreateWindow) CreateWindow = nullptr;
    decltype(&SDL_DestroyWindow) DestroyWindow = nullptr;
    decltype(&SDL_GetWindowSize) GetWindowSize = nullptr;
    decltype(&SDL_GL_SetAttribute) GlSetAttribute = nullptr;
    decltype(&SDL_GL_GetAttribute) GlGetAttribute = nullptr;
    decltype(&SDL_GL_CreateContext) GlCreateContext = nullptr;
    decltype(&SDL_GL_DeleteContext) GlDeleteContext = nullptr;
    decltype(&SDL_GL_SetSwapInterval) GlSetSwapInterval = nullptr;
    decltype(&SDL_GL_SwapWindow) GlSwapWindow = nullptr;
    decltype(&SDL_GL_GetDrawableSize) GlGetDrawableSize = nullptr;
    // Events and game pads.
    decltype(&SDL_PollEvent) PollEvent = nullptr;
    decltype(&SDL_NumJoysticks) NumJoysticks = nullptr;
    decltype(&SDL_IsGameController) IsGameController = nullptr;
    decltype(&SDL_GameControllerOpen) GameControllerOpen = nullptr;
    decltype(&SDL_GameControllerClose) GameControllerClose = nullptr;
    decltype(&SDL_GameControllerGetJoystick) GameControllerGetJoystick = nullptr;
    decltype(&SDL_JoystickInstanceID) JoystickInstanceId = nullptr;
    // Files and the desktop.
    decltype(&SDL_RWFromFile) RwFromFile = nullptr;
    decltype(&SDL_OpenURL) OpenUrl = nullptr;

    /// Why SDL, or one of the functions above, could not be had; empty when all of them are
    /// there. A table with an error is not used at all: callers report this text instead.
    std::string Error;

    bool Usable() const { return Error.empty(); }

    /// SDL's last error text; the reason SDL is missing when it is.
    std::string LastError() const;

    /// The table, opened on the first call.
    static const SdlLibrary& Get();

    /// Opens `soname` and fills a table from it (Get uses libSDL2's); for tests of a missing
    /// or incomplete library.
    static SdlLibrary Open(const char* soname);
};

/// SdlLibrary::Get(), short for the call sites.
inline const SdlLibrary& Sdl() {
    return SdlLibrary::Get();
}

}  // namespace engine::platform::sdl
