#pragma once
// Template: an object hierarchy loaded from a template file (assets/templates/...), kept as
// an inactive-to-the-world prototype in a detached scene and copied by
// SceneManager::Instantiate. A template file is {"template": <object>}.
#include <memory>

#include "engine/assets/Asset.h"
#include "engine/scene/Scene.h"

namespace engine::scene {

class Template : public assets::Asset {
public:
    Template();
    ~Template() override;

    /// The prototype root. Read it, copy it; do not change it at run time (every instance
    /// made afterwards would see the change).
    GameObject& Root() const;
    Scene& Holder() { return _holder; }

private:
    Scene _holder;
};

}  // namespace engine::scene
