#pragma once
// CommonParamsBase: the run-wide common parameters asset, bound under ICommonParamsBase for the
// whole run. It declares no fields yet (nothing in the game reads one), so its file is
//   {"type": "CommonParamsBase"}
// and any other member fails the load with the file and the member named.
#include "engine/assets/SettingsAsset.h"
#include "engine/assets/TypeRegistry.h"

namespace game::data::settings {

class ICommonParamsBase {
public:
    virtual ~ICommonParamsBase() = default;
};

class CommonParamsBase : public engine::assets::SettingsAsset, public ICommonParamsBase {
public:
    static constexpr const char* ASSET_PATH = "settings/CommonParamsBase.json";
    static void Describe(engine::assets::TypeBuilder<CommonParamsBase>&) {}
};

/// Registers GameConfig and CommonParamsBase under their names.
void RegisterSettingsTypes(engine::assets::TypeRegistry& registry);

}  // namespace game::data::settings
