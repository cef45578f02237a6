/*
 * Binds each catalogue and settings contract to an asset loaded from its file, or to the
 * substitute instance registered for it. InstallBindings calls BindAsset once per contract, and
 * the file is read during installation, so a bad one fails the start and not a later request.
 */
#include "game/composition/project/ProjectPrefabsInstaller.h"

#include <memory>

#include "engine/di/Container.h"
#include "game/composition/project/ResourceSubstitute.h"
#include "game/data/catalogues/AudioBase.h"
#include "game/data/catalogues/FxBase.h"
#include "game/data/catalogues/PrefabsBase.h"
#include "game/data/settings/CommonParamsBase.h"
#include "game/data/settings/GameConfig.h"

namespace game::composition::project {

namespace {

// The asset as its contract; the database keeps its own reference to the loaded file.
template <class TContract, class TAsset>
void BindAsset(engine::di::Container& c, engine::assets::AssetDatabase& assets,
               const std::string& path) {
    // Comes before the substitute lookup, so an empty path leaves the contract unbound even when a
    // substitute is registered.
    if (path.empty())
        return;
    // A substitute makes the file unnecessary, so it is not read then.
    std::shared_ptr<TContract> instance = ResourceSubstitute::InstanceOf<TContract>();
    if (!instance)
        instance = std::static_pointer_cast<TContract>(assets.Load<TAsset>(path));
    // Looks up the registry again: a substitute is found a second time and bound, otherwise the
    // loaded asset is. A null asset throws std::invalid_argument here.
    ResourceSubstitute::FromSubstitute<TContract>(c.Bind<TContract>(), instance).AsSingle();
}

}  // namespace

void ProjectPrefabsInstaller::InstallBindings(engine::di::Container& c) {
    using namespace data;
    BindAsset<catalogues::IPrefabsBase, catalogues::PrefabsBase>(c, _assets, _prefabs.prefabBase);
    BindAsset<catalogues::IAudioBase, catalogues::AudioBase>(c, _assets, _prefabs.audioBase);
    BindAsset<catalogues::IFxBase, catalogues::FxBase>(c, _assets, _prefabs.fxBase);
    BindAsset<settings::ICommonParamsBase, settings::CommonParamsBase>(c, _assets,
                                                                       _prefabs.commonParamsBase);
    BindAsset<settings::IGameConfig, settings::GameConfig>(c, _assets, _prefabs.gameConfig);
}

}  // namespace game::composition::project
