#pragma once
// CameraView: the level's camera. Linking looks up the camera component of its own object.
#include "engine/render/Camera.h"
#include "game/ecs/views/LinkableView.h"

namespace game::ecs::views {

class CameraView : public LinkableView {
public:
    void Link(engine::ecs::Entity entity) override {
        LinkableView::Link(entity);
        _camera = GetComponent<engine::render::Camera>();
    }
    /// nullptr before Link or when the object has no camera.
    engine::render::Camera* GetCamera() const { return _camera; }

    static void Describe(engine::assets::TypeBuilder<CameraView>& type) {
        type.Base<LinkableView>();
    }

private:
    engine::render::Camera* _camera = nullptr;
};

}  // namespace game::ecs::views
