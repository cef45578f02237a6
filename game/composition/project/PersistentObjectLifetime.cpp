/*
 * Ties a scene object's life to a container: the disposable bound here holds a Ref to the object
 * and destroys that object when it is disposed.
 */
#include "game/composition/project/PersistentObjectLifetime.h"

#include <memory>

#include "engine/di/Lifecycle.h"
#include "engine/scene/SceneManager.h"

namespace game::composition::project {

namespace {

class PersistentObjectLifetime final : public engine::di::IDisposable {
public:
    explicit PersistentObjectLifetime(engine::core::Ref<engine::scene::GameObject> object)
        : _object(std::move(object)) {}
    void Dispose() override {
        // Get() gives null once the object is gone, so an object already destroyed by other means
        // is skipped.
        if (auto* object = _object.Get())
            engine::scene::Destroy(*object);
    }

private:
    engine::core::Ref<engine::scene::GameObject> _object;
};

}  // namespace

void BindPersistentObjectLifetime(engine::di::Container& container,
                                  engine::scene::GameObject& object) {
    container.BindInterfacesTo<PersistentObjectLifetime>().FromInstance(
        std::make_shared<PersistentObjectLifetime>(object.SelfRef()));
}

}  // namespace game::composition::project
