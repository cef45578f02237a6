#pragma once
// The type registry: every type that appears in an asset file (components, settings assets,
// the value records inside them) declares its fields once, and the readers use those
// declarations to fill objects from JSON, strictly, and to copy objects field by field when
// a template is instantiated.
//
// A described type has a public static member
//
//     static void Describe(engine::assets::TypeBuilder<Self>& type);
//
// that lists its fields (`type.Field("_hp", &Self::_hp)`) and, for a derived type, its
// described base first (`type.Base<LinkableView>()`). Value records (a catalogue entry, a
// key-value pair) only need Describe; components and settings assets, which are created from
// a type name in a file, are also registered by name: `registry.Register<Rigidbody>("Rigidbody")`.
//
// Field types a file can fill: bool, integers, float, double, std::string, enums (as their
// integer), Vector2, Vector3, Quaternion, Color, std::vector of any of these, described value
// records, AssetRef<T> (a path under assets/), and the scene references declared in
// engine/scene (Ref<GameObject>, Ref<Transform>, Ref<SomeComponent>). New kinds are added by
// specialising FieldCodec<T>.
//
// Main-thread only; a registry is filled at start-up and only read afterwards.
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetError.h"
#include "engine/core/Color.h"
#include "engine/core/ErrorText.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine::assets {

class AssetDatabase;
class TypeRegistry;

/// The polymorphic root of everything the registry can create by name.
class Serializable {
public:
    virtual ~Serializable() = default;
};

/// Where a value is being read from. Load errors are built from it, so they name the file,
/// the object path and the field. Readers of richer files (scenes, templates) derive from it.
class ReadContext {
public:
    ReadContext(std::string file, const TypeRegistry& registry, AssetDatabase* assets);
    virtual ~ReadContext() = default;

    const std::string& File() const { return _file; }
    const TypeRegistry& Registry() const { return _registry; }
    /// May be null: then the file cannot refer to other assets.
    AssetDatabase* Assets() const { return _assets; }

    /// The object being read ("Level_1/Enemies/Enemy (2)"); empty for settings assets.
    std::string ObjectPath;
    /// The field being read, outermost first: {"EnemyView", "_attackDamage"} reads
    /// as "EnemyView._attackDamage"; list elements appear as "[2]".
    std::vector<std::string> FieldPath;

    std::string FieldText() const;
    /// Throws an AssetError naming the file, object path and field.
    [[noreturn]] void Fail(const std::string& problem) const;

    /// When collecting (validation), Guard runs `body` and records an AssetError it throws
    /// instead of passing it on, so one pass reports every problem. Otherwise it just runs it.
    void Guard(const std::function<void()>& body);
    void CollectErrors(bool collect) { _collect = collect; }
    /// Readers that remember work for later (references resolved once the file is built)
    /// return how much they hold, and drop what was added after a mark when Guard catches a
    /// failure: the value that work pointed into is not kept.
    virtual std::size_t Mark() const { return 0; }
    virtual void Rewind(std::size_t mark) { (void)mark; }
    bool Collecting() const { return _collect; }
    const std::vector<AssetError>& Errors() const { return _errors; }
    void AddError(AssetError error) { _errors.push_back(std::move(error)); }

private:
    std::string _file;
    const TypeRegistry& _registry;
    AssetDatabase* _assets;
    bool _collect = false;
    std::vector<AssetError> _errors;
};

/// NormaliseAssetPath(path), or ctx.Fail with its reason.
std::string CheckedAssetPath(const std::string& path, const ReadContext& ctx);

/// Pushes one field-path element for the duration of a scope.
class FieldScope {
public:
    FieldScope(ReadContext& ctx, std::string name) : _ctx(ctx) {
        _ctx.FieldPath.push_back(std::move(name));
    }
    ~FieldScope() { _ctx.FieldPath.pop_back(); }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

private:
    ReadContext& _ctx;
};

/// Copying an object for instantiation. The scene layer derives from it to map references
/// that point inside the copied hierarchy onto the copies.
class CopyContext {
public:
    virtual ~CopyContext() = default;
};

/// One declared field: how to fill it from JSON and how to copy it to another instance.
/// `object` points at the described type itself (never at a base subobject).
struct FieldInfo {
    std::string Name;
    std::function<void(void* object, const nlohmann::json& value, ReadContext& ctx)> Read;
    std::function<void(const void* source, void* target, CopyContext& ctx)> Copy;
};

/// Turns JSON into a value of T and copies it. Specialise for new field kinds.
template <class T, class Enable = void>
struct FieldCodec;

template <class T>
class TypeBuilder;

/// True for types with a static Describe(TypeBuilder<T>&).
template <class T>
concept Described = requires(TypeBuilder<T>& b) {
    T::Describe(b);
};

/// Collects a type's field declarations.
template <class T>
class TypeBuilder {
public:
    template <class M>
    TypeBuilder& Field(std::string name, M T::*member) {
        for (const auto& f : _fields)
            if (f.Name == name)
                throw std::logic_error(engine::core::ErrorPrefix<TypeRegistry>() +
                                       "field declared twice: " + name);
        FieldInfo info;
        info.Name = std::move(name);
        info.Read = [member](void* object, const nlohmann::json& value, ReadContext& ctx) {
            FieldCodec<M>::Read(value, static_cast<T*>(object)->*member, ctx);
        };
        info.Copy = [member](const void* source, void* target, CopyContext& ctx) {
            FieldCodec<M>::Copy(static_cast<const T*>(source)->*member,
                                static_cast<T*>(target)->*member, ctx);
        };
        _fields.push_back(std::move(info));
        return *this;
    }

    /// A text field that names a file under the assets folder (a texture, a sprite, a font).
    /// Empty means none; anything else must pass NormaliseAssetPath and is kept normalised.
    TypeBuilder& AssetPathField(std::string name, std::string T::*member) {
        Field(std::move(name), member);
        auto& read = _fields.back().Read;
        read = [member, plain = std::move(read)](void* object, const nlohmann::json& value,
                                                 ReadContext& ctx) {
            plain(object, value, ctx);
            std::string& path = static_cast<T*>(object)->*member;
            if (!path.empty())
                path = CheckedAssetPath(path, ctx);
        };
        return *this;
    }

    /// Declares the fields of a described base class as fields of T (call it first).
    template <class B>
    requires Described<B> && std::is_base_of_v<B, T> TypeBuilder& Base() {
        TypeBuilder<B> base;
        B::Describe(base);
        for (auto& f : base.TakeFields()) {
            FieldInfo info;
            info.Name = f.Name;
            auto read = std::move(f.Read);
            auto copy = std::move(f.Copy);
            info.Read = [read](void* object, const nlohmann::json& value, ReadContext& ctx) {
                read(static_cast<B*>(static_cast<T*>(object)), value, ctx);
            };
            info.Copy = [copy](const void* source, void* target, CopyContext& ctx) {
                copy(static_cast<const B*>(static_cast<const T*>(source)),
                     static_cast<B*>(static_cast<T*>(target)), ctx);
            };
            _fields.push_back(std::move(info));
        }
        return *this;
    }

    std::vector<FieldInfo> TakeFields() { return std::move(_fields); }

private:
    std::vector<FieldInfo> _fields;
};

/// The fields of a described type, built once.
template <Described T>
const std::vector<FieldInfo>& FieldsOf() {
    static const std::vector<FieldInfo> fields = [] {
        TypeBuilder<T> b;
        T::Describe(b);
        return b.TakeFields();
    }();
    return fields;
}

/// Fills `object` (a T, as void*) from a JSON object using `fields`. Members not listed in
/// `skip` that are not declared fields are errors; absent fields keep their defaults.
void ReadFields(const std::vector<FieldInfo>& fields, void* object, const nlohmann::json& json,
                ReadContext& ctx, std::initializer_list<std::string_view> skip = {});
void CopyFields(const std::vector<FieldInfo>& fields, const void* source, void* target,
                CopyContext& ctx);

/// A registered, nameable type.
struct TypeInfo {
    std::string Name;
    std::type_index Type = typeid(void);
    std::vector<FieldInfo> Fields;
    /// A default-constructed instance.
    std::function<std::unique_ptr<Serializable>()> Create;
    /// The instance as the described type (for the field functions).
    std::function<void*(Serializable*)> Self;

    const FieldInfo* FindField(std::string_view name) const;
};

class TypeRegistry {
public:
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    /// Registers T under `name` (the "type" text of files). A name or type registered twice,
    /// or a declared field named "type", "id" or "enabled" (the readers' own members), is a
    /// programming error (std::logic_error).
    template <class T>
    requires Described<T> && std::is_base_of_v<Serializable, T> &&
        std::is_default_constructible_v<T>
    const TypeInfo& Register(std::string name) {
        auto info = std::make_unique<TypeInfo>();
        info->Name = std::move(name);
        info->Type = typeid(T);
        info->Fields = FieldsOf<T>();
        info->Create = [] { return std::unique_ptr<Serializable>(std::make_unique<T>()); };
        info->Self = [](Serializable* s) -> void* { return static_cast<T*>(s); };
        return Add(std::move(info));
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    /// The registered type of a live instance (its dynamic type), or null.
    const TypeInfo* TypeOf(const Serializable& instance) const {
        return Find(std::type_index(typeid(instance)));
    }
    /// Registered names, sorted.
    std::vector<std::string> Names() const;

private:
    const TypeInfo& Add(std::unique_ptr<TypeInfo> info);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> _byName;
    std::map<std::type_index, const TypeInfo*> _byType;
};

// ---- codecs of the basic field kinds -------------------------------------------------------

namespace Impl {
const char* JsonKind(const nlohmann::json& value);
float ReadFloat(const nlohmann::json& value, ReadContext& ctx);
/// A finite number whose magnitude is at most `limit`.
double ReadNumber(const nlohmann::json& value, double limit, ReadContext& ctx);
void ReadFloats(const nlohmann::json& value, float* out, std::size_t minCount, std::size_t maxCount,
                std::size_t& count, ReadContext& ctx, const char* expected);
long long ReadInteger(const nlohmann::json& value, long long lo, unsigned long long hi,
                      ReadContext& ctx);
}  // namespace Impl

/// Plain values copy by assignment.
template <class T>
struct PlainCopy {
    static void Copy(const T& source, T& target, CopyContext&) { target = source; }
};

template <>
struct FieldCodec<bool> : PlainCopy<bool> {
    static void Read(const nlohmann::json& v, bool& out, ReadContext& ctx) {
        if (!v.is_boolean())
            ctx.Fail(std::string("expected true or false, found ") + Impl::JsonKind(v));
        out = v.get<bool>();
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
    : PlainCopy<T> {
    static void Read(const nlohmann::json& v, T& out, ReadContext& ctx) {
        out = static_cast<T>(
            Impl::ReadInteger(v, static_cast<long long>(std::numeric_limits<T>::min()),
                              static_cast<unsigned long long>(std::numeric_limits<T>::max()), ctx));
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> : PlainCopy<T> {
    static void Read(const nlohmann::json& v, T& out, ReadContext& ctx) {
        using U = std::underlying_type_t<T>;
        U raw{};
        FieldCodec<U>::Read(v, raw, ctx);
        out = static_cast<T>(raw);
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> : PlainCopy<T> {
    static void Read(const nlohmann::json& v, T& out, ReadContext& ctx) {
        out = static_cast<T>(Impl::ReadNumber(v, std::numeric_limits<T>::max(), ctx));
    }
};

template <>
struct FieldCodec<std::string> : PlainCopy<std::string> {
    static void Read(const nlohmann::json& v, std::string& out, ReadContext& ctx) {
        if (!v.is_string())
            ctx.Fail(std::string("expected a string, found ") + Impl::JsonKind(v));
        out = v.get<std::string>();
    }
};

/// [x, y]
template <>
struct FieldCodec<core::Vector2> : PlainCopy<core::Vector2> {
    static void Read(const nlohmann::json& v, core::Vector2& out, ReadContext& ctx) {
        float f[2];
        std::size_t n = 0;
        Impl::ReadFloats(v, f, 2, 2, n, ctx, "[x, y]");
        out = {f[0], f[1]};
    }
};

/// [x, y, z]
template <>
struct FieldCodec<core::Vector3> : PlainCopy<core::Vector3> {
    static void Read(const nlohmann::json& v, core::Vector3& out, ReadContext& ctx) {
        float f[3];
        std::size_t n = 0;
        Impl::ReadFloats(v, f, 3, 3, n, ctx, "[x, y, z]");
        out = {f[0], f[1], f[2]};
    }
};

/// [x, y, z] Euler degrees (Z, then X, then Y), or [x, y, z, w] (normalised on read).
template <>
struct FieldCodec<core::Quaternion> : PlainCopy<core::Quaternion> {
    static void Read(const nlohmann::json& v, core::Quaternion& out, ReadContext& ctx);
};

/// [r, g, b] or [r, g, b, a]
template <>
struct FieldCodec<core::Color> : PlainCopy<core::Color> {
    static void Read(const nlohmann::json& v, core::Color& out, ReadContext& ctx) {
        float f[4] = {0, 0, 0, 1};
        std::size_t n = 0;
        Impl::ReadFloats(v, f, 3, 4, n, ctx, "[r, g, b] or [r, g, b, a]");
        out = {f[0], f[1], f[2], f[3]};
    }
};

/// A JSON array; every element is read with its own codec.
template <class E>
struct FieldCodec<std::vector<E>> {
    static void Read(const nlohmann::json& v, std::vector<E>& out, ReadContext& ctx) {
        if (!v.is_array())
            ctx.Fail(std::string("expected a list, found ") + Impl::JsonKind(v));
        std::vector<E> result(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Appended rather than "[" + ...: GCC 12 warns (-Wrestrict) on that form in Release.
            std::string index = std::to_string(i);
            index.insert(index.begin(), '[');
            index.push_back(']');
            FieldScope scope(ctx, std::move(index));
            FieldCodec<E>::Read(v[i], result[i], ctx);
        }
        out = std::move(result);
    }
    static void Copy(const std::vector<E>& source, std::vector<E>& target, CopyContext& ctx) {
        std::vector<E> result(source.size());
        for (std::size_t i = 0; i < source.size(); ++i)
            FieldCodec<E>::Copy(source[i], result[i], ctx);
        target = std::move(result);
    }
};

/// A described value record: a JSON object of its fields.
template <class S>
struct FieldCodec<S, std::enable_if_t<Described<S> && !std::is_base_of_v<Serializable, S>>> {
    static void Read(const nlohmann::json& v, S& out, ReadContext& ctx) {
        if (!v.is_object())
            ctx.Fail(std::string("expected an object, found ") + Impl::JsonKind(v));
        ReadFields(FieldsOf<S>(), &out, v, ctx);
    }
    static void Copy(const S& source, S& target, CopyContext& ctx) {
        CopyFields(FieldsOf<S>(), &source, &target, ctx);
    }
};

}  // namespace engine::assets
