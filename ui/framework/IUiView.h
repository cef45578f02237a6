#pragma once
// The contract of a view: the one UI object a controller drives. Views are scene
// components; controllers hold them through Ref<T> so a destroyed view is skipped, never
// touched.
#include "ui/framework/IUiElement.h"

namespace engine::scene {
class Transform;
}

namespace ui::framework {

class IUiView {
public:
    virtual ~IUiView() = default;
    virtual bool IsShow() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual UiElements GetUiElements() const = 0;
    /// index 0 draws above every sibling; larger indices draw further below.
    virtual void SetOrder(int index) = 0;
    /// Re-parents the view's node without keeping its world placement.
    virtual void SetParent(engine::scene::Transform* parent) = 0;
    virtual void Destroy() = 0;
};

}  // namespace ui::framework
