/*
 * Loads a settings asset: the document's type name picks a registered type, an instance is
 * created, the other members fill its fields, and OnLoaded may still reject the result. When the
 * request carries an error list, field failures are gathered into it and the first is thrown as
 * well, so a half-filled asset is never returned.
 */
#include "engine/assets/SettingsAsset.h"

#include "engine/assets/AssetDatabase.h"

namespace engine::assets {

namespace Impl {

std::shared_ptr<Asset> LoadSettings(const LoadRequest& request, AssetDatabase& db) {
    const nlohmann::json& doc = *request.Json;
    ReadContext ctx(request.Path, db.Registry(), &db);
    ctx.CollectErrors(request.Errors != nullptr);
    const nlohmann::json& typeName = doc["type"];
    if (!typeName.is_string())
        ctx.Fail("\"type\" must name a settings type");
    const TypeInfo* type = db.Registry().Find(typeName.get<std::string>());
    if (!type)
        ctx.Fail("unknown type \"" + typeName.get<std::string>() + "\"");
    std::unique_ptr<Serializable> instance = type->Create();
    auto* settings = dynamic_cast<SettingsAsset*>(instance.get());
    if (!settings)
        ctx.Fail("type \"" + type->Name + "\" is not a settings asset");
    {
        FieldScope scope(ctx, type->Name);
        ReadFields(type->Fields, type->Self(instance.get()), doc, ctx, {"type"});
    }
    if (!ctx.Errors().empty()) {
        if (request.Errors)
            request.Errors->insert(request.Errors->end(), ctx.Errors().begin(), ctx.Errors().end());
        throw ctx.Errors().front();
    }
    try {
        settings->OnLoaded();
    } catch (const AssetError&) {
        throw;
    } catch (const std::exception& e) {
        ctx.Fail(e.what());
    }
    // The shared_ptr takes ownership through the SettingsAsset pointer, so instance must let go
    // first or the object would be deleted twice.
    instance.release();
    return std::shared_ptr<Asset>(settings);
}

}  // namespace Impl

}  // namespace engine::assets
