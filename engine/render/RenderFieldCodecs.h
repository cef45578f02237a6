/*
 * Reads render enums and rectangles from JSON and reports bad input through the ReadContext. The
 * enum codecs share one template, which takes the parse function as a parameter, and each adds
 * just the list of names for its error message. The rectangle codec reads its members one by one.
 */
#pragma once
// How render enums and rectangles appear in scene files: by name ("Cube", "DepthOnly",
// "Debris") and as {"X": 0, "Y": 0, "Width": 1, "Height": 1}.
#include "engine/assets/TypeRegistry.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleBurst.h"

namespace engine::render {
std::string_view ToString(ClearFlags flags);
std::optional<ClearFlags> ParseClearFlags(std::string_view name);
std::string_view ToString(ParticlePreset preset);
}  // namespace engine::render

namespace engine::assets {

// Parse is fixed at compile time, and it alone decides which names are accepted.
template <class E, std::optional<E> (*Parse)(std::string_view)>
struct NamedEnumCodec : PlainCopy<E> {
    static void Read(const nlohmann::json& v, E& out, ReadContext& ctx, const char* names) {
        if (!v.is_string())
            ctx.Fail(std::string("expected one of ") + names + ", found " + Impl::JsonKind(v));
        // Reached only with a string, and the dereference below needs a value: both count on Fail
        // not returning.
        auto parsed = Parse(v.get<std::string>());
        if (!parsed)
            ctx.Fail("unknown value \"" + v.get<std::string>() + "\" (one of " + names + ")");
        out = *parsed;
    }
};

template <>
struct FieldCodec<render::PrimitiveMesh>
    : NamedEnumCodec<render::PrimitiveMesh, &render::ParsePrimitiveMesh> {
    static void Read(const nlohmann::json& v, render::PrimitiveMesh& out, ReadContext& ctx) {
        // The qualification is needed because this Read hides the four-argument one in the base.
        // The list is only message text, so a new mesh name must be added here as well as in
        // ParsePrimitiveMesh.
        NamedEnumCodec::Read(v, out, ctx, "Cube, Sphere, Capsule, Cylinder, Plane, Quad");
    }
};

template <>
struct FieldCodec<render::ClearFlags>
    : NamedEnumCodec<render::ClearFlags, &render::ParseClearFlags> {
    static void Read(const nlohmann::json& v, render::ClearFlags& out, ReadContext& ctx) {
        NamedEnumCodec::Read(v, out, ctx, "Skybox, SolidColor, DepthOnly, Nothing");
    }
};

template <>
struct FieldCodec<render::ParticlePreset>
    : NamedEnumCodec<render::ParticlePreset, &render::ParsePreset> {
    static void Read(const nlohmann::json& v, render::ParticlePreset& out, ReadContext& ctx) {
        NamedEnumCodec::Read(v, out, ctx, "Debris, HealSparkle, EnemyDeath");
    }
};

template <>
struct FieldCodec<render::Rect> : PlainCopy<render::Rect> {
    // Members may come in any order, and a missing one keeps the default of Rect, so {} yields a
    // default rectangle.
    static void Read(const nlohmann::json& v, render::Rect& out, ReadContext& ctx) {
        if (!v.is_object())
            ctx.Fail(std::string("expected {\"X\", \"Y\", \"Width\", \"Height\"}, found ") +
                     Impl::JsonKind(v));
        // Filled locally so that out changes only after every member has been read.
        render::Rect r;
        for (auto it = v.begin(); it != v.end(); ++it) {
            // Lives for one iteration, covering both a failed number and an unknown key.
            FieldScope scope(ctx, it.key());
            float f = Impl::ReadFloat(it.value(), ctx);
            if (it.key() == "X")
                r.X = f;
            else if (it.key() == "Y")
                r.Y = f;
            else if (it.key() == "Width")
                r.Width = f;
            else if (it.key() == "Height")
                r.Height = f;
            else
                ctx.Fail("unknown member (X, Y, Width or Height)");
        }
        out = r;
    }
};

}  // namespace engine::assets
