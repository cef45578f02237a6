#pragma once
// The effects catalogue's contract: effect templates by key.
#include <memory>
#include <string>

#include "engine/scene/Template.h"

namespace game::data::catalogues {

class IFxBase {
public:
    virtual ~IFxBase() = default;
    /// The effect template of the first entry named exactly `key` (null when that entry names no
    /// asset); throws std::runtime_error
    /// "[FxBase] Can't find FX with name: <key>" when none is.
    virtual std::shared_ptr<engine::scene::Template> Get(const std::string& key) const = 0;
};

}  // namespace game::data::catalogues
