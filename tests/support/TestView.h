/*
 * Implements ILinkable without any scene object: the identity calls return fixed numbers, Link
 * records entities in call order, and a Lifetime member governs the refs that AsRef hands out.
 */
#pragma once
// A minimal view for the entity-model tests: records what it was linked to.
#include <stdexcept>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Ref.h"
#include "game/ecs/core/ILinkable.h"

namespace game::ecs::core::test {

class TestView : public ILinkable {
public:
    std::int32_t Hash() const override { return 7; }
    engine::scene::Transform& GetTransform() const override {
        // The return type is a reference, so there is no null to give back; code that needs a
        // transform stops here.
        throw std::logic_error("TestView has no transform");
    }
    std::int32_t EngineInstanceId() const override { return 42; }
    void Link(engine::ecs::Entity entity) override { Linked.push_back(entity); }
    // Ends the lifetime watched by refs from AsRef; the C++ object itself remains, so Linked can
    // still be read.
    void DestroyObject() override { _lifetime.End(); }

    engine::core::Ref<ILinkable> AsRef() {
        return engine::core::Ref<ILinkable>(this, _lifetime.Watch());
    }

    std::vector<engine::ecs::Entity> Linked;

private:
    engine::core::Lifetime _lifetime;
};

class OtherView : public TestView {};

}  // namespace game::ecs::core::test
