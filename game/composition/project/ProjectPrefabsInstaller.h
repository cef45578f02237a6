#pragma once
// ProjectPrefabsInstaller: the run's named-asset catalogues and game settings, each loaded from
// its settings asset (paths under assets/) and bound single through ResourceSubstitute, in this
// order: IPrefabsBase, IAudioBase, IFxBase, ICommonParamsBase, IGameConfig. An empty path binds
// nothing for that contract (the game has no effects catalogue yet); a file that does not load
// fails the context with the asset database's error, which names the file and the field.
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/di/Installer.h"

namespace game::composition::project {

struct ProjectPrefabs {
    std::string prefabBase = "settings/PrefabsBase.json";
    std::string audioBase = "settings/AudioBase.json";
    std::string fxBase;
    std::string commonParamsBase = "settings/CommonParamsBase.json";
    std::string gameConfig = "settings/GameConfig.json";
};

class ProjectPrefabsInstaller final : public engine::di::Installer {
public:
    /// `assets` must outlive the installer's run.
    ProjectPrefabsInstaller(engine::assets::AssetDatabase& assets, ProjectPrefabs prefabs = {})
        : _assets(assets), _prefabs(std::move(prefabs)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    engine::assets::AssetDatabase& _assets;
    ProjectPrefabs _prefabs;
};

}  // namespace game::composition::project
