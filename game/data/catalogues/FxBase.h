#pragma once
// FxBase: a settings asset listing effect templates by name, e.g.
//   {"type": "FxBase", "Fxs": [{"Name": "Debris", "Effect": "templates/fx/Debris.json"}]}
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/SettingsAsset.h"
#include "game/data/catalogues/IFxBase.h"

namespace game::data::catalogues {

/// One entry of FxBase.
struct Fx {
    std::string Name;
    engine::assets::AssetRef<engine::scene::Template> Effect;

    static void Describe(engine::assets::TypeBuilder<Fx>& type) {
        type.Field("Name", &Fx::Name).Field("Effect", &Fx::Effect);
    }
};

class FxBase : public engine::assets::SettingsAsset, public IFxBase {
public:
    std::shared_ptr<engine::scene::Template> Get(const std::string& key) const override;
    const std::vector<Fx>& Entries() const { return _fxs; }

    static void Describe(engine::assets::TypeBuilder<FxBase>& type) {
        type.Field("Fxs", &FxBase::_fxs);
    }

private:
    std::vector<Fx> _fxs;
};

/// Registers PrefabsBase, AudioBase and FxBase.
void RegisterCatalogueTypes(engine::assets::TypeRegistry& registry);

}  // namespace game::data::catalogues
