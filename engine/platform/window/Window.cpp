#include "engine/platform/window/Window.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/platform/sdl/SdlLibrary.h"

using engine::core::ErrorPrefix;
using engine::platform::sdl::Sdl;

namespace engine::platform::window {

namespace {

Key MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_w:
            return Key::W;
        case SDLK_a:
            return Key::A;
        case SDLK_s:
            return Key::S;
        case SDLK_d:
            return Key::D;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        default:
            return Key::Other;
    }
}

PadButton MapPadButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DPadRight;
        default:
            return PadButton::Other;
    }
}

MouseButton MapMouseButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return MouseButton::Left;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::Middle;
        case SDL_BUTTON_RIGHT:
            return MouseButton::Right;
        default:
            return MouseButton::Other;
    }
}

}  // namespace

struct Window::Native {
    SDL_Window* Handle = nullptr;
    SDL_GLContext Context = nullptr;
    std::vector<SDL_GameController*> Pads;
    bool VideoStarted = false;

    ~Native() {
        for (SDL_GameController* p : Pads)
            Sdl().GameControllerClose(p);
        if (Context)
            Sdl().GlDeleteContext(Context);
        if (Handle)
            Sdl().DestroyWindow(Handle);
        if (VideoStarted)
            Sdl().Quit();  // the window is the program's only SDL user; this also frees SDL's D-Bus
                           // link
    }

    // Mouse and window coordinates are logical; scale them to drawable pixels.
    core::Vector2 ToPixels(float x, float y) const {
        int lw = 0, lh = 0, pw = 0, ph = 0;
        Sdl().GetWindowSize(Handle, &lw, &lh);
        Sdl().GlGetDrawableSize(Handle, &pw, &ph);
        float sx = lw > 0 ? float(pw) / float(lw) : 1.0f;
        float sy = lh > 0 ? float(ph) / float(lh) : 1.0f;
        return {x * sx, float(ph) - y * sy};
    }
    core::Vector2 FingerToPixels(float nx, float ny) const {
        int pw = 0, ph = 0;
        Sdl().GlGetDrawableSize(Handle, &pw, &ph);
        return {nx * float(pw), float(ph) - ny * float(ph)};
    }
};

Window::Window(const WindowDesc& desc) : _native(std::make_unique<Native>()) {
    if (desc.Width <= 0 || desc.Height <= 0)
        throw std::runtime_error(ErrorPrefix<Window>() + "size must be positive, got " +
                                 std::to_string(desc.Width) + "x" + std::to_string(desc.Height));
    if (!Sdl().Usable() ||
        Sdl().InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(ErrorPrefix<Window>() + "SDL video failed: " + Sdl().LastError());
    _native->VideoStarted = true;
    // A touch must not also arrive as a mouse click, and the other way round.
    Sdl().SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    Sdl().SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    Sdl().GlSetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    Sdl().GlSetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    Sdl().GlSetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    Sdl().GlSetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Sdl().GlSetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Sdl().GlSetAttribute(SDL_GL_RED_SIZE, 8);
    Sdl().GlSetAttribute(SDL_GL_GREEN_SIZE, 8);
    Sdl().GlSetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.Resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    flags |= desc.Hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    _native->Handle = Sdl().CreateWindow(desc.Title.c_str(), SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, desc.Width, desc.Height, flags);
    if (!_native->Handle)
        throw std::runtime_error(ErrorPrefix<Window>() +
                                 "can't create the window: " + Sdl().GetError());
    _native->Context = Sdl().GlCreateContext(_native->Handle);
    if (!_native->Context)
        throw std::runtime_error(ErrorPrefix<Window>() +
                                 "can't create an OpenGL 3.3 core context: " + Sdl().GetError());
    int major = 0, minor = 0, profile = 0;
    Sdl().GlGetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    Sdl().GlGetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    Sdl().GlGetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    if (major * 10 + minor < 33 || profile != SDL_GL_CONTEXT_PROFILE_CORE)
        throw std::runtime_error(ErrorPrefix<Window>() + "got OpenGL " + std::to_string(major) +
                                 "." + std::to_string(minor) +
                                 " without the core profile; need 3.3 core");
    _glVersion = std::to_string(major) + "." + std::to_string(minor);
    Sdl().GlSetSwapInterval(desc.VSync ? 1 : 0);

    for (int i = 0; i < Sdl().NumJoysticks(); ++i)
        if (Sdl().IsGameController(i))
            if (SDL_GameController* p = Sdl().GameControllerOpen(i))
                _native->Pads.push_back(p);
}

Window::~Window() = default;

void Window::PollEvents(std::vector<PlatformEvent>& out) {
    SDL_Event e;
    while (Sdl().PollEvent(&e)) {
        PlatformEvent pe;
        switch (e.type) {
            case SDL_QUIT:
                pe.Kind = PlatformEventKind::Quit;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                pe.Kind = PlatformEventKind::WillEnterBackground;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                pe.Kind = PlatformEventKind::DidEnterForeground;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    pe.Kind = PlatformEventKind::WillEnterBackground;
                    break;
                }
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    pe.Kind = PlatformEventKind::DidEnterForeground;
                    break;
                }
                if (e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED)
                    continue;
                pe.Kind = PlatformEventKind::Resized;
                pe.Size = {float(PixelWidth()), float(PixelHeight())};
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID)
                    continue;
                pe.Kind = e.type == SDL_MOUSEBUTTONDOWN ? PlatformEventKind::MouseDown
                                                        : PlatformEventKind::MouseUp;
                pe.Button = MapMouseButton(e.button.button);
                pe.Position = _native->ToPixels(float(e.button.x), float(e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID)
                    continue;
                pe.Kind = PlatformEventKind::MouseMove;
                pe.Position = _native->ToPixels(float(e.motion.x), float(e.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                pe.Kind = e.type == SDL_FINGERDOWN ? PlatformEventKind::FingerDown
                          : e.type == SDL_FINGERUP ? PlatformEventKind::FingerUp
                                                   : PlatformEventKind::FingerMove;
                pe.FingerId = static_cast<std::int64_t>(e.tfinger.fingerId);
                pe.Position = _native->FingerToPixels(e.tfinger.x, e.tfinger.y);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                pe.Kind =
                    e.type == SDL_KEYDOWN ? PlatformEventKind::KeyDown : PlatformEventKind::KeyUp;
                pe.KeyCode = MapKey(e.key.keysym.sym);
                pe.Repeat = e.key.repeat != 0;
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* p = Sdl().GameControllerOpen(e.cdevice.which)) {
                    // SDL reports pads already open at start a second time; one handle each.
                    SDL_Joystick* j = Sdl().GameControllerGetJoystick(p);
                    bool known = std::any_of(_native->Pads.begin(), _native->Pads.end(),
                                             [&](SDL_GameController* held) {
                                                 return Sdl().GameControllerGetJoystick(held) == j;
                                             });
                    if (known)
                        Sdl().GameControllerClose(p);
                    else
                        _native->Pads.push_back(p);
                }
                pe.Kind = PlatformEventKind::PadAdded;
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // Here `which` is the instance id; every handle we hold on the pad is let go.
                for (auto it = _native->Pads.begin(); it != _native->Pads.end();) {
                    SDL_Joystick* j = Sdl().GameControllerGetJoystick(*it);
                    if (j && Sdl().JoystickInstanceId(j) == e.cdevice.which) {
                        Sdl().GameControllerClose(*it);
                        it = _native->Pads.erase(it);
                    } else {
                        ++it;
                    }
                }
                pe.Kind = PlatformEventKind::PadRemoved;
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                pe.Kind = e.type == SDL_CONTROLLERBUTTONDOWN ? PlatformEventKind::PadButtonDown
                                                             : PlatformEventKind::PadButtonUp;
                pe.Pad = MapPadButton(e.cbutton.button);
                break;
            case SDL_CONTROLLERAXISMOTION:
                pe.Kind = PlatformEventKind::PadAxis;
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                    pe.Axis = PadAxis::LeftX;
                    pe.AxisValue = float(e.caxis.value) / 32767.0f;
                } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                    pe.Axis = PadAxis::LeftY;
                    pe.AxisValue = -float(e.caxis.value) / 32767.0f;  // SDL's y points down
                } else {
                    continue;
                }
                // SDL's axis runs -32768..32767, so one end overshoots by a hair.
                pe.AxisValue = std::clamp(pe.AxisValue, -1.0f, 1.0f);
                break;
            default:
                continue;
        }
        out.push_back(pe);
    }
}

void Window::SwapBuffers() {
    Sdl().GlSwapWindow(_native->Handle);
}

int Window::PixelWidth() const {
    int w = 0, h = 0;
    Sdl().GlGetDrawableSize(_native->Handle, &w, &h);
    return w;
}

int Window::PixelHeight() const {
    int w = 0, h = 0;
    Sdl().GlGetDrawableSize(_native->Handle, &w, &h);
    return h;
}

}  // namespace engine::platform::window
