#include "engine/platform/sdl/SdlLibrary.h"

#include "engine/core/SharedLibrary.h"

namespace engine::platform::sdl {

std::string SdlLibrary::LastError() const {
    if (!Usable())
        return Error;
    const char* why = GetError();
    return why ? why : "";
}

const SdlLibrary& SdlLibrary::Get() {
    static const SdlLibrary library = Open("libSDL2-2.0.so.0");
    return library;
}

SdlLibrary SdlLibrary::Open(const char* soname) {
    SdlLibrary s;
    // Never closed: SDL's windows, devices and threads outlive any one user of the table.
    engine::core::SharedLibrary library(soname);
    library.Find(s.InitSubSystem, "SDL_InitSubSystem");
    library.Find(s.QuitSubSystem, "SDL_QuitSubSystem");
    library.Find(s.Quit, "SDL_Quit");
    library.Find(s.SetHint, "SDL_SetHint");
    library.Find(s.GetError, "SDL_GetError");
    library.Find(s.SetError, "SDL_SetError");
    library.Find(s.CreateWindow, "SDL_CreateWindow");
    library.Find(s.DestroyWindow, "SDL_DestroyWindow");
    library.Find(s.GetWindowSize, "SDL_GetWindowSize");
    library.Find(s.GlSetAttribute, "SDL_GL_SetAttribute");
    library.Find(s.GlGetAttribute, "SDL_GL_GetAttribute");
    library.Find(s.GlCreateContext, "SDL_GL_CreateContext");
    library.Find(s.GlDeleteContext, "SDL_GL_DeleteContext");
    library.Find(s.GlSetSwapInterval, "SDL_GL_SetSwapInterval");
    library.Find(s.GlSwapWindow, "SDL_GL_SwapWindow");
    library.Find(s.GlGetDrawableSize, "SDL_GL_GetDrawableSize");
    library.Find(s.PollEvent, "SDL_PollEvent");
    library.Find(s.NumJoysticks, "SDL_NumJoysticks");
    library.Find(s.IsGameController, "SDL_IsGameController");
    library.Find(s.GameControllerOpen, "SDL_GameControllerOpen");
    library.Find(s.GameControllerClose, "SDL_GameControllerClose");
    library.Find(s.GameControllerGetJoystick, "SDL_GameControllerGetJoystick");
    library.Find(s.JoystickInstanceId, "SDL_JoystickInstanceID");
    library.Find(s.RwFromFile, "SDL_RWFromFile");
    library.Find(s.OpenUrl, "SDL_OpenURL");
    s.Error = library.Error();
    return s;
}

}  // namespace engine::platform::sdl
