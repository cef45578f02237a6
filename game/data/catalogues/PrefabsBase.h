#pragma once
// PrefabsBase: a settings asset listing object templates by name, e.g.
//   {"type": "PrefabsBase", "prefabs": [{"Name": "Player", "Template": "templates/Player.json"}]}
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/SettingsAsset.h"
#include "game/data/catalogues/IPrefabsBase.h"

namespace game::data::catalogues {

/// One entry of PrefabsBase.
struct Prefab {
    std::string Name;
    engine::assets::AssetRef<engine::scene::Template> Template;

    static void Describe(engine::assets::TypeBuilder<Prefab>& type) {
        type.Field("Name", &Prefab::Name).Field("Template", &Prefab::Template);
    }
};

class PrefabsBase : public engine::assets::SettingsAsset, public IPrefabsBase {
public:
    std::shared_ptr<engine::scene::Template> Get(const std::string& prefabName) const override;
    const std::vector<Prefab>& Entries() const { return _prefabs; }

    static void Describe(engine::assets::TypeBuilder<PrefabsBase>& type) {
        type.Field("prefabs", &PrefabsBase::_prefabs);
    }

private:
    std::vector<Prefab> _prefabs;
};

}  // namespace game::data::catalogues
