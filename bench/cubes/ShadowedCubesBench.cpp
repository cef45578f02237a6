// The yardstick for the game's windowed frame: the smallest honest SDL2 + OpenGL 3.3 program
// that draws a lit scene with a shadow map. 25 cubes on a 5 x 5 grid stand on a floor that
// fills most of a 540 x 960 portrait window, seen from above at an angle; one directional
// light with diffuse and ambient terms. With shadows, every frame first renders the cubes
// into a 2048 x 2048 depth texture and the lit pass takes one filtered comparison per pixel.
// Nothing of the engine is used, so the figures tell what the machine's GL costs by itself.
//
// Each case runs 30 warm-up frames and then FRAMES timed ones; a frame is timed from the
// start of one to the start of the next (draw + swap, as a game loop sees it). The counters
// give the median and p90 of the wall time and the median of the process CPU time per frame
// (Mesa's llvmpipe rasterises on several threads, so CPU time can exceed wall time).
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/cubes/bench_cubes
#include <benchmark/benchmark.h>

#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;
constexpr int SHADOW_SIZE = 2048;
constexpr int GRID = 5;  // GRID x GRID cubes
constexpr int WARMUP = 30;
constexpr int FRAMES = 300;

using Mat4 = std::array<float, 16>;  // column-major

// Element (row, c) sits at index c * 4 + row. The product applies b first and a second, so
// Multiply(Translate, Scale) scales a point and then moves it; swapping the arguments would scale
// the offset too.
Mat4 Multiply(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[std::size_t(k * 4 + row)] * b[std::size_t(c * 4 + k)];
            r[std::size_t(c * 4 + row)] = s;
        }
    return r;
}

// The offset fills indices 12 to 14, the fourth column in this storage order.
Mat4 Translate(float x, float y, float z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

Mat4 Scale(float x, float y, float z) {
    return {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1};
}

// Right-handed look-at, the usual GL convention (the camera looks down its -Z).
Mat4 LookAt(std::array<float, 3> eye, std::array<float, 3> at, std::array<float, 3> up) {
    auto sub = [](auto a, auto b) {
        return std::array<float, 3>{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    };
    auto norm = [](std::array<float, 3> v) {
        float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return std::array<float, 3>{v[0] / l, v[1] / l, v[2] / l};
    };
    auto cross = [](auto a, auto b) {
        return std::array<float, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                    a[0] * b[1] - a[1] * b[0]};
    };
    auto dot = [](auto a, auto b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    auto f = norm(sub(at, eye));
    // The camera's right axis. The view direction must not be parallel to up, or the cross product
    // has zero length and the division gives no usable axis.
    auto s = norm(cross(f, up));
    // Needs no normalising: s and f are already perpendicular unit vectors.
    auto u = cross(s, f);
    // The axes form the rows of the rotation, and the last column subtracts the eye's position
    // along each of them, so the eye itself lands on the origin.
    return {s[0], u[0], -f[0], 0, s[1],         u[1],         -f[1],       0,
            s[2], u[2], -f[2], 0, -dot(s, eye), -dot(u, eye), dot(f, eye), 1};
}

Mat4 Perspective(float fovYDeg, float aspect, float n, float f) {
    // Dividing by 360 instead of 180 halves the angle while converting it to radians: 60 degrees
    // gives 1 / tan(30 degrees), about 1.732.
    float t = 1.0f / std::tan(fovYDeg * 3.14159265f / 360.0f);
    // The -1 at index 11 copies -z into w for the perspective divide. After that divide, z = -n
    // comes out at -1 and z = -f at 1.
    return {t / aspect,          0, 0, 0, 0, t, 0, 0, 0, 0, (f + n) / (n - f), -1, 0, 0,
            2 * f * n / (n - f), 0};
}

// Maps the box onto -1..1 on each axis, with n and f measured as distances along -Z. No
// perspective is involved: w stays 1, so depth is linear between the two planes.
Mat4 Ortho(float l, float r, float b, float t, float n, float f) {
    return {2 / (r - l),
            0,
            0,
            0,
            0,
            2 / (t - b),
            0,
            0,
            0,
            0,
            -2 / (f - n),
            0,
            -(r + l) / (r - l),
            -(t + b) / (t - b),
            -(f + n) / (f - n),
            1};
}

// Normals go through the plain model matrix, without an inverse transpose. That holds for the
// uniformly scaled cubes and for the floor, whose normal lies along a scaling axis; a tilted face
// under uneven scaling would need the inverse transpose.
const char* LIT_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLight;
out vec3 vNormal;
out vec4 vLight;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vNormal = mat3(uModel) * aNormal;
    vLight = uLight * w;
    gl_Position = uViewProj * w;
}
)";

// The light-space position is moved from -1..1 to 0..1 to match texture coordinates and stored
// depth. Subtracting 0.002 keeps a surface from shadowing itself; over the light's 59.9 unit depth
// range that is about 0.12 units. Shadow removes only the diffuse term, so the darkest result is
// 0.35 of the colour.
const char* LIT_FS = R"(#version 330 core
in vec3 vNormal;
in vec4 vLight;
uniform vec3 uColor;
uniform vec3 uLightDir;
uniform int uShadows;
uniform sampler2DShadow uShadow;
out vec4 frag;
void main() {
    vec3 n = normalize(vNormal);
    float ndl = max(dot(n, -uLightDir), 0.0);
    float lit = 1.0;
    if (uShadows == 1) {
        vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
        lit = texture(uShadow, vec3(p.xy, p.z - 0.002));
    }
    frag = vec4(uColor * (0.35 + 0.75 * ndl * lit), 1.0);
}
)";

// Must transform positions with the same uLight and uModel product as the lit shader, or the
// depths compared there would not belong to the same point.
const char* DEPTH_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLight;
void main() { gl_Position = uLight * uModel * vec4(aPos, 1.0); }
)";

// Writes no colour; the depth test stores the fragment's depth without any shader output.
const char* DEPTH_FS = R"(#version 330 core
void main() {}
)";

// Compiles and links one vertex and fragment pair and returns a program the caller must delete. A
// compile failure throws with the driver's log, cut to fit the buffer; a link failure throws a
// fixed message.
GLuint Program(const char* vs, const char* fs) {
    auto compile = [](GLenum type, const char* src) {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetShaderInfoLog(s, sizeof(log), nullptr, log);
            throw std::runtime_error(std::string("shader: ") + log);
        }
        return s;
    };
    GLuint p = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Shaders still attached are only marked for deletion here and go away together with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok)
        throw std::runtime_error("shader program failed to link");
    return p;
}

// Plain GL names without a destructor, so copying a Mesh duplicates no buffers; App's destructor
// deletes them. Count is the number of indices, not of triangles.
struct Mesh {
    GLuint Vao = 0, Vbo = 0, Ibo = 0;
    GLsizei Count = 0;
};

// A unit cube (24 vertices, 12 triangles) or, with `floor`, one face of it: a 1 x 1 square
// facing up.
Mesh MakeMesh(bool floor) {
    std::vector<float> v;  // position, normal
    std::vector<unsigned> idx;
    const float faces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& n : faces) {
        if (floor && n[1] != 1)
            continue;
        // Two axes across the face: u lies in the face, w = n x u.
        const float u[3] = {n[1] != 0 ? 1.0f : 0.0f, n[1] != 0 ? 0.0f : 1.0f, 0};
        // For the top face n = (0, 1, 0), u is (1, 0, 0) and w comes out as (0, 0, -1). Since u x
        // w gives n again, the corners below run counter-clockwise seen from outside.
        const float w[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2],
                            n[0] * u[1] - n[1] * u[0]};
        // Six floats make one vertex, so after two faces the 48 floats give base 8. Faces share no
        // vertices because each needs its own normal.
        auto base = unsigned(v.size() / 6);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            // Cube corners lie at -0.5 or 0.5 on each axis. For the floor the offset along the
            // normal is zeroed, which leaves the square at y = 0.
            for (int k = 0; k < 3; ++k)
                v.push_back(0.5f * n[k] * (floor ? 0.0f : 1.0f) +
                            0.5f * (c[0] * u[k] + c[1] * w[k]));
            v.insert(v.end(), {n[0], n[1], n[2]});
        }
        // Two triangles split the face along the diagonal from corner 0 to corner 2: 36 indices
        // for the cube, 6 for the floor.
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    Mesh m;
    glGenVertexArrays(1, &m.Vao);
    // Bound before the buffers, since the vertex array records the index buffer and the attribute
    // layout; drawing then needs only this one bind.
    glBindVertexArray(m.Vao);
    glGenBuffers(1, &m.Vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.Vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.Ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.Ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(unsigned)), idx.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    m.Count = GLsizei(idx.size());
    return m;
}

// Sums the CPU time of the whole process over its threads. Only the difference between two
// readings is of use.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Works on its own copy, so the caller's samples stay in frame order. The vector must not be
// empty. With 300 samples, p = 0.5 picks index 150 and p = 0.9 index 270.
double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(double(v.size()) * p))];
}

// Owns the window, the GL context and everything drawn with it. The constructor does all the
// setup, including the fixed matrices, and throws when a step fails; after that Frame only reads
// this state.
struct App {
    SDL_Window* Window = nullptr;
    SDL_GLContext Context = nullptr;
    GLuint Lit = 0, Depth = 0;
    GLuint ShadowFbo = 0, ShadowTex = 0;
    Mesh Cube, Floor;
    std::vector<Mat4> CubeModels;
    Mat4 FloorModel{};
    Mat4 ViewProj{}, Light{};

    App() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(std::string("SDL: ") + SDL_GetError());
        // Context attributes take effect only if they are set before the window and context are
        // created.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        Window = SDL_CreateWindow("cubes", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, WIDTH,
                                  HEIGHT, SDL_WINDOW_OPENGL);
        if (!Window)
            throw std::runtime_error(std::string("SDL window: ") + SDL_GetError());
        Context = SDL_GL_CreateContext(Window);
        if (!Context)
            throw std::runtime_error(std::string("GL context: ") + SDL_GetError());
        // Turns off waiting for the display's refresh, which would otherwise set the frame time.
        SDL_GL_SetSwapInterval(0);
        glewExperimental = GL_TRUE;
        GLenum err = glewInit();
        // GLEW reports a missing GLX display when the window system is not X11, though the GL
        // functions are loaded by then, so that result is accepted.
        if (err != GLEW_OK && err != GLEW_ERROR_NO_GLX_DISPLAY)
            throw std::runtime_error("GLEW failed");
        // Drains errors left over from GLEW's start-up, so that the check after the timed frames
        // sees only errors raised later.
        while (glGetError() != GL_NO_ERROR) {
        }
        Lit = Program(LIT_VS, LIT_FS);
        Depth = Program(DEPTH_VS, DEPTH_FS);
        Cube = MakeMesh(false);
        Floor = MakeMesh(true);

        glGenTextures(1, &ShadowTex);
        glBindTexture(GL_TEXTURE_2D, ShadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, SHADOW_SIZE, SHADOW_SIZE, 0,
                     GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A sampler2DShadow needs comparison mode. Each lookup returns 1 where the reference depth
        // is no greater than the stored one, and linear filtering blends neighbouring comparison
        // results rather than depths.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &ShadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, ShadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, ShadowTex, 0);
        // This framebuffer has no colour attachment, so colour drawing and reading are switched
        // off; the completeness check below depends on it.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("shadow framebuffer incomplete");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        // Cubes 1.2 across, 2.4 apart, on a floor 16 x 20 that fills most of the window.
        for (int z = 0; z < GRID; ++z)
            for (int x = 0; x < GRID; ++x)
                CubeModels.push_back(Multiply(
                    Translate(float(x - GRID / 2) * 2.4f, 0.6f, float(z - GRID / 2) * 2.4f),
                    Scale(1.2f, 1.2f, 1.2f)));
        // The floor spans x from -8 to 8 and z from -10 to 10. The outer cubes are centred at (0 -
        // 2) * 2.4 = -4.8 and at 4.8, so they reach 5.4 and stay on it; their centre height of 0.6
        // puts their bases at y = 0.
        FloorModel = Scale(16, 1, 20);
        ViewProj = Multiply(Perspective(60, float(WIDTH) / float(HEIGHT), 0.3f, 100.0f),
                            LookAt({0, 17, 7}, {0, 0, 0.5f}, {0, 1, 0}));
        // The floor's corners are about 12.8 from its centre, so a half-width of 13 holds the
        // whole floor in the shadow map. Enlarging the scene means enlarging this box.
        Light = Multiply(Ortho(-13, 13, -13, 13, 0.1f, 60),
                         LookAt({-10, 24, -8}, {0, 0, 0}, {0, 1, 0}));
    }

    ~App() {
        // GL objects go first because deleting them needs the context; then the context, its
        // window and finally SDL.
        glDeleteFramebuffers(1, &ShadowFbo);
        glDeleteTextures(1, &ShadowTex);
        for (Mesh* m : {&Cube, &Floor}) {
            glDeleteVertexArrays(1, &m->Vao);
            glDeleteBuffers(1, &m->Vbo);
            glDeleteBuffers(1, &m->Ibo);
        }
        glDeleteProgram(Lit);
        glDeleteProgram(Depth);
        SDL_GL_DeleteContext(Context);
        SDL_DestroyWindow(Window);
        SDL_Quit();
    }

    // Triangles drawn this frame.
    int Frame(bool shadows) {
        // Counts both passes: 25 cubes of 12 triangles twice plus 2 for the floor makes 602 with
        // shadows, 302 without.
        int triangles = 0;
        if (shadows) {
            glBindFramebuffer(GL_FRAMEBUFFER, ShadowFbo);
            // The viewport is not part of the framebuffer, so each pass sets its own size.
            glViewport(0, 0, SHADOW_SIZE, SHADOW_SIZE);
            glEnable(GL_DEPTH_TEST);
            glClear(GL_DEPTH_BUFFER_BIT);
            glUseProgram(Depth);
            glUniformMatrix4fv(glGetUniformLocation(Depth, "uLight"), 1, GL_FALSE, Light.data());
            // Only cubes are drawn here: the floor has nothing beneath it to shade.
            glBindVertexArray(Cube.Vao);
            for (const Mat4& m : CubeModels) {
                glUniformMatrix4fv(glGetUniformLocation(Depth, "uModel"), 1, GL_FALSE, m.data());
                glDrawElements(GL_TRIANGLES, Cube.Count, GL_UNSIGNED_INT, nullptr);
                triangles += Cube.Count / 3;
            }
            // The shadow texture must no longer be the render target when the lit pass samples it;
            // reading and writing it at once is undefined.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        glViewport(0, 0, WIDTH, HEIGHT);
        glEnable(GL_DEPTH_TEST);
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(Lit);
        glUniformMatrix4fv(glGetUniformLocation(Lit, "uViewProj"), 1, GL_FALSE, ViewProj.data());
        glUniformMatrix4fv(glGetUniformLocation(Lit, "uLight"), 1, GL_FALSE, Light.data());
        // Roughly the normalised direction from the light's eye (-10, 24, -8) to the origin. Move
        // the two together, or shading and shadows will disagree.
        glUniform3f(glGetUniformLocation(Lit, "uLightDir"), 0.36f, -0.86f, 0.29f);
        glUniform1i(glGetUniformLocation(Lit, "uShadows"), shadows ? 1 : 0);
        // A sampler uniform holds a texture unit number, here the unit made active on the next
        // line.
        glUniform1i(glGetUniformLocation(Lit, "uShadow"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, ShadowTex);
        const GLint model = glGetUniformLocation(Lit, "uModel");
        const GLint color = glGetUniformLocation(Lit, "uColor");
        glBindVertexArray(Floor.Vao);
        glUniformMatrix4fv(model, 1, GL_FALSE, FloorModel.data());
        glUniform3f(color, 0.45f, 0.7f, 0.35f);
        glDrawElements(GL_TRIANGLES, Floor.Count, GL_UNSIGNED_INT, nullptr);
        triangles += Floor.Count / 3;
        glBindVertexArray(Cube.Vao);
        glUniform3f(color, 0.85f, 0.55f, 0.3f);
        for (const Mat4& m : CubeModels) {
            glUniformMatrix4fv(model, 1, GL_FALSE, m.data());
            glDrawElements(GL_TRIANGLES, Cube.Count, GL_UNSIGNED_INT, nullptr);
            triangles += Cube.Count / 3;
        }
        SDL_GL_SwapWindow(Window);
        return triangles;
    }
};

void ShadowedCubes(benchmark::State& state) {
    const bool shadows = state.range(0) == 1;
    std::vector<double> wallMs, cpuMs;
    int triangles = 0;
    try {
        // Built inside the try block and before the timed loop, so a failed setup skips the case
        // and its cost stays out of the timing.
        App app;
        for (auto _ : state) {
            for (int i = 0; i < WARMUP; ++i)
                app.Frame(shadows);
            // Waits for the warm-up frames to finish, so their queued work is not charged to the
            // first timed frame.
            glFinish();
            auto last = std::chrono::steady_clock::now();
            double lastCpu = CpuSeconds();
            for (int i = 0; i < FRAMES; ++i) {
                triangles = app.Frame(shadows);
                auto now = std::chrono::steady_clock::now();
                double cpu = CpuSeconds();
                wallMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
                cpuMs.push_back((cpu - lastCpu) * 1000.0);
                // Each reading ends one frame and starts the next, so the intervals leave no gaps
                // between them.
                last = now;
                lastCpu = cpu;
            }
        }
        if (glGetError() != GL_NO_ERROR)
            state.SkipWithError("OpenGL reported an error");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        // With the error already set, this loop performs no iterations.
        for (auto _ : state) {
        }
        return;
    }
    state.counters["median_ms"] = Percentile(wallMs, 0.5);
    state.counters["p90_ms"] = Percentile(wallMs, 0.9);
    state.counters["cpu_median_ms"] = Percentile(cpuMs, 0.5);
    state.counters["triangles"] = triangles;
}
// One iteration is enough because the body runs its own frame loop. The library's own time also
// includes the warm-up, so per-frame figures come from the counters.
BENCHMARK(ShadowedCubes)
    ->ArgName("shadows")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
