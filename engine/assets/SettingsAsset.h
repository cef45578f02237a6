#pragma once
// SettingsAsset: the base of data assets made of declared fields (catalogues, configs,
// materials). A file is {"type": "<registered name>", <field>: <value>, ...}; the type must
// derive from SettingsAsset and be registered. Unknown members and wrong values fail the load.
#include <memory>

#include "engine/assets/Asset.h"
#include "engine/assets/TypeRegistry.h"

namespace engine::assets {

struct LoadRequest;
class AssetDatabase;

class SettingsAsset : public Asset, public Serializable {
public:
    /// Called once after the fields are read; throw (any exception) to reject the values.
    virtual void OnLoaded() {}
};

namespace Impl {
/// The built-in loader of {"type": ...} files.
std::shared_ptr<Asset> LoadSettings(const LoadRequest& request, AssetDatabase& db);
}  // namespace Impl

}  // namespace engine::assets
