#pragma once
// AidKitView: an aid kit placed in the level; linking puts the hit points it restores on
// its entity.
#include <cstdint>

#include "game/ecs/views/LinkableView.h"

namespace game::ecs::views {

class AidKitView : public LinkableView {
public:
    std::int32_t HealthToRestore = 50;

    /// Stores the handle and sets the entity's AidKitComponent to HealthToRestore.
    void Link(engine::ecs::Entity entity) override;

    engine::scene::GameObject* GetMesh() const { return _mesh.Get(); }
    engine::scene::GameObject* GetGreenMesh() const { return _greenMesh.Get(); }
    engine::scene::GameObject* GetParticle() const { return _particle.Get(); }

    static void Describe(engine::assets::TypeBuilder<AidKitView>& type);

private:
    engine::core::Ref<engine::scene::GameObject> _mesh;
    engine::core::Ref<engine::scene::GameObject> _greenMesh;
    engine::core::Ref<engine::scene::GameObject> _particle;
};

}  // namespace game::ecs::views
