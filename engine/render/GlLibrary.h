#pragma once
// GlLibrary: OpenGL and GLEW reached through libraries opened when the first GL renderer is
// made, instead of linked into the executable: a headless run then never loads GL, GLX, GLEW
// or the X11 libraries they bring. GlRenderer includes this header in place of <GL/glew.h>
// and calls GL as usual.
// - GLEW's own hooks (GLEW_GET_FUN, GLEW_GET_VAR) read its function pointers and version flags
//   out of libGLEW, where glewInit fills them; each call site looks its variable up once.
// - The OpenGL 1.1 entry points GLEW leaves to libGL come from one table (GlCore), as do
//   glewInit, glewGetErrorString and glewExperimental (GlewCore). A 1.1 function missing from
//   the table fails to link: add it to GlCore, GlLibrary.cpp and the macros at the end.
// Main-thread use; the tables are filled once and kept for the rest of the run.
#include <string>

namespace engine::render::gl {
/// The address of GLEW's variable `name` (a function pointer or a flag); throws
/// std::runtime_error ("[GlRenderer] ...") when GLEW or the variable is not there.
void* GlewSymbol(const char* name);
}  // namespace engine::render::gl

#define BALLAST_GLEW_SLOT(x)                                                 \
    ([]() -> decltype(x)* {                                                  \
        static decltype(x)* const slot =                                     \
            static_cast<decltype(x)*>(::engine::render::gl::GlewSymbol(#x)); \
        return slot;                                                         \
    }())
#define GLEW_GET_FUN(x) (*BALLAST_GLEW_SLOT(x))
#define GLEW_GET_VAR(x) (*static_cast<const GLboolean*>(BALLAST_GLEW_SLOT(x)))

#include <GL/glew.h>

namespace engine::render::gl {

struct GlCore {
    decltype(&::glBindTexture) BindTexture = nullptr;
    decltype(&::glBlendFunc) BlendFunc = nullptr;
    decltype(&::glClear) Clear = nullptr;
    decltype(&::glClearColor) ClearColor = nullptr;
    decltype(&::glClearDepth) ClearDepth = nullptr;
    decltype(&::glColorMask) ColorMask = nullptr;
    decltype(&::glCullFace) CullFace = nullptr;
    decltype(&::glDeleteTextures) DeleteTextures = nullptr;
    decltype(&::glDepthFunc) DepthFunc = nullptr;
    decltype(&::glDepthMask) DepthMask = nullptr;
    decltype(&::glDisable) Disable = nullptr;
    decltype(&::glDrawArrays) DrawArrays = nullptr;
    decltype(&::glDrawBuffer) DrawBuffer = nullptr;
    decltype(&::glDrawElements) DrawElements = nullptr;
    decltype(&::glEnable) Enable = nullptr;
    decltype(&::glFinish) Finish = nullptr;
    decltype(&::glFlush) Flush = nullptr;
    decltype(&::glFrontFace) FrontFace = nullptr;
    decltype(&::glGenTextures) GenTextures = nullptr;
    decltype(&::glGetError) GetError = nullptr;
    decltype(&::glGetFloatv) GetFloatv = nullptr;
    decltype(&::glGetIntegerv) GetIntegerv = nullptr;
    decltype(&::glGetString) GetString = nullptr;
    decltype(&::glHint) Hint = nullptr;
    decltype(&::glIsEnabled) IsEnabled = nullptr;
    decltype(&::glLineWidth) LineWidth = nullptr;
    decltype(&::glPixelStorei) PixelStorei = nullptr;
    decltype(&::glPolygonMode) PolygonMode = nullptr;
    decltype(&::glPolygonOffset) PolygonOffset = nullptr;
    decltype(&::glReadBuffer) ReadBuffer = nullptr;
    decltype(&::glReadPixels) ReadPixels = nullptr;
    decltype(&::glScissor) Scissor = nullptr;
    decltype(&::glStencilFunc) StencilFunc = nullptr;
    decltype(&::glStencilMask) StencilMask = nullptr;
    decltype(&::glStencilOp) StencilOp = nullptr;
    decltype(&::glTexImage2D) TexImage2D = nullptr;
    decltype(&::glTexParameterf) TexParameterf = nullptr;
    decltype(&::glTexParameteri) TexParameteri = nullptr;
    decltype(&::glTexSubImage2D) TexSubImage2D = nullptr;
    decltype(&::glViewport) Viewport = nullptr;
};

struct GlewCore {
    decltype(&::glewInit) Init = nullptr;
    decltype(&::glewGetErrorString) GetErrorString = nullptr;
    GLboolean* Experimental = nullptr;
};

/// The tables, filled on the first call; they throw std::runtime_error ("[GlRenderer] ...")
/// naming the library or function that is missing.
const GlCore& Core();
const GlewCore& Glew();

}  // namespace engine::render::gl

#define glBindTexture (::engine::render::gl::Core().BindTexture)
#define glBlendFunc (::engine::render::gl::Core().BlendFunc)
#define glClear (::engine::render::gl::Core().Clear)
#define glClearColor (::engine::render::gl::Core().ClearColor)
#define glClearDepth (::engine::render::gl::Core().ClearDepth)
#define glColorMask (::engine::render::gl::Core().ColorMask)
#define glCullFace (::engine::render::gl::Core().CullFace)
#define glDeleteTextures (::engine::render::gl::Core().DeleteTextures)
#define glDepthFunc (::engine::render::gl::Core().DepthFunc)
#define glDepthMask (::engine::render::gl::Core().DepthMask)
#define glDisable (::engine::render::gl::Core().Disable)
#define glDrawArrays (::engine::render::gl::Core().DrawArrays)
#define glDrawBuffer (::engine::render::gl::Core().DrawBuffer)
#define glDrawElements (::engine::render::gl::Core().DrawElements)
#define glEnable (::engine::render::gl::Core().Enable)
#define glFinish (::engine::render::gl::Core().Finish)
#define glFlush (::engine::render::gl::Core().Flush)
#define glFrontFace (::engine::render::gl::Core().FrontFace)
#define glGenTextures (::engine::render::gl::Core().GenTextures)
#define glGetError (::engine::render::gl::Core().GetError)
#define glGetFloatv (::engine::render::gl::Core().GetFloatv)
#define glGetIntegerv (::engine::render::gl::Core().GetIntegerv)
#define glGetString (::engine::render::gl::Core().GetString)
#define glHint (::engine::render::gl::Core().Hint)
#define glIsEnabled (::engine::render::gl::Core().IsEnabled)
#define glLineWidth (::engine::render::gl::Core().LineWidth)
#define glPixelStorei (::engine::render::gl::Core().PixelStorei)
#define glPolygonMode (::engine::render::gl::Core().PolygonMode)
#define glPolygonOffset (::engine::render::gl::Core().PolygonOffset)
#define glReadBuffer (::engine::render::gl::Core().ReadBuffer)
#define glReadPixels (::engine::render::gl::Core().ReadPixels)
#define glScissor (::engine::render::gl::Core().Scissor)
#define glStencilFunc (::engine::render::gl::Core().StencilFunc)
#define glStencilMask (::engine::render::gl::Core().StencilMask)
#define glStencilOp (::engine::render::gl::Core().StencilOp)
#define glTexImage2D (::engine::render::gl::Core().TexImage2D)
#define glTexParameterf (::engine::render::gl::Core().TexParameterf)
#define glTexParameteri (::engine::render::gl::Core().TexParameteri)
#define glTexSubImage2D (::engine::render::gl::Core().TexSubImage2D)
#define glViewport (::engine::render::gl::Core().Viewport)
#define glewInit (::engine::render::gl::Glew().Init)
#define glewGetErrorString (::engine::render::gl::Glew().GetErrorString)
#define glewExperimental (*::engine::render::gl::Glew().Experimental)
