#include "engine/render/GlRenderer.h"

#include "engine/render/GlLibrary.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/assets/AssetPath.h"
#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/render/Frustum.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/ShadowRegion.h"

using engine::core::ErrorPrefix;

namespace engine::render {

using core::Color;
using core::Quaternion;
using core::Vector2;
using core::Vector3;

namespace {

// Shadow bias in world units along the light (constant, and more on faces turned from it); the
// map's depth range turns them into its depth units each frame.
constexpr float SHADOW_BIAS_WORLD = 0.01f;
constexpr float SHADOW_SLOPE_BIAS_WORLD = 0.03f;
// The smallest map texture allocated; it grows to what a frame needs and keeps that size.
constexpr int MIN_SHADOW_TEXTURE = 256;

const char* LIT_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;         // per instance (locations 3..6)
layout(location = 7) in mat3 aNormalMatrix;  // per instance (locations 7..9)
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLight;
void main() {
    vec4 w = aModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = aNormalMatrix * aNormal;
    vUv = aUv;
    vLight = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

// Compiled in variants (LitVariantSource): SHADING 0 unlit, 1 lit, 2 lit and shadowed, each
// with TEXTURED 0 or 1. Branching on a uniform instead would cost as much here: a software GL
// runs both sides, so an untextured material would still pay for a filtered texture fetch.
const char* LIT_FS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLight;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uRim;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform vec2 uShadowTexel;  // one texel of the map in texture coordinates
uniform vec2 uShadowScale;  // the part of the texture this frame's map covers
uniform vec2 uShadowBias;   // constant and slope bias, in the map's depth units
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uEye;
out vec4 frag;
#if SHADING == 2
float Shadow(vec3 n) {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z > 1.0 || p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0) return 1.0;
    float bias = uShadowBias.x + uShadowBias.y * (1.0 - max(dot(n, -uLightDir), 0.0));
    float s = 0.0;
    // Four bilinear comparisons (each already blends 2 x 2 texels) give a soft 4 x 4 edge.
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            s += texture(uShadow, vec3(p.xy * uShadowScale + (vec2(x, y) - 0.5) * 1.5 * uShadowTexel,
                                       p.z - bias));
    return s / 4.0;
}
#endif
void main() {
    vec4 base = uColor;
#if TEXTURED
    base *= texture(uTex, vUv);
#endif
#if SHADING == 0
    frag = vec4(base.rgb + uEmission, base.a);
#else
    vec3 n = normalize(vNormal);
    float ndl = max(dot(n, -uLightDir), 0.0);
#if SHADING == 2
    float sh = Shadow(n);
#else
    float sh = 1.0;
#endif
    vec3 amb = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 col = base.rgb * (amb + uLightColor * ndl * sh);
    vec3 v = normalize(uEye - vWorld);
    float edge = 1.0 - max(dot(n, v), 0.0);
    float rim = edge * edge * edge * uRim;  // a cube by hand: pow costs a log and an exp
    col += rim * vec3(1.0, 0.97, 0.9) + uEmission;
    frag = vec4(col, base.a);
#endif
}
)";

const char* SHADOW_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 aModel;  // per instance
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * aModel * vec4(aPos, 1.0); }
)";

const char* SHADOW_FS = R"(#version 330 core
void main() {}
)";

// Flat colour, round sprites (particles) or textured quads (overlay), all with vertex colour;
// one program per MODE (SpriteMode), for the reason the lit variants are apart.
const char* SPRITE_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() { vUv = aUv; vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

const char* SPRITE_FS = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 frag;
void main() {
#if MODE == 1
    float d = length(vUv - vec2(0.5)) * 2.0;
    if (d > 1.0) discard;
    frag = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.6, 1.0, d)));
#elif MODE == 2
    frag = vColor * texture(uTex, vUv);
#else
    frag = vColor;
#endif
}
)";

GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof(log), nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(ErrorPrefix<GlRenderer>() + "shader failed to compile: " + log);
    }
    return s;
}

GLuint Link(const char* vs, const char* fs) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs);
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof(log), nullptr, log);
        glDeleteProgram(p);
        throw std::runtime_error(ErrorPrefix<GlRenderer>() + "shader failed to link: " + log);
    }
    return p;
}

// How a lit-program draw is shaded.
enum class Shading { Unlit = 0, Lit = 1, Shadowed = 2 };
constexpr int SHADING_COUNT = 3;
// GlRenderer::Gl::LitPrograms holds every shading with and without the material texture.
constexpr std::size_t LitVariant(Shading shading, bool textured) {
    return std::size_t(shading) * 2 + (textured ? 1 : 0);
}
constexpr std::size_t LIT_VARIANT_COUNT = LitVariant(Shading::Shadowed, true) + 1;

std::string LitVariantSource(Shading shading, bool textured) {
    return "#version 330 core\n#define SHADING " + std::to_string(int(shading)) +
           "\n#define TEXTURED " + (textured ? "1" : "0") + "\n" + LIT_FS;
}

// What a sprite-program draw shows; the values index GlRenderer::Gl::SpritePrograms.
enum class SpriteMode { Flat = 0, Round = 1, Textured = 2 };
constexpr std::size_t SPRITE_MODE_COUNT = 3;

std::string SpriteVariantSource(SpriteMode mode) {
    return "#version 330 core\n#define MODE " + std::to_string(int(mode)) + "\n" + SPRITE_FS;
}

struct SpriteVertex {
    Vector3 Pos;
    Vector2 Uv;
    Color Col;
};

// World bounding sphere of a mesh draw, from the mesh's box and the model's largest scale.
std::pair<Vector3, float> Bounds(const MeshDraw& d) {
    const MeshData& m = Primitive(d.Mesh);
    Vector3 centre = (m.BoundsMin + m.BoundsMax) * 0.5f;
    float r = ((m.BoundsMax - m.BoundsMin) * 0.5f).Magnitude();
    float sx = d.Model.MultiplyVector({1, 0, 0}).Magnitude();
    float sy = d.Model.MultiplyVector({0, 1, 0}).Magnitude();
    float sz = d.Model.MultiplyVector({0, 0, 1}).Magnitude();
    return {d.Model.MultiplyPoint3x4(centre), r * std::max({sx, sy, sz})};
}

// One mesh instance as the vertex shaders read it: the model matrix and the normal matrix,
// both column-major.
struct Instance {
    std::array<float, 16> Model;
    std::array<float, 9> Normal;
};

// The shadow pass reads only the model matrix.
Instance MakeShadowInstance(const Matrix4x4& model) {
    return {model.m, {}};
}

Instance MakeInstance(const Matrix4x4& model) {
    Matrix4x4 n = model.Inverse().Transposed();
    return {model.m,
            {n.At(0, 0), n.At(1, 0), n.At(2, 0), n.At(0, 1), n.At(1, 1), n.At(2, 1), n.At(0, 2),
             n.At(1, 2), n.At(2, 2)}};
}

const Material& MissingMaterial() {
    static const Material missing = [] {
        Material m;
        m.Name = "missing";
        m.Color = {1, 0, 1, 1};
        return m;
    }();
    return missing;
}

const Material& MaterialOf(const MeshDraw& d) {
    return d.MaterialRef ? *d.MaterialRef : MissingMaterial();
}

// What one camera draws with: its projection, the layers it sees and how many pixels a world
// unit covers at a given depth (for picking mesh detail).
struct CameraView {
    CameraProjection Projection;
    std::uint32_t Mask = ~0u;
    Vector3 Eye;
    Vector3 Forward, Right, Up;
    float PixelHeight = 0;
    bool Orthographic = false;
    float OrthographicSize = 1;
    float TanHalfFov = 1;
    float NearClip = 0.3f;

    CameraView(const RenderCamera& cam, Vector2 screen)
        : Projection(cam.Settings, cam.Position, cam.Rotation, screen),
          Mask(cam.Settings.CullingMask),
          Eye(cam.Position),
          Forward(Projection.Forward()),
          Right(cam.Rotation * Vector3::Right()),
          Up(cam.Rotation * Vector3::Up()),
          PixelHeight(Projection.PixelRect().Height),
          Orthographic(cam.Settings.Orthographic),
          OrthographicSize(cam.Settings.OrthographicSize),
          TanHalfFov(std::tan(core::Mathf::Clamp(cam.Settings.FieldOfView, 0.01f, 179.0f) *
                              core::Mathf::DEG2RAD * 0.5f)),
          NearClip(cam.Settings.NearClip) {}

    bool Sees(int layer) const {
        return layer >= 0 && layer < 32 && (Mask & (1u << unsigned(layer))) != 0;
    }
    float PixelsPerUnit(Vector3 at) const {
        if (Orthographic)
            return PixelHeight / (2.0f * OrthographicSize);
        const float depth = std::max(Vector3::Dot(at - Eye, Forward), NearClip);
        return PixelHeight / (2.0f * depth * TanHalfFov);
    }
};

// Closed meshes hide their back faces behind their front ones, so the camera skips them;
// planes and quads are one-sided and seen from both sides.
bool Closed(PrimitiveMesh mesh) {
    return mesh != PrimitiveMesh::Plane && mesh != PrimitiveMesh::Quad;
}

// A model that mirrors (negative determinant) turns its mesh's winding around.
bool Mirrors(const Matrix4x4& m) {
    const float det = m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
                      m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
                      m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
    return det < 0.0f;
}

// A mesh draw with the detail level it is drawn at. Draws that share material, mesh, level and
// winding form a run, drawn as one instanced call.
struct QueuedDraw {
    const MeshDraw* Draw;
    int Level;
    bool Mirrored = false;
    float Depth = 0;  // of its centre along the camera's forward axis

    bool SameRun(const QueuedDraw& o) const {
        return &MaterialOf(*Draw) == &MaterialOf(*o.Draw) && Draw->Mesh == o.Draw->Mesh &&
               Level == o.Level && Mirrored == o.Mirrored;
    }
};

// Opaque runs nearest first, each run's instances nearest first: what is drawn early hides
// what lies behind it from the depth test before the costly lit shading of its pixels.
void SortNearestFirst(std::vector<QueuedDraw>& opaque) {
    std::sort(opaque.begin(), opaque.end(), [](const QueuedDraw& a, const QueuedDraw& b) {
        const Material *ma = &MaterialOf(*a.Draw), *mb = &MaterialOf(*b.Draw);
        if (ma != mb)
            return std::less<const Material*>()(ma, mb);
        if (a.Draw->Mesh != b.Draw->Mesh)
            return a.Draw->Mesh < b.Draw->Mesh;
        if (a.Level != b.Level)
            return a.Level < b.Level;
        if (a.Mirrored != b.Mirrored)
            return b.Mirrored;
        return a.Depth < b.Depth;
    });
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // [begin, end)
    for (std::size_t i = 0; i < opaque.size();) {
        std::size_t j = i + 1;
        while (j < opaque.size() && opaque[j].SameRun(opaque[i]))
            ++j;
        runs.push_back({i, j});
        i = j;
    }
    std::stable_sort(runs.begin(), runs.end(), [&](const auto& a, const auto& b) {
        return opaque[a.first].Depth < opaque[b.first].Depth;
    });
    std::vector<QueuedDraw> sorted;
    sorted.reserve(opaque.size());
    for (const auto& [begin, end] : runs)
        sorted.insert(sorted.end(), opaque.begin() + std::ptrdiff_t(begin),
                      opaque.begin() + std::ptrdiff_t(end));
    opaque = std::move(sorted);
}

// One camera's meshes: the opaque ones in runs nearest first (SortNearestFirst), then the
// transparent ones farthest first.
struct DrawQueues {
    std::vector<QueuedDraw> Opaque;
    std::vector<QueuedDraw> Transparent;
    std::vector<Instance> Instances;  // the opaque ones' then the transparent ones'
    int Culled = 0;
};

DrawQueues QueueCameraDraws(const RenderFrame& frame, const CameraView& view) {
    DrawQueues q;
    std::vector<std::pair<float, QueuedDraw>> transparent;
    const Frustum frustum(view.Projection.ViewProjection());
    for (const MeshDraw& d : frame.Meshes) {
        if (!view.Sees(d.Layer))
            continue;
        auto [centre, radius] = Bounds(d);
        if (!frustum.SphereVisible(centre, radius)) {
            ++q.Culled;
            continue;
        }
        const int level = DetailFor(d.Mesh, RadiusAroundY(d) * view.PixelsPerUnit(centre));
        if (d.MaterialRef && d.MaterialRef->Transparent) {
            Vector3 c = d.Model.MultiplyPoint3x4({});
            transparent.push_back({(c - view.Eye).SqrMagnitude(), {&d, level}});
            continue;
        }
        q.Opaque.push_back(
            {&d, level, Mirrors(d.Model), Vector3::Dot(centre - view.Eye, view.Forward)});
    }
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    SortNearestFirst(q.Opaque);
    q.Instances.reserve(q.Opaque.size() + transparent.size());
    for (const QueuedDraw& d : q.Opaque)
        q.Instances.push_back(MakeInstance(d.Draw->Model));
    for (const auto& t : transparent) {
        q.Transparent.push_back(t.second);
        q.Instances.push_back(MakeInstance(t.second.Draw->Model));
    }
    return q;
}

// A run across the shadow region's border is drawn once per box when it has at most this
// many triangles (a floor, a few walls); heavier runs are drawn once, with the lookup.
constexpr int SPLIT_MAX_TRIANGLES = 64;

Shading ShadingOf(const Material& m, const ShadowFit& fit) {
    if (!m.Lit)
        return Shading::Unlit;
    return fit.Enabled ? Shading::Shadowed : Shading::Lit;
}

// The screen box of the draws [begin, end) of `queued`; false when it is not bounded.
bool RunBounds(const std::vector<QueuedDraw>& queued, std::size_t begin, std::size_t end,
               const CameraView& view, Rect& out) {
    float x0 = std::numeric_limits<float>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    for (std::size_t k = begin; k < end; ++k) {
        Rect r;
        if (!ScreenBounds(view.Projection, *queued[k].Draw, r))
            return false;
        x0 = std::min(x0, r.X);
        y0 = std::min(y0, r.Y);
        x1 = std::max(x1, r.X + r.Width);
        y1 = std::max(y1, r.Y + r.Height);
    }
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// Sets the scissor to the part of `box` under `bounds` (grown to whole pixels); false when
// they do not meet.
bool ScissorTo(const PixelBox& box, const Rect& bounds) {
    const int x0 = std::max(box.X, int(std::floor(bounds.X)) - 1);
    const int y0 = std::max(box.Y, int(std::floor(bounds.Y)) - 1);
    const int x1 = std::min(box.X + box.Width, int(std::ceil(bounds.X + bounds.Width)) + 1);
    const int y1 = std::min(box.Y + box.Height, int(std::ceil(bounds.Y + bounds.Height)) + 1);
    if (x0 >= x1 || y0 >= y1)
        return false;
    glScissor(x0, y0, x1 - x0, y1 - y0);
    return true;
}

// Milliseconds since `start`, for the per-pass costs of RenderStats.
double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

struct GlRenderer::Gl {
    struct MeshBuffers {
        GLuint Vao = 0, Vbo = 0, Ibo = 0;
        GLsizei Count = 0;
    };
    // Every detail level of every primitive (levels a kind lacks stay empty).
    std::array<std::array<MeshBuffers, PRIMITIVE_DETAIL_LEVELS>, PRIMITIVE_MESH_COUNT> Meshes{};
    // A lit-program variant and its uniform locations.
    struct LitProgram {
        GLuint Id = 0;
        GLint uViewProj, uLightViewProj, uColor, uEmission, uRim, uTex, uShadowMap, uShadowTexel,
            uShadowScale, uShadowBias, uLightDir, uLightColor, uSky, uGround, uEye;
    };
    std::array<LitProgram, LIT_VARIANT_COUNT> LitPrograms{};
    const LitProgram* CurrentLit = nullptr;  // the variant in use within a pass
    const Material* CurrentMaterial = nullptr;
    GLuint Shadow = 0;
    struct SpriteProgram {
        GLuint Id = 0;
        GLint uViewProj, uTex;
    };
    std::array<SpriteProgram, SPRITE_MODE_COUNT> SpritePrograms{};
    GLuint SpriteVao = 0, SpriteVbo = 0;
    GLuint InstanceVbo = 0;  // the instances of the current pass, refilled per pass
    GLuint ShadowFbo = 0, ShadowTex = 0;
    int ShadowTexWidth = 0, ShadowTexHeight = 0;
    GLuint WhiteTex = 0;
    std::map<std::string, GLuint> Textures;  // material texture path -> texture (0 = failed)
    struct Uploaded {
        std::weak_ptr<const Image> Source;
        GLuint Tex = 0;
    };
    std::map<const Image*, Uploaded> ImageTextures;

    GLint sLightViewProj;

    std::string DataDir;
    std::function<void()> PresentFn;
    bool HoldPresent = false;  // see GlRenderer.h: a software GL
    bool PresentHeld = false;  // a drawn frame waits for PresentFn
    RenderStats Stats;
    int Width = 0, Height = 0;

    ~Gl() {
        for (auto& levels : Meshes)
            for (auto& m : levels) {
                glDeleteVertexArrays(1, &m.Vao);
                glDeleteBuffers(1, &m.Vbo);
                glDeleteBuffers(1, &m.Ibo);
            }
        glDeleteVertexArrays(1, &SpriteVao);
        glDeleteBuffers(1, &SpriteVbo);
        glDeleteBuffers(1, &InstanceVbo);
        glDeleteFramebuffers(1, &ShadowFbo);
        glDeleteTextures(1, &ShadowTex);
        glDeleteTextures(1, &WhiteTex);
        for (auto& [path, tex] : Textures)
            glDeleteTextures(1, &tex);
        for (auto& [img, up] : ImageTextures)
            glDeleteTextures(1, &up.Tex);
        for (const LitProgram& p : LitPrograms)
            glDeleteProgram(p.Id);
        glDeleteProgram(Shadow);
        for (const SpriteProgram& p : SpritePrograms)
            glDeleteProgram(p.Id);
    }

    static GLuint Upload(const Image& img, bool repeat) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        // Image rows run top to bottom; GL's t runs bottom to top, so flip while uploading.
        std::vector<std::uint8_t> flipped(img.Rgba.size());
        std::size_t row = std::size_t(img.Width) * 4;
        for (int y = 0; y < img.Height; ++y)
            std::copy_n(img.Rgba.begin() + std::ptrdiff_t(std::size_t(y) * row), row,
                        flipped.begin() + std::ptrdiff_t(std::size_t(img.Height - 1 - y) * row));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.Width, img.Height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, flipped.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return t;
    }

    GLuint MaterialTexture(const std::string& dataDir, const std::string& path) {
        auto it = Textures.find(path);
        if (it != Textures.end())
            return it->second;
        GLuint tex = 0;
        try {
            // A material built in code skips the loader's check; the same rule holds here.
            tex = Upload(ReadPng(dataDir + "/" + assets::NormaliseAssetPath(path)), true);
        } catch (const std::exception& e) {
            // Logged once; the material then draws untextured instead of failing every frame.
            core::Log::Error(ErrorPrefix<GlRenderer>() + "texture " + path + ": " + e.what());
        }
        Textures.emplace(path, tex);
        return tex;
    }

    GLuint ImageTexture(const std::shared_ptr<const Image>& img) {
        for (auto it = ImageTextures.begin(); it != ImageTextures.end();)
            if (it->second.Source.expired()) {
                glDeleteTextures(1, &it->second.Tex);
                it = ImageTextures.erase(it);
            } else {
                ++it;
            }
        auto it = ImageTextures.find(img.get());
        if (it != ImageTextures.end())
            return it->second.Tex;
        GLuint t = Upload(*img, false);
        ImageTextures[img.get()] = {img, t};
        return t;
    }

    void UploadInstances(const std::vector<Instance>& instances) {
        glBindBuffer(GL_ARRAY_BUFFER, InstanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)),
                     instances.data(), GL_STREAM_DRAW);
    }

    // Draws `count` instances of `mesh` at detail `level` starting at instance `first` of the
    // uploaded ones.
    void DrawInstances(PrimitiveMesh mesh, int level, std::size_t first, std::size_t count) {
        const MeshBuffers& b = Meshes[std::size_t(mesh)][std::size_t(level)];
        glBindVertexArray(b.Vao);
        glBindBuffer(GL_ARRAY_BUFFER, InstanceVbo);
        const std::size_t base = first * sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(
                3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                reinterpret_cast<void*>(base + offsetof(Instance, Model) + c * 4 * sizeof(float)));
        for (GLuint c = 0; c < 3; ++c)
            glVertexAttribPointer(
                7 + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                reinterpret_cast<void*>(base + offsetof(Instance, Normal) + c * 3 * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, b.Count, GL_UNSIGNED_INT, nullptr, GLsizei(count));
        ++Stats.DrawCalls;
        Stats.Triangles += int(count) * int(b.Count / 3);
    }

    void DrawSprites(const std::vector<SpriteVertex>& verts, GLenum mode) {
        if (verts.empty())
            return;
        glBindVertexArray(SpriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, SpriteVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(SpriteVertex)), verts.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(mode, 0, GLsizei(verts.size()));
        ++Stats.DrawCalls;
        Stats.Triangles += int(verts.size() / 3);
    }

    // The passes of a frame, in the order Render runs them.
    void ShadowPass(const RenderFrame& frame, const ShadowFit& fit);
    void CameraPass(const RenderFrame& frame, const RenderCamera& cam, Vector2 screen,
                    const ShadowFit& fit, bool fitted);
    void ClearPass(const CameraSettings& settings);
    void OpaquePass(const DrawQueues& queues, const ShadowFit& fit, const ShadowRegion* region,
                    const CameraView& view);
    void LinePass(const RenderFrame& frame, const CameraView& view);
    void TransparentPass(const DrawQueues& queues, const ShadowFit& fit);
    void ParticlePass(const RenderFrame& frame, const CameraView& view);
    void OverlayPass(const RenderFrame& frame);

    void SetLighting(const ShadowFit& fit, const RenderFrame& frame, const CameraView& view);
    void SetMaterial(const LitProgram& p, const Material& m, GLuint tex);
    // Binds the variant for `shading` and `m`'s texture with `m`'s uniforms (each only when it
    // changes).
    void Use(Shading shading, const Material& m);
    // Binds the sprite program for `mode` with `viewProj`.
    void UseSprite(SpriteMode mode, const Matrix4x4& viewProj);
    void EnsureShadowTexture(int width, int height);
};

// Mesa's software rasterisers name themselves so in GL_RENDERER.
bool SoftwareRasteriser(const std::string& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (renderer.find(name) != std::string::npos)
            return true;
    return false;
}

GlRenderer::GlRenderer(std::string dataDir, std::function<void()> present)
    : _gl(std::make_unique<Gl>()) {
    _gl->DataDir = std::move(dataDir);
    _gl->PresentFn = std::move(present);
    glewExperimental = GL_TRUE;
    GLenum err = glewInit();
    // GLEW may report no GLX display under some drivers even though the context works.
    if (err != GLEW_OK && err != GLEW_ERROR_NO_GLX_DISPLAY)
        throw std::runtime_error(ErrorPrefix<GlRenderer>() + "GLEW failed: " +
                                 reinterpret_cast<const char*>(glewGetErrorString(err)));
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!glCreateShader)
        throw std::runtime_error(ErrorPrefix<GlRenderer>() +
                                 "no OpenGL 3.3 functions in this context");

    Gl& g = *_gl;
    auto U = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    for (int i = 0; i < SHADING_COUNT; ++i)
        for (const bool textured : {false, true}) {
            Gl::LitProgram& p = g.LitPrograms[LitVariant(Shading(i), textured)];
            p.Id = Link(LIT_VS, LitVariantSource(Shading(i), textured).c_str());
            p.uViewProj = U(p.Id, "uViewProj");
            p.uLightViewProj = U(p.Id, "uLightViewProj");
            p.uColor = U(p.Id, "uColor");
            p.uEmission = U(p.Id, "uEmission");
            p.uRim = U(p.Id, "uRim");
            p.uTex = U(p.Id, "uTex");
            p.uShadowMap = U(p.Id, "uShadow");
            p.uShadowTexel = U(p.Id, "uShadowTexel");
            p.uShadowScale = U(p.Id, "uShadowScale");
            p.uShadowBias = U(p.Id, "uShadowBias");
            p.uLightDir = U(p.Id, "uLightDir");
            p.uLightColor = U(p.Id, "uLightColor");
            p.uSky = U(p.Id, "uSky");
            p.uGround = U(p.Id, "uGround");
            p.uEye = U(p.Id, "uEye");
        }
    g.Shadow = Link(SHADOW_VS, SHADOW_FS);
    g.sLightViewProj = U(g.Shadow, "uLightViewProj");
    for (std::size_t i = 0; i < SPRITE_MODE_COUNT; ++i) {
        Gl::SpriteProgram& p = g.SpritePrograms[i];
        p.Id = Link(SPRITE_VS, SpriteVariantSource(SpriteMode(i)).c_str());
        p.uViewProj = U(p.Id, "uViewProj");
        p.uTex = U(p.Id, "uTex");
        glUseProgram(p.Id);
        glUniform1i(p.uTex, 0);
    }

    for (int i = 0; i < PRIMITIVE_MESH_COUNT; ++i)
        for (int level = 0; level < PRIMITIVE_DETAIL_LEVELS; ++level) {
            const auto kind = static_cast<PrimitiveMesh>(i);
            if (level > 0 && !HasDetailLevels(kind))
                continue;
            const MeshData& m = Primitive(kind, level);
            auto& b = g.Meshes[std::size_t(i)][std::size_t(level)];
            glGenVertexArrays(1, &b.Vao);
            glBindVertexArray(b.Vao);
            glGenBuffers(1, &b.Vbo);
            glBindBuffer(GL_ARRAY_BUFFER, b.Vbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.Vertices.size() * sizeof(Vertex)),
                         m.Vertices.data(), GL_STATIC_DRAW);
            glGenBuffers(1, &b.Ibo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.Ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         GLsizeiptr(m.Indices.size() * sizeof(std::uint32_t)), m.Indices.data(),
                         GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<void*>(offsetof(Vertex, Position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<void*>(offsetof(Vertex, Normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<void*>(offsetof(Vertex, Uv)));
            b.Count = GLsizei(m.Indices.size());
            // The instance attributes: their buffer and offset are set per draw.
            for (GLuint a = 3; a <= 9; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
        }
    glGenBuffers(1, &g.InstanceVbo);

    glGenVertexArrays(1, &g.SpriteVao);
    glBindVertexArray(g.SpriteVao);
    glGenBuffers(1, &g.SpriteVbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.SpriteVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, Pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, Uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, Col)));
    glBindVertexArray(0);

    glGenTextures(1, &g.ShadowTex);
    glGenFramebuffers(1, &g.ShadowFbo);
    g.EnsureShadowTexture(MIN_SHADOW_TEXTURE, MIN_SHADOW_TEXTURE);

    Image white(1, 1, Color::White());
    g.WhiteTex = Gl::Upload(white, true);
    g.HoldPresent = g.PresentFn && SoftwareRasteriser(RendererName());
}

GlRenderer::~GlRenderer() {
    if (_gl->PresentHeld) {
        _gl->PresentHeld = false;
        _gl->PresentFn();
    }
}

bool GlRenderer::HoldsPresent() const {
    return _gl->HoldPresent;
}

void GlRenderer::Present() {
    Gl& g = *_gl;
    if (!g.HoldPresent) {
        if (g.PresentFn)
            g.PresentFn();
        else
            glFlush();
        return;
    }
    // Start rasterising now; the swap waits for the next Render (or the destructor).
    glFlush();
    g.PresentHeld = true;
}

std::string GlRenderer::Version() const {
    const GLubyte* s = glGetString(GL_VERSION);
    return s ? reinterpret_cast<const char*>(s) : "";
}

std::string GlRenderer::RendererName() const {
    const GLubyte* s = glGetString(GL_RENDERER);
    return s ? reinterpret_cast<const char*>(s) : "";
}

void GlRenderer::Gl::EnsureShadowTexture(int width, int height) {
    if (width <= ShadowTexWidth && height <= ShadowTexHeight)
        return;
    ShadowTexWidth = std::max({width, ShadowTexWidth, MIN_SHADOW_TEXTURE});
    ShadowTexHeight = std::max({height, ShadowTexHeight, MIN_SHADOW_TEXTURE});
    glBindTexture(GL_TEXTURE_2D, ShadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, ShadowTexWidth, ShadowTexHeight, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, ShadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, ShadowTex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error(ErrorPrefix<GlRenderer>() +
                                 "the shadow map framebuffer is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::Render(const RenderFrame& frame, Vector2 screen) {
    Gl& g = *_gl;
    g.Stats = {};
    g.Width = std::max(1, int(std::lround(screen.x)));
    g.Height = std::max(1, int(std::lround(screen.y)));

    auto start = std::chrono::steady_clock::now();
    const ShadowFit fit = FitShadow(frame, screen);
    if (fit.Enabled)
        g.ShadowPass(frame, fit);
    g.Stats.ShadowMs = MsSince(start);

    // The held frame is still the picture; show it before the cameras draw over it. The map's
    // work is queued first, so the swap's wait covers both.
    if (g.PresentHeld) {
        start = std::chrono::steady_clock::now();
        glFlush();
        g.PresentHeld = false;
        g.PresentFn();
        g.Stats.PresentMs = MsSince(start);
    }

    start = std::chrono::steady_clock::now();
    glDisable(GL_CULL_FACE);  // the opaque pass culls the back faces of closed meshes only
    glEnable(GL_SCISSOR_TEST);
    const std::vector<std::size_t> order = CameraDrawOrder(frame);
    for (std::size_t k = 0; k < order.size(); ++k)
        g.CameraPass(frame, frame.Cameras[order[k]], screen, fit, k == 0);
    g.Stats.CamerasMs = MsSince(start);

    start = std::chrono::steady_clock::now();
    g.OverlayPass(frame);
    g.Stats.OverlayMs = MsSince(start);

    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR)
        core::Log::Error(ErrorPrefix<GlRenderer>() + "OpenGL error " + std::to_string(err) +
                         " in the frame");
}

RenderStats GlRenderer::LastStats() const {
    return _gl->Stats;
}

// The casters' depth seen from the light into the fitted part of the map. Only the faces
// turned away from the light are drawn: a closed mesh casts the same shadow through them, its
// lit faces never compare against themselves (no acne), and one-sided floors, which have no
// such faces, cast nothing onto the nothing beneath them.
void GlRenderer::Gl::ShadowPass(const RenderFrame& frame, const ShadowFit& fit) {
    EnsureShadowTexture(fit.Width, fit.Height);
    glBindFramebuffer(GL_FRAMEBUFFER, ShadowFbo);
    glViewport(0, 0, fit.Width, fit.Height);
    // A rim of cleared texels around the map keeps the soft edge's outer taps off old depths.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, std::min(fit.Width + 2, ShadowTexWidth),
              std::min(fit.Height + 2, ShadowTexHeight));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.5f, 1.0f);
    glUseProgram(Shadow);
    glUniformMatrix4fv(sLightViewProj, 1, GL_FALSE, fit.LightViewProj.m.data());

    std::vector<QueuedDraw> casters;
    casters.reserve(fit.Casters.size());
    for (std::size_t i : fit.Casters) {
        const MeshDraw& d = frame.Meshes[i];
        casters.push_back(
            {&d, DetailFor(d.Mesh, RadiusAroundY(d) * fit.TexelsPerUnit), Mirrors(d.Model)});
    }
    // One instanced draw per mesh kind, detail and winding.
    std::stable_sort(casters.begin(), casters.end(), [](const QueuedDraw& a, const QueuedDraw& b) {
        if (a.Draw->Mesh != b.Draw->Mesh)
            return a.Draw->Mesh < b.Draw->Mesh;
        return a.Level != b.Level ? a.Level < b.Level : b.Mirrored && !a.Mirrored;
    });
    std::vector<Instance> instances;
    instances.reserve(casters.size());
    for (const QueuedDraw& c : casters)
        instances.push_back(MakeShadowInstance(c.Draw->Model));
    UploadInstances(instances);
    const int before = Stats.Triangles;
    for (std::size_t i = 0; i < casters.size();) {
        std::size_t j = i;
        while (j < casters.size() && casters[j].Draw->Mesh == casters[i].Draw->Mesh &&
               casters[j].Level == casters[i].Level && casters[j].Mirrored == casters[i].Mirrored)
            ++j;
        glFrontFace(casters[i].Mirrored ? GL_CW : GL_CCW);
        DrawInstances(casters[i].Draw->Mesh, casters[i].Level, i, j - i);
        i = j;
    }
    glFrontFace(GL_CCW);
    Stats.ShadowCasters = int(casters.size());
    Stats.ShadowTriangles = Stats.Triangles - before;
    Stats.ShadowWidth = fit.Width;
    Stats.ShadowHeight = fit.Height;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// One camera: its clear, then opaque meshes, lines, transparent meshes and particles.
void GlRenderer::Gl::CameraPass(const RenderFrame& frame, const RenderCamera& cam, Vector2 screen,
                                const ShadowFit& fit, bool fitted) {
    const CameraView view(cam, screen);
    Rect px = view.Projection.PixelRect();
    GLint x = GLint(std::lround(px.X)), y = GLint(std::lround(px.Y));
    GLsizei w = GLsizei(std::lround(px.Width)), h = GLsizei(std::lround(px.Height));
    if (w <= 0 || h <= 0)
        return;
    ++Stats.Cameras;
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    ClearPass(cam.Settings);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    const DrawQueues queues = QueueCameraDraws(frame, view);
    Stats.Culled += queues.Culled;
    std::optional<ShadowRegion> region;
    if (fitted && fit.Enabled)
        region = FindShadowRegion(frame, fit, view.Projection);
    SetLighting(fit, frame, view);
    OpaquePass(queues, fit, region ? &*region : nullptr, view);
    LinePass(frame, view);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    TransparentPass(queues, fit);
    ParticlePass(frame, view);
    glDisable(GL_BLEND);
}

void GlRenderer::Gl::ClearPass(const CameraSettings& settings) {
    glDepthMask(GL_TRUE);
    const Color bg = settings.Background;
    switch (settings.Clear) {
        case ClearFlags::Skybox: {
            glClear(GL_DEPTH_BUFFER_BIT);
            // A vertical gradient: the background colour at the top, paler at the horizon.
            Color low = Color::Lerp(bg, Color::White(), 0.45f);
            std::vector<SpriteVertex> sky = {{{-1, -1, 0}, {0, 0}, low}, {{1, -1, 0}, {1, 0}, low},
                                             {{1, 1, 0}, {1, 1}, bg},    {{-1, -1, 0}, {0, 0}, low},
                                             {{1, 1, 0}, {1, 1}, bg},    {{-1, 1, 0}, {0, 1}, bg}};
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_BLEND);
            UseSprite(SpriteMode::Flat, Matrix4x4());
            DrawSprites(sky, GL_TRIANGLES);
            break;
        }
        case ClearFlags::SolidColor:
            glClearColor(bg.r, bg.g, bg.b, bg.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::Nothing:
            break;
    }
}

void GlRenderer::Gl::SetMaterial(const LitProgram& p, const Material& m, GLuint tex) {
    glUniform4f(p.uColor, m.Color.r, m.Color.g, m.Color.b, m.Color.a);
    glUniform3f(p.uEmission, m.Emission.r, m.Emission.g, m.Emission.b);
    glUniform1f(p.uRim, m.Rim);
    glBindTexture(GL_TEXTURE_2D, tex ? tex : WhiteTex);
}

void GlRenderer::Gl::UseSprite(SpriteMode mode, const Matrix4x4& viewProj) {
    const SpriteProgram& p = SpritePrograms[std::size_t(mode)];
    glUseProgram(p.Id);
    glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, viewProj.m.data());
    CurrentLit = nullptr;
}

// What every lit variant reads for this camera; the variants are then picked draw by draw.
void GlRenderer::Gl::SetLighting(const ShadowFit& fit, const RenderFrame& frame,
                                 const CameraView& view) {
    const Vector3 lightDir = fit.LightDirection;
    const Color lc = frame.Light.Color * frame.Light.Intensity;
    // Clip depth -1..1 spans DepthRange world units; the map stores it as 0..1.
    const float perUnit = 1.0f / std::max(fit.DepthRange, 1e-3f);
    for (const LitProgram& p : LitPrograms) {
        glUseProgram(p.Id);
        glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, view.Projection.ViewProjection().m.data());
        glUniformMatrix4fv(p.uLightViewProj, 1, GL_FALSE, fit.LightViewProj.m.data());
        glUniform3f(p.uLightDir, lightDir.x, lightDir.y, lightDir.z);
        glUniform3f(p.uLightColor, lc.r, lc.g, lc.b);
        glUniform3f(p.uSky, frame.Light.AmbientSky.r, frame.Light.AmbientSky.g,
                    frame.Light.AmbientSky.b);
        glUniform3f(p.uGround, frame.Light.AmbientGround.r, frame.Light.AmbientGround.g,
                    frame.Light.AmbientGround.b);
        glUniform3f(p.uEye, view.Eye.x, view.Eye.y, view.Eye.z);
        glUniform2f(p.uShadowTexel, 1.0f / float(ShadowTexWidth), 1.0f / float(ShadowTexHeight));
        glUniform2f(p.uShadowScale, float(fit.Width) / float(ShadowTexWidth),
                    float(fit.Height) / float(ShadowTexHeight));
        glUniform2f(p.uShadowBias, SHADOW_BIAS_WORLD * perUnit, SHADOW_SLOPE_BIAS_WORLD * perUnit);
        glUniform1i(p.uTex, 0);
        glUniform1i(p.uShadowMap, 1);
    }
    CurrentLit = nullptr;
    CurrentMaterial = nullptr;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, ShadowTex);
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::Gl::Use(Shading shading, const Material& m) {
    // A texture that failed to load draws the material untextured.
    const GLuint tex = m.Texture.empty() ? 0 : MaterialTexture(DataDir, m.Texture);
    const LitProgram& p = LitPrograms[LitVariant(shading, tex != 0)];
    if (&p != CurrentLit) {
        glUseProgram(p.Id);
        CurrentLit = &p;
        CurrentMaterial = nullptr;  // the material's uniforms are the program's own
    }
    if (&m != CurrentMaterial)
        SetMaterial(p, m, tex);
    CurrentMaterial = &m;
}

// Opaque meshes lit by the light, the hemisphere ambient and the rim term, one instanced draw
// per run (SortNearestFirst). On the camera the map was fitted to, the shadow lookup runs only
// within the shadow region: a run outside it is drawn without, and a cheap run across its
// border (a floor) is drawn once per box of the region and of the rest, cut by the scissor.
// Everything drawn without the lookup goes first: a software GL makes the first draw that
// reads the map wait until the map is drawn, and these draws are queued in that time instead
// of after it. Also uploads the transparent ones' instances.
void GlRenderer::Gl::OpaquePass(const DrawQueues& queues, const ShadowFit& fit,
                                const ShadowRegion* region, const CameraView& view) {
    glDisable(GL_BLEND);
    UploadInstances(queues.Instances);
    const auto& opaque = queues.Opaque;
    std::vector<PixelBox> shadowedBoxes, litBoxes;
    if (region) {
        shadowedBoxes = region->Boxes(true);
        litBoxes = region->Boxes(false);
    }
    // Each run with the shading it takes; a split one is drawn in both parts.
    struct Run {
        std::size_t Begin, End;
        Shading Shade;
        bool Split = false;
        Rect Bounds;
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < opaque.size();) {
        const QueuedDraw& first = opaque[i];
        std::size_t j = i + 1;
        while (j < opaque.size() && opaque[j].SameRun(first))
            ++j;
        Run run{i, j, ShadingOf(MaterialOf(*first.Draw), fit), false, {}};
        if (run.Shade == Shading::Shadowed && region && RunBounds(opaque, i, j, view, run.Bounds)) {
            const int triangles =
                int(j - i) * Meshes[std::size_t(first.Draw->Mesh)][std::size_t(first.Level)].Count /
                3;
            if (!region->Touches(run.Bounds))
                run.Shade = Shading::Lit;
            else
                run.Split = !region->Covers(run.Bounds) && triangles <= SPLIT_MAX_TRIANGLES;
        }
        Stats.Meshes += int(j - i);
        runs.push_back(run);
        i = j;
    }
    glCullFace(GL_BACK);
    for (const bool lookup : {false, true})
        for (const Run& run : runs) {
            const Shading shading =
                run.Split ? (lookup ? Shading::Shadowed : Shading::Lit) : run.Shade;
            if ((shading == Shading::Shadowed) != lookup)
                continue;
            const QueuedDraw& first = opaque[run.Begin];
            if (Closed(first.Draw->Mesh))
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            glFrontFace(first.Mirrored ? GL_CW : GL_CCW);
            Use(shading, MaterialOf(*first.Draw));
            if (!run.Split) {
                DrawInstances(first.Draw->Mesh, first.Level, run.Begin, run.End - run.Begin);
                continue;
            }
            for (const PixelBox& b : lookup ? shadowedBoxes : litBoxes)
                if (ScissorTo(b, run.Bounds))
                    DrawInstances(first.Draw->Mesh, first.Level, run.Begin, run.End - run.Begin);
            glScissor(region->Viewport.X, region->Viewport.Y, region->Viewport.Width,
                      region->Viewport.Height);
        }
    // Lines, sprites and transparent meshes show both sides.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

// Lines: flat ribbons facing the camera, unlit.
void GlRenderer::Gl::LinePass(const RenderFrame& frame, const CameraView& view) {
    std::vector<SpriteVertex> lineVerts;
    for (const LineDraw& l : frame.Lines) {
        if (!view.Sees(l.Layer))
            continue;
        auto strip = LineStrip(l.Points, l.Width, view.Eye);
        for (std::size_t i = 0; i + 3 < strip.size(); i += 2) {
            const Vector3 a = strip[i], b = strip[i + 1], c = strip[i + 2], d = strip[i + 3];
            for (const Vector3& p : {a, b, c, b, d, c})
                lineVerts.push_back({p, {0, 0}, l.Color});
        }
    }
    if (lineVerts.empty())
        return;
    UseSprite(SpriteMode::Flat, view.Projection.ViewProjection());
    DrawSprites(lineVerts, GL_TRIANGLES);
}

// Transparent meshes one by one, farthest first, blended, not writing depth. Their instances
// follow the opaque ones' in the buffer OpaquePass uploaded.
void GlRenderer::Gl::TransparentPass(const DrawQueues& queues, const ShadowFit& fit) {
    if (queues.Transparent.empty())
        return;
    CurrentLit = nullptr;  // the lines bound their own program since
    glDepthMask(GL_FALSE);
    for (std::size_t i = 0; i < queues.Transparent.size(); ++i) {
        const QueuedDraw& t = queues.Transparent[i];
        Use(ShadingOf(MaterialOf(*t.Draw), fit), MaterialOf(*t.Draw));
        DrawInstances(t.Draw->Mesh, t.Level, queues.Opaque.size() + i, 1);
        ++Stats.Meshes;
    }
    glDepthMask(GL_TRUE);
}

// Particles: round sprites facing the camera, blended.
void GlRenderer::Gl::ParticlePass(const RenderFrame& frame, const CameraView& view) {
    std::vector<SpriteVertex> sprites;
    const Vector3 right = view.Right, up = view.Up;
    for (const ParticleDraw& p : frame.Particles) {
        if (!view.Sees(p.Layer) || p.Size <= 0.0f)
            continue;
        Vector3 r = right * (p.Size * 0.5f), u = up * (p.Size * 0.5f);
        SpriteVertex v0{p.Position - r - u, {0, 0}, p.Color},
            v1{p.Position + r - u, {1, 0}, p.Color}, v2{p.Position + r + u, {1, 1}, p.Color},
            v3{p.Position - r + u, {0, 1}, p.Color};
        sprites.insert(sprites.end(), {v0, v1, v2, v0, v2, v3});
    }
    if (sprites.empty())
        return;
    UseSprite(SpriteMode::Round, view.Projection.ViewProjection());
    glDepthMask(GL_FALSE);
    DrawSprites(sprites, GL_TRIANGLES);
    glDepthMask(GL_TRUE);
}

// The screen-space overlay in pixels over every camera. Consecutive quads that share a texture
// (or have none) go in one draw; the order, and so what covers what, stays the frame's.
void GlRenderer::Gl::OverlayPass(const RenderFrame& frame) {
    if (frame.Overlay.empty())
        return;
    glViewport(0, 0, Width, Height);
    glScissor(0, 0, Width, Height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const Matrix4x4 ortho = Matrix4x4::Orthographic(0, float(Width), 0, float(Height), -1, 1);
    std::optional<SpriteMode> mode;
    glActiveTexture(GL_TEXTURE0);
    auto textureOf = [](const ScreenQuad& q) -> const Image* {
        return q.Texture && q.Texture->Width > 0 && q.Texture->Height > 0 ? q.Texture.get()
                                                                          : nullptr;
    };
    std::vector<SpriteVertex> batch;
    for (std::size_t i = 0; i < frame.Overlay.size();) {
        const ScreenQuad& first = frame.Overlay[i];
        const Image* tex = textureOf(first);
        batch.clear();
        std::size_t j = i;
        for (; j < frame.Overlay.size() && textureOf(frame.Overlay[j]) == tex; ++j) {
            const ScreenQuad& q = frame.Overlay[j];
            const Rect& r = q.Pixels;
            const float u0 = q.Uv.X, v0 = q.Uv.Y, u1 = q.Uv.X + q.Uv.Width,
                        v1 = q.Uv.Y + q.Uv.Height;
            batch.insert(batch.end(), {{{r.X, r.Y, 0}, {u0, v0}, q.Color},
                                       {{r.X + r.Width, r.Y, 0}, {u1, v0}, q.Color},
                                       {{r.X + r.Width, r.Y + r.Height, 0}, {u1, v1}, q.Color},
                                       {{r.X, r.Y, 0}, {u0, v0}, q.Color},
                                       {{r.X + r.Width, r.Y + r.Height, 0}, {u1, v1}, q.Color},
                                       {{r.X, r.Y + r.Height, 0}, {u0, v1}, q.Color}});
        }
        const SpriteMode want = tex ? SpriteMode::Textured : SpriteMode::Flat;
        if (mode != want) {
            UseSprite(want, ortho);
            mode = want;
        }
        if (tex)
            glBindTexture(GL_TEXTURE_2D, ImageTexture(first.Texture));
        DrawSprites(batch, GL_TRIANGLES);
        i = j;
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

Image GlRenderer::ReadPixels() {
    const int width = _gl->Width, height = _gl->Height;
    Image img(width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    std::vector<std::uint8_t> raw(img.Rgba.size());
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const std::size_t row = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y)  // GL's rows start at the bottom, the image's at the top
        std::copy_n(raw.begin() + std::ptrdiff_t(std::size_t(y) * row), row,
                    img.Rgba.begin() + std::ptrdiff_t(std::size_t(height - 1 - y) * row));
    for (std::size_t i = 3; i < img.Rgba.size(); i += 4)
        img.Rgba[i] = 255;  // the window is opaque whatever alpha the blending left behind
    return img;
}

}  // namespace engine::render
