#pragma once
// LinkableView: the base of every view, a scene component that stands for one entity.
//
// The entity handle is stored when the view is linked (Entity is the null entity before).
// Derived views that fill in components of their entity override Link and call this one
// first. Entities keep views only through LinkComponent (a weak reference, see SelfLink).
#include <stdexcept>
#include <string>

#include "engine/ecs/Entity.h"
#include "engine/scene/GameObject.h"
#include "game/ecs/core/ILinkable.h"

namespace game::ecs::views {

class LinkableView : public engine::scene::Component, public core::ILinkable {
public:
    engine::ecs::Entity Entity;

    std::int32_t Hash() const override;
    engine::scene::Transform& GetTransform() const override {
        return engine::scene::Component::GetTransform();
    }
    std::int32_t EngineInstanceId() const override;
    void Link(engine::ecs::Entity entity) override { Entity = entity; }
    /// Destroys the view's scene object at the end of the frame.
    void DestroyObject() override;

    /// The weak reference LinkComponent.View holds; empty once this view is destroyed.
    engine::core::Ref<core::ILinkable> SelfLink() {
        return engine::core::Ref<core::ILinkable>(this, Watch());
    }

    static void Describe(engine::assets::TypeBuilder<LinkableView>&) {}

protected:
    /// The referenced part, or std::logic_error "[<view>] <object>: <field> is not set" when
    /// the level data left the reference empty (or its object is gone).
    template <class T>
    T& Require(const engine::core::Ref<T>& ref, const char* view, const char* field) const {
        if (T* part = ref.Get())
            return *part;
        throw std::logic_error(std::string("[") + view + "] " + ObjectName() + ": " + field +
                               " is not set");
    }

private:
    std::string ObjectName() const;
};

}  // namespace game::ecs::views
