#pragma once
// AssetRef<T>: a field that refers to another asset by its path under the assets root.
// In a file it is the path as a string ("templates/Player.json") or null. Reading it loads
// the asset through the file's AssetDatabase (so a missing or broken asset fails the file
// that refers to it); the reference then shares ownership of the loaded asset.
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"

namespace engine::assets {

template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::nullptr_t) {}
    explicit AssetRef(std::shared_ptr<T> asset) : _asset(std::move(asset)) {}

    T* Get() const { return _asset.get(); }
    T* operator->() const { return _asset.get(); }
    T& operator*() const { return *_asset; }
    explicit operator bool() const { return _asset != nullptr; }
    const std::shared_ptr<T>& Shared() const { return _asset; }
    /// The asset's path, empty for an empty reference.
    std::string Path() const { return _asset ? _asset->Path() : std::string(); }

    friend bool operator==(const AssetRef& a, const AssetRef& b) { return a._asset == b._asset; }

private:
    std::shared_ptr<T> _asset;
};

template <class T>
struct FieldCodec<AssetRef<T>> : PlainCopy<AssetRef<T>> {
    static void Read(const nlohmann::json& v, AssetRef<T>& out, ReadContext& ctx) {
        if (v.is_null()) {
            out = AssetRef<T>();
            return;
        }
        if (!v.is_string())
            ctx.Fail(std::string("expected an asset path or null, found ") + Impl::JsonKind(v));
        if (!ctx.Assets())
            ctx.Fail("this file cannot refer to other assets");
        std::string path = v.get<std::string>();
        std::shared_ptr<Asset> any;
        try {
            any = ctx.Assets()->LoadAsset(path);
        } catch (const std::exception& e) {
            ctx.Fail("cannot load asset \"" + path + "\": " + e.what());
        }
        auto typed = std::dynamic_pointer_cast<T>(any);
        if (!typed)
            ctx.Fail("asset \"" + path + "\" is not of the expected kind");
        out = AssetRef<T>(std::move(typed));
    }
};

}  // namespace engine::assets
