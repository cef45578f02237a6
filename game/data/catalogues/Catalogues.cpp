/*
 * Looks up templates and sounds by name in three settings assets and registers those asset types.
 * Each Get scans its own entry list through FindFirst and returns the shared pointer from the
 * matching entry's asset reference. A name without an entry throws, while an entry that names no
 * asset yields null.
 */
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "game/data/catalogues/AudioBase.h"
#include "game/data/catalogues/FxBase.h"
#include "game/data/catalogues/PrefabsBase.h"

using engine::core::ErrorPrefix;

namespace game::data::catalogues {

namespace {
// The first entry with exactly that name wins; later duplicates are never reached.
template <class Entry>
const Entry* FindFirst(const std::vector<Entry>& entries, const std::string& name) {
    // The comparison is case-sensitive: with entries Hit, Hit, Step, "Hit" gives index 0 and "hit"
    // gives nullptr. The returned pointer refers into the vector.
    for (const Entry& e : entries)
        if (e.Name == name)
            return &e;
    return nullptr;
}
}  // namespace

std::shared_ptr<engine::scene::Template> PrefabsBase::Get(const std::string& prefabName) const {
    if (const Prefab* p = FindFirst(_prefabs, prefabName))
        return p->Template.Shared();
    throw std::runtime_error(ErrorPrefix<PrefabsBase>() +
                             "Can't find prefab with name: " + prefabName);
}

std::shared_ptr<engine::audio::AudioClip> AudioBase::Get(const std::string& key) const {
    if (const Clip* c = FindFirst(_clips, key))
        return c->Sound.Shared();
    throw std::runtime_error(ErrorPrefix<AudioBase>() + "Can't find AudioClip with name: " + key);
}

std::shared_ptr<engine::scene::Template> FxBase::Get(const std::string& key) const {
    if (const Fx* f = FindFirst(_fxs, key))
        return f->Effect.Shared();
    throw std::runtime_error(ErrorPrefix<FxBase>() + "Can't find FX with name: " + key);
}

void RegisterCatalogueTypes(engine::assets::TypeRegistry& registry) {
    // These strings match the "type" values in the asset files, so both must change together.
    registry.Register<PrefabsBase>("PrefabsBase");
    registry.Register<AudioBase>("AudioBase");
    registry.Register<FxBase>("FxBase");
}

}  // namespace game::data::catalogues
