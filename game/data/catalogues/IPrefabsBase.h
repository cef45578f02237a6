#pragma once
// The template catalogue's contract: object templates by name.
#include <memory>
#include <string>

#include "engine/scene/Template.h"

namespace game::data::catalogues {

class IPrefabsBase {
public:
    virtual ~IPrefabsBase() = default;
    /// The template of the first entry named exactly `prefabName` (null when that entry names no
    /// asset); throws std::runtime_error
    /// "[PrefabsBase] Can't find prefab with name: <name>" when none is.
    virtual std::shared_ptr<engine::scene::Template> Get(const std::string& prefabName) const = 0;
};

}  // namespace game::data::catalogues
