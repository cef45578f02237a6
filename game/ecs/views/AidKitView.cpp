/*
 * Maps the aid kit's fields to their names in the asset data and hands its healing amount to the
 * entity on linking.
 */
#include "game/ecs/views/AidKitView.h"

#include "engine/ecs/World.h"
#include "game/ecs/core/AidKitComponent.h"

namespace game::ecs::views {

void AidKitView::Describe(engine::assets::TypeBuilder<AidKitView>& type) {
    type.Base<LinkableView>()
        .Field("HealthToRestore", &AidKitView::HealthToRestore)
        .Field("_mesh", &AidKitView::_mesh)
        .Field("_greenMesh", &AidKitView::_greenMesh)
        .Field("_particle", &AidKitView::_particle);
}

void AidKitView::Link(engine::ecs::Entity entity) {
    LinkableView::Link(entity);
    // Copied once here, so changing HealthToRestore later does not alter an already linked entity.
    entity.Get<core::AidKitComponent>().Value = HealthToRestore;
}

}  // namespace game::ecs::views
