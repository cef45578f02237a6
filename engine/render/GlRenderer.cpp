#include "engine/render/GlRenderer.h"

#include "engine/render/Frustum.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/assets/AssetPath.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace engine::render {

using core::Color;
using core::Quaternion;
using core::Vector2;
using core::Vector3;

namespace {

constexpr int SHADOW_SIZE = 2048;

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

const char* LIT_FS = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLight;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uRim;
uniform int uLit;
uniform int uUseTex;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform int uShadows;
uniform float uShadowTexel;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uEye;
out vec4 frag;
float Shadow(vec3 n) {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z > 1.0 || p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0) return 1.0;
    float bias = 0.0008 + 0.002 * (1.0 - max(dot(n, -uLightDir), 0.0));
    float s = 0.0;
    // Four bilinear comparisons (each already blends 2 x 2 texels) give a soft 4 x 4 edge.
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            s += texture(uShadow, vec3(p.xy + (vec2(x, y) - 0.5) * 1.5 * uShadowTexel, p.z - bias));
    return s / 4.0;
}
void main() {
    vec4 base = uColor;
    if (uUseTex == 1) base *= texture(uTex, vUv);
    if (uLit == 0) { frag = vec4(base.rgb + uEmission, base.a); return; }
    vec3 n = normalize(vNormal);
    float ndl = max(dot(n, -uLightDir), 0.0);
    float sh = uShadows == 1 ? Shadow(n) : 1.0;
    vec3 amb = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 col = base.rgb * (amb + uLightColor * ndl * sh);
    vec3 v = normalize(uEye - vWorld);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * uRim;
    col += rim * vec3(1.0, 0.97, 0.9) + uEmission;
    frag = vec4(col, base.a);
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

// Flat colour, round sprites (particles) or textured quads (overlay), all with vertex colour.
const char* SPRITE_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() { vUv = aUv; vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

const char* SPRITE_FS = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform int uMode;
uniform sampler2D uTex;
out vec4 frag;
void main() {
    if (uMode == 1) {
        float d = length(vUv - vec2(0.5)) * 2.0;
        if (d > 1.0) discard;
        frag = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.6, 1.0, d)));
    } else if (uMode == 2) {
        frag = vColor * texture(uTex, vUv);
    } else {
        frag = vColor;
    }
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
        throw std::runtime_error(std::string("[GlRenderer] shader failed to compile: ") + log);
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
        throw std::runtime_error(std::string("[GlRenderer] shader failed to link: ") + log);
    }
    return p;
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

Instance MakeInstance(const Matrix4x4& model) {
    Matrix4x4 n = model.Inverse().Transposed();
    return {model.m,
            {n.At(0, 0), n.At(1, 0), n.At(2, 0), n.At(0, 1), n.At(1, 1), n.At(2, 1), n.At(0, 2),
             n.At(1, 2), n.At(2, 2)}};
}

}  // namespace

struct GlRenderer::Gl {
    struct MeshBuffers {
        GLuint Vao = 0, Vbo = 0, Ibo = 0;
        GLsizei Count = 0;
    };
    std::array<MeshBuffers, PRIMITIVE_MESH_COUNT> Meshes{};
    GLuint Lit = 0, Shadow = 0, Sprite = 0;
    GLuint SpriteVao = 0, SpriteVbo = 0;
    GLuint InstanceVbo = 0;  // the instances of the current pass, refilled per pass
    GLuint ShadowFbo = 0, ShadowTex = 0;
    GLuint WhiteTex = 0;
    std::map<std::string, GLuint> Textures;  // material texture path -> texture (0 = failed)
    struct Uploaded {
        std::weak_ptr<const Image> Source;
        GLuint Tex = 0;
    };
    std::map<const Image*, Uploaded> ImageTextures;

    // Uniform locations of the lit program.
    GLint uViewProj, uLightViewProj, uColor, uEmission, uRim, uLit, uUseTex, uTex, uShadowMap,
        uShadows, uShadowTexel, uLightDir, uLightColor, uSky, uGround, uEye;
    GLint sLightViewProj;
    GLint pViewProj, pMode, pTex;

    ~Gl() {
        for (auto& m : Meshes) {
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
        glDeleteProgram(Lit);
        glDeleteProgram(Shadow);
        glDeleteProgram(Sprite);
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
            core::Log::Error(std::string("[GlRenderer] texture ") + path + ": " + e.what());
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

    // Draws `count` instances of `mesh` starting at instance `first` of the uploaded ones.
    void DrawInstances(PrimitiveMesh mesh, std::size_t first, std::size_t count) {
        const MeshBuffers& b = Meshes[std::size_t(mesh)];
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
    }

    void DrawSprites(const std::vector<SpriteVertex>& verts, GLenum mode) {
        if (verts.empty())
            return;
        glBindVertexArray(SpriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, SpriteVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(SpriteVertex)), verts.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(mode, 0, GLsizei(verts.size()));
    }
};

GlRenderer::GlRenderer(std::string dataDir)
    : _gl(std::make_unique<Gl>()), _dataDir(std::move(dataDir)) {
    glewExperimental = GL_TRUE;
    GLenum err = glewInit();
    // GLEW may report no GLX display under some drivers even though the context works.
    if (err != GLEW_OK && err != GLEW_ERROR_NO_GLX_DISPLAY)
        throw std::runtime_error(std::string("[GlRenderer] GLEW failed: ") +
                                 reinterpret_cast<const char*>(glewGetErrorString(err)));
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!glCreateShader)
        throw std::runtime_error("[GlRenderer] no OpenGL 3.3 functions in this context");

    Gl& g = *_gl;
    g.Lit = Link(LIT_VS, LIT_FS);
    g.Shadow = Link(SHADOW_VS, SHADOW_FS);
    g.Sprite = Link(SPRITE_VS, SPRITE_FS);
    auto U = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    g.uViewProj = U(g.Lit, "uViewProj");
    g.uLightViewProj = U(g.Lit, "uLightViewProj");
    g.uColor = U(g.Lit, "uColor");
    g.uEmission = U(g.Lit, "uEmission");
    g.uRim = U(g.Lit, "uRim");
    g.uLit = U(g.Lit, "uLit");
    g.uUseTex = U(g.Lit, "uUseTex");
    g.uTex = U(g.Lit, "uTex");
    g.uShadowMap = U(g.Lit, "uShadow");
    g.uShadows = U(g.Lit, "uShadows");
    g.uShadowTexel = U(g.Lit, "uShadowTexel");
    g.uLightDir = U(g.Lit, "uLightDir");
    g.uLightColor = U(g.Lit, "uLightColor");
    g.uSky = U(g.Lit, "uSky");
    g.uGround = U(g.Lit, "uGround");
    g.uEye = U(g.Lit, "uEye");
    g.sLightViewProj = U(g.Shadow, "uLightViewProj");
    g.pViewProj = U(g.Sprite, "uViewProj");
    g.pMode = U(g.Sprite, "uMode");
    g.pTex = U(g.Sprite, "uTex");

    for (int i = 0; i < PRIMITIVE_MESH_COUNT; ++i) {
        const MeshData& m = Primitive(static_cast<PrimitiveMesh>(i));
        auto& b = g.Meshes[std::size_t(i)];
        glGenVertexArrays(1, &b.Vao);
        glBindVertexArray(b.Vao);
        glGenBuffers(1, &b.Vbo);
        glBindBuffer(GL_ARRAY_BUFFER, b.Vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.Vertices.size() * sizeof(Vertex)),
                     m.Vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &b.Ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.Ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.Indices.size() * sizeof(std::uint32_t)),
                     m.Indices.data(), GL_STATIC_DRAW);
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
    glBindTexture(GL_TEXTURE_2D, g.ShadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, SHADOW_SIZE, SHADOW_SIZE, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &g.ShadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.ShadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.ShadowTex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("[GlRenderer] the shadow map framebuffer is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    Image white(1, 1, Color::White());
    g.WhiteTex = Gl::Upload(white, true);
}

GlRenderer::~GlRenderer() = default;

std::string GlRenderer::Version() const {
    const GLubyte* s = glGetString(GL_VERSION);
    return s ? reinterpret_cast<const char*>(s) : "";
}

std::string GlRenderer::RendererName() const {
    const GLubyte* s = glGetString(GL_RENDERER);
    return s ? reinterpret_cast<const char*>(s) : "";
}

void GlRenderer::Render(const RenderFrame& frame, Vector2 screen) {
    Gl& g = *_gl;
    _stats = {};
    _width = std::max(1, int(std::lround(screen.x)));
    _height = std::max(1, int(std::lround(screen.y)));
    auto order = CameraDrawOrder(frame);
    static const Material missing = [] {
        Material m;
        m.Name = "missing";
        m.Color = {1, 0, 1, 1};
        return m;
    }();

    // Light space: an orthographic box around what the first camera sees near it.
    Matrix4x4 lightViewProj;
    const bool shadows = frame.Light.Shadows && !order.empty();
    Vector3 lightDir = frame.Light.Direction.Normalized();
    if (lightDir.SqrMagnitude() < 0.5f)
        lightDir = Vector3::Down();
    if (shadows) {
        const RenderCamera& cam = frame.Cameras[order.front()];
        CameraProjection proj(cam.Settings, cam.Position, cam.Rotation, screen);
        float dist = std::min(frame.Light.ShadowDistance, cam.Settings.FarClip);
        // The view's centre on the ground plane when the camera looks down at it, otherwise
        // half the shadow distance ahead.
        Vector3 fwd = proj.Forward();
        Vector3 center = cam.Position + fwd * (dist * 0.5f);
        if (fwd.y < -0.1f) {
            float t = std::min(-cam.Position.y / fwd.y, dist);
            center = cam.Position + fwd * t;
        }
        float radius = cam.Settings.Orthographic
                           ? std::max(cam.Settings.OrthographicSize * proj.Aspect(),
                                      cam.Settings.OrthographicSize) *
                                 1.5f
                           : dist * 0.6f;
        Quaternion lightRot = Quaternion::LookRotation(
            lightDir, std::fabs(lightDir.y) > 0.95f ? Vector3::Forward() : Vector3::Up());
        Matrix4x4 view =
            Matrix4x4::TRS(center - lightDir * (radius * 3.0f), lightRot, Vector3::One()).Inverse();
        lightViewProj =
            Matrix4x4::Orthographic(-radius, radius, -radius, radius, 0.1f, radius * 6.0f) * view;

        glBindFramebuffer(GL_FRAMEBUFFER, g.ShadowFbo);
        glViewport(0, 0, SHADOW_SIZE, SHADOW_SIZE);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(g.Shadow);
        glUniformMatrix4fv(g.sLightViewProj, 1, GL_FALSE, lightViewProj.m.data());
        Frustum lightBox(lightViewProj);
        std::vector<const MeshDraw*> casters;
        for (const MeshDraw& d : frame.Meshes) {
            const Material& m = d.MaterialRef ? *d.MaterialRef : missing;
            if (!m.CastShadows || m.Transparent)
                continue;
            auto [centre, radius] = Bounds(d);
            if (lightBox.SphereVisible(centre, radius))
                casters.push_back(&d);
        }
        // One instanced draw per mesh kind.
        std::stable_sort(casters.begin(), casters.end(),
                         [](const MeshDraw* a, const MeshDraw* b) { return a->Mesh < b->Mesh; });
        std::vector<Instance> instances;
        instances.reserve(casters.size());
        for (const MeshDraw* d : casters)
            instances.push_back(MakeInstance(d->Model));
        g.UploadInstances(instances);
        for (std::size_t i = 0; i < casters.size();) {
            std::size_t j = i;
            while (j < casters.size() && casters[j]->Mesh == casters[i]->Mesh)
                ++j;
            g.DrawInstances(casters[i]->Mesh, i, j - i);
            ++_stats.DrawCalls;
            i = j;
        }
        _stats.ShadowCasters = int(casters.size());
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    glDisable(GL_CULL_FACE);  // the primitives are closed; winding stays irrelevant
    glEnable(GL_SCISSOR_TEST);
    for (std::size_t ci : order) {
        const RenderCamera& cam = frame.Cameras[ci];
        CameraProjection proj(cam.Settings, cam.Position, cam.Rotation, screen);
        Rect px = proj.PixelRect();
        GLint x = GLint(std::lround(px.X)), y = GLint(std::lround(px.Y));
        GLsizei w = GLsizei(std::lround(px.Width)), h = GLsizei(std::lround(px.Height));
        if (w <= 0 || h <= 0)
            continue;
        ++_stats.Cameras;
        glViewport(x, y, w, h);
        glScissor(x, y, w, h);
        glDepthMask(GL_TRUE);
        const Color bg = cam.Settings.Background;
        switch (cam.Settings.Clear) {
            case ClearFlags::Skybox: {
                glClear(GL_DEPTH_BUFFER_BIT);
                // A vertical gradient: the background colour at the top, paler at the horizon.
                Color low = Color::Lerp(bg, Color::White(), 0.45f);
                std::vector<SpriteVertex> sky = {
                    {{-1, -1, 0}, {0, 0}, low}, {{1, -1, 0}, {1, 0}, low},
                    {{1, 1, 0}, {1, 1}, bg},    {{-1, -1, 0}, {0, 0}, low},
                    {{1, 1, 0}, {1, 1}, bg},    {{-1, 1, 0}, {0, 1}, bg}};
                glDisable(GL_DEPTH_TEST);
                glDisable(GL_BLEND);
                glUseProgram(g.Sprite);
                Matrix4x4 id;
                glUniformMatrix4fv(g.pViewProj, 1, GL_FALSE, id.m.data());
                glUniform1i(g.pMode, 0);
                g.DrawSprites(sky, GL_TRIANGLES);
                ++_stats.DrawCalls;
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
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        const std::uint32_t mask = cam.Settings.CullingMask;
        auto visible = [mask](int layer) {
            return layer >= 0 && layer < 32 && (mask & (1u << unsigned(layer))) != 0;
        };

        glUseProgram(g.Lit);
        glUniformMatrix4fv(g.uViewProj, 1, GL_FALSE, proj.ViewProjection().m.data());
        glUniformMatrix4fv(g.uLightViewProj, 1, GL_FALSE, lightViewProj.m.data());
        glUniform3f(g.uLightDir, lightDir.x, lightDir.y, lightDir.z);
        const Color lc = frame.Light.Color * frame.Light.Intensity;
        glUniform3f(g.uLightColor, lc.r, lc.g, lc.b);
        glUniform3f(g.uSky, frame.Light.AmbientSky.r, frame.Light.AmbientSky.g,
                    frame.Light.AmbientSky.b);
        glUniform3f(g.uGround, frame.Light.AmbientGround.r, frame.Light.AmbientGround.g,
                    frame.Light.AmbientGround.b);
        glUniform3f(g.uEye, cam.Position.x, cam.Position.y, cam.Position.z);
        glUniform1i(g.uShadows, shadows ? 1 : 0);
        glUniform1f(g.uShadowTexel, 1.0f / float(SHADOW_SIZE));
        glUniform1i(g.uTex, 0);
        glUniform1i(g.uShadowMap, 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, g.ShadowTex);
        glActiveTexture(GL_TEXTURE0);

        auto setMaterial = [&](const Material& m) {
            glUniform4f(g.uColor, m.Color.r, m.Color.g, m.Color.b, m.Color.a);
            glUniform3f(g.uEmission, m.Emission.r, m.Emission.g, m.Emission.b);
            glUniform1f(g.uRim, m.Rim);
            glUniform1i(g.uLit, m.Lit ? 1 : 0);
            GLuint tex = m.Texture.empty() ? 0 : g.MaterialTexture(_dataDir, m.Texture);
            glUniform1i(g.uUseTex, tex ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, tex ? tex : g.WhiteTex);
        };

        glDisable(GL_BLEND);
        std::vector<const MeshDraw*> opaque;
        std::vector<std::pair<float, const MeshDraw*>> transparent;
        Frustum view(proj.ViewProjection());
        for (const MeshDraw& d : frame.Meshes) {
            if (!visible(d.Layer))
                continue;
            auto [centre, radius] = Bounds(d);
            if (!view.SphereVisible(centre, radius)) {
                ++_stats.Culled;
                continue;
            }
            if (d.MaterialRef && d.MaterialRef->Transparent) {
                Vector3 c = d.Model.MultiplyPoint3x4({});
                transparent.emplace_back((c - cam.Position).SqrMagnitude(), &d);
                continue;
            }
            opaque.push_back(&d);
        }
        std::stable_sort(transparent.begin(), transparent.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        // Opaque meshes of one material and one mesh kind go in one instanced draw; the
        // transparent ones follow one by one, farthest first.
        auto materialOf = [&](const MeshDraw* d) -> const Material* {
            return d->MaterialRef ? d->MaterialRef.get() : &missing;
        };
        std::stable_sort(opaque.begin(), opaque.end(), [&](const MeshDraw* a, const MeshDraw* b) {
            const Material *ma = materialOf(a), *mb = materialOf(b);
            return ma != mb ? std::less<const Material*>()(ma, mb) : a->Mesh < b->Mesh;
        });
        std::vector<Instance> instances;
        instances.reserve(opaque.size() + transparent.size());
        for (const MeshDraw* d : opaque)
            instances.push_back(MakeInstance(d->Model));
        for (const auto& t : transparent)
            instances.push_back(MakeInstance(t.second->Model));
        g.UploadInstances(instances);
        const Material* current = nullptr;
        for (std::size_t i = 0; i < opaque.size();) {
            const Material* m = materialOf(opaque[i]);
            std::size_t j = i;
            while (j < opaque.size() && materialOf(opaque[j]) == m &&
                   opaque[j]->Mesh == opaque[i]->Mesh)
                ++j;
            if (m != current)
                setMaterial(*m);
            current = m;
            g.DrawInstances(opaque[i]->Mesh, i, j - i);
            ++_stats.DrawCalls;
            _stats.Meshes += int(j - i);
            i = j;
        }

        // Lines: flat ribbons facing the camera, unlit.
        std::vector<SpriteVertex> lineVerts;
        for (const LineDraw& l : frame.Lines) {
            if (!visible(l.Layer))
                continue;
            auto strip = LineStrip(l.Points, l.Width, cam.Position);
            for (std::size_t i = 0; i + 3 < strip.size(); i += 2) {
                const Vector3 a = strip[i], b = strip[i + 1], c = strip[i + 2], d = strip[i + 3];
                for (const Vector3& p : {a, b, c, b, d, c})
                    lineVerts.push_back({p, {0, 0}, l.Color});
            }
        }
        glUseProgram(g.Sprite);
        glUniformMatrix4fv(g.pViewProj, 1, GL_FALSE, proj.ViewProjection().m.data());
        glUniform1i(g.pMode, 0);
        glUniform1i(g.pTex, 0);
        if (!lineVerts.empty()) {
            g.DrawSprites(lineVerts, GL_TRIANGLES);
            ++_stats.DrawCalls;
        }

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (!transparent.empty()) {
            glUseProgram(g.Lit);
            glDepthMask(GL_FALSE);
            for (std::size_t i = 0; i < transparent.size(); ++i) {
                setMaterial(*materialOf(transparent[i].second));
                g.DrawInstances(transparent[i].second->Mesh, opaque.size() + i, 1);
                ++_stats.DrawCalls;
                ++_stats.Meshes;
            }
            glDepthMask(GL_TRUE);
        }

        std::vector<SpriteVertex> sprites;
        Vector3 right = cam.Rotation * Vector3::Right();
        Vector3 up = cam.Rotation * Vector3::Up();
        for (const ParticleDraw& p : frame.Particles) {
            if (!visible(p.Layer) || p.Size <= 0.0f)
                continue;
            Vector3 r = right * (p.Size * 0.5f), u = up * (p.Size * 0.5f);
            SpriteVertex v0{p.Position - r - u, {0, 0}, p.Color},
                v1{p.Position + r - u, {1, 0}, p.Color}, v2{p.Position + r + u, {1, 1}, p.Color},
                v3{p.Position - r + u, {0, 1}, p.Color};
            sprites.insert(sprites.end(), {v0, v1, v2, v0, v2, v3});
        }
        if (!sprites.empty()) {
            glUseProgram(g.Sprite);
            glUniform1i(g.pMode, 1);
            glDepthMask(GL_FALSE);
            g.DrawSprites(sprites, GL_TRIANGLES);
            glDepthMask(GL_TRUE);
            ++_stats.DrawCalls;
        }
        glDisable(GL_BLEND);
    }

    // Overlay in screen pixels over everything.
    if (!frame.Overlay.empty()) {
        glViewport(0, 0, _width, _height);
        glScissor(0, 0, _width, _height);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(g.Sprite);
        Matrix4x4 ortho = Matrix4x4::Orthographic(0, float(_width), 0, float(_height), -1, 1);
        glUniformMatrix4fv(g.pViewProj, 1, GL_FALSE, ortho.m.data());
        glUniform1i(g.pTex, 0);
        glActiveTexture(GL_TEXTURE0);
        for (const ScreenQuad& q : frame.Overlay) {
            const Rect& r = q.Pixels;
            const float u0 = q.Uv.X, v0 = q.Uv.Y, u1 = q.Uv.X + q.Uv.Width,
                        v1 = q.Uv.Y + q.Uv.Height;
            std::vector<SpriteVertex> v = {{{r.X, r.Y, 0}, {u0, v0}, q.Color},
                                           {{r.X + r.Width, r.Y, 0}, {u1, v0}, q.Color},
                                           {{r.X + r.Width, r.Y + r.Height, 0}, {u1, v1}, q.Color},
                                           {{r.X, r.Y, 0}, {u0, v0}, q.Color},
                                           {{r.X + r.Width, r.Y + r.Height, 0}, {u1, v1}, q.Color},
                                           {{r.X, r.Y + r.Height, 0}, {u0, v1}, q.Color}};
            if (q.Texture && q.Texture->Width > 0 && q.Texture->Height > 0) {
                glUniform1i(g.pMode, 2);
                glBindTexture(GL_TEXTURE_2D, g.ImageTexture(q.Texture));
            } else {
                glUniform1i(g.pMode, 0);
            }
            g.DrawSprites(v, GL_TRIANGLES);
            ++_stats.DrawCalls;
        }
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR)
        core::Log::Error("[GlRenderer] OpenGL error " + std::to_string(err) + " in the frame");
}

Image GlRenderer::ReadPixels() {
    Image img(_width, _height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    std::vector<std::uint8_t> raw(img.Rgba.size());
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const std::size_t row = std::size_t(_width) * 4;
    for (int y = 0; y < _height; ++y)  // GL's rows start at the bottom, the image's at the top
        std::copy_n(raw.begin() + std::ptrdiff_t(std::size_t(y) * row), row,
                    img.Rgba.begin() + std::ptrdiff_t(std::size_t(_height - 1 - y) * row));
    for (std::size_t i = 3; i < img.Rgba.size(); i += 4)
        img.Rgba[i] = 255;  // the window is opaque whatever alpha the blending left behind
    return img;
}

}  // namespace engine::render
