/*
 * Looks up OpenGL and GLEW entry points by name at run time. The first call to Core or Glew fills
 * both tables together, and later calls return the same ones. GlewSymbol bypasses the tables and
 * resolves a single name, but through the same GLEW library object. Failures on either path end in
 * Missing as a std::runtime_error.
 */
#include "engine/render/GlLibrary.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/core/SharedLibrary.h"
#include "engine/render/GlRenderer.h"

// Below, GL's names appear only as the strings looked up: the macros of GlLibrary.h would
// otherwise turn them into calls through the tables being filled.

namespace engine::render::gl {

namespace {

using engine::core::SharedLibrary;

// Callers rely on this not returning: what follows their check assumes the lookup worked.
[[noreturn]] void Missing(const std::string& why) {
    throw std::runtime_error(engine::core::ErrorPrefix<GlRenderer>() + "no OpenGL: " + why);
}

// GLEW's soname carries its minor version; the development link is the fallback.
SharedLibrary& GlewLibrary() {
    // Opened once, on first use. If both names fail, the second attempt is the one kept, so its
    // error is what gets reported.
    static SharedLibrary glew = [] {
        SharedLibrary versioned("libGLEW.so.2.2");
        return versioned.Error().empty() ? versioned : SharedLibrary("libGLEW.so");
    }();
    return glew;
}

// Records a failure in Error instead of throwing, so construction completes and the libraries are
// not searched again on the next call.
struct Tables {
    GlCore Core;
    GlewCore Glew;
    std::string Error;

    Tables() {
        // This object ends with the constructor while the pointers stay in use, so they depend on
        // the library remaining loaded.
        SharedLibrary gl("libGL.so.1");
        gl.Find(Core.BindTexture, "glBindTexture");
        gl.Find(Core.BlendFunc, "glBlendFunc");
        gl.Find(Core.Clear, "glClear");
        gl.Find(Core.ClearColor, "glClearColor");
        gl.Find(Core.ClearDepth, "glClearDepth");
        gl.Find(Core.ColorMask, "glColorMask");
        gl.Find(Core.CullFace, "glCullFace");
        gl.Find(Core.DeleteTextures, "glDeleteTextures");
        gl.Find(Core.DepthFunc, "glDepthFunc");
        gl.Find(Core.DepthMask, "glDepthMask");
        gl.Find(Core.Disable, "glDisable");
        gl.Find(Core.DrawArrays, "glDrawArrays");
        gl.Find(Core.DrawBuffer, "glDrawBuffer");
        gl.Find(Core.DrawElements, "glDrawElements");
        gl.Find(Core.Enable, "glEnable");
        gl.Find(Core.Finish, "glFinish");
        gl.Find(Core.Flush, "glFlush");
        gl.Find(Core.FrontFace, "glFrontFace");
        gl.Find(Core.GenTextures, "glGenTextures");
        gl.Find(Core.GetError, "glGetError");
        gl.Find(Core.GetFloatv, "glGetFloatv");
        gl.Find(Core.GetIntegerv, "glGetIntegerv");
        gl.Find(Core.GetString, "glGetString");
        gl.Find(Core.Hint, "glHint");
        gl.Find(Core.IsEnabled, "glIsEnabled");
        gl.Find(Core.LineWidth, "glLineWidth");
        gl.Find(Core.PixelStorei, "glPixelStorei");
        gl.Find(Core.PolygonMode, "glPolygonMode");
        gl.Find(Core.PolygonOffset, "glPolygonOffset");
        gl.Find(Core.ReadBuffer, "glReadBuffer");
        gl.Find(Core.ReadPixels, "glReadPixels");
        gl.Find(Core.Scissor, "glScissor");
        gl.Find(Core.StencilFunc, "glStencilFunc");
        gl.Find(Core.StencilMask, "glStencilMask");
        gl.Find(Core.StencilOp, "glStencilOp");
        gl.Find(Core.TexImage2D, "glTexImage2D");
        gl.Find(Core.TexParameterf, "glTexParameterf");
        gl.Find(Core.TexParameteri, "glTexParameteri");
        gl.Find(Core.TexSubImage2D, "glTexSubImage2D");
        gl.Find(Core.Viewport, "glViewport");
        SharedLibrary& glew = GlewLibrary();
        glew.Find(Glew.Init, "glewInit");
        glew.Find(Glew.GetErrorString, "glewGetErrorString");
        // The address of a variable, not a function: assigning through the glewExperimental macro
        // writes GLEW's own flag.
        glew.Find(Glew.Experimental, "glewExperimental");
        // Checked after all the lookups; when both libraries report an error, libGL's wins.
        Error = !gl.Error().empty() ? gl.Error() : glew.Error();
    }
};

// The error test runs on every call, so a failed load throws each time and no caller receives a
// table with missing entries.
const Tables& Get() {
    static const Tables tables;
    if (!tables.Error.empty())
        Missing(tables.Error);
    return tables;
}

}  // namespace

// Returns where GLEW keeps the pointer or flag, not its current value. A call site can therefore
// cache the address before glewInit and still see what glewInit stores there.
void* GlewSymbol(const char* name) {
    void* address = nullptr;
    GlewLibrary().Find(address, name);
    if (!address)
        Missing(GlewLibrary().Error());
    return address;
}

// Throws even when only GLEW is missing, because both tables share one error.
const GlCore& Core() {
    return Get().Core;
}

const GlewCore& Glew() {
    return Get().Glew;
}

}  // namespace engine::render::gl
