#pragma once
// Window: one SDL2 window with an OpenGL 3.3 core-profile context.
//
// Created from a WindowDesc; creation fails with std::runtime_error ("[Window] ...") when SDL
// video or a 3.3 core context cannot be had, so a half-open window never exists. Headless
// runs never construct one. Main-thread only; destroying it deletes the context, closes game
// pads and quits SDL's video subsystem.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/window/PlatformEvent.h"

namespace engine::platform::window {

struct WindowDesc {
    std::string Title = "Ballast";
    int Width = 540;  // logical size; phone-shaped portrait by default
    int Height = 960;
    bool Resizable = true;
    bool VSync = true;
    bool Hidden = false;  // for tools that only render off-screen
};

class Window {
public:
    explicit Window(const WindowDesc& desc);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Appends every pending event, converted; SDL's synthetic mouse events made from touches
    /// are dropped (the finger events already describe them).
    void PollEvents(std::vector<PlatformEvent>& out);
    void SwapBuffers();

    /// Size of the GL drawable in pixels (may differ from the logical size on dense screens).
    int PixelWidth() const;
    int PixelHeight() const;
    /// "major.minor" of the created context, as SDL reports it.
    const std::string& GlVersion() const { return _glVersion; }

private:
    struct Native;
    std::unique_ptr<Native> _native;  // SDL's window, context and pads
    std::string _glVersion;
};

}  // namespace engine::platform::window
