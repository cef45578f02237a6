#pragma once
// DestructibleBlockView: an obstacle the ball breaks: the intact mesh hides and the debris
// effect shows.
#include "game/ecs/views/LinkableView.h"

namespace game::ecs::views {

class DestructibleBlockView : public LinkableView {
public:
    engine::scene::GameObject* GetMesh() const { return _mesh.Get(); }
    engine::scene::GameObject* GetParticle() const { return _particle.Get(); }

    static void Describe(engine::assets::TypeBuilder<DestructibleBlockView>& type) {
        type.Base<LinkableView>()
            .Field("_mesh", &DestructibleBlockView::_mesh)
            .Field("_particle", &DestructibleBlockView::_particle);
    }

private:
    engine::core::Ref<engine::scene::GameObject> _mesh;
    engine::core::Ref<engine::scene::GameObject> _particle;
};

}  // namespace game::ecs::views
