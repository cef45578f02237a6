#pragma once
// The focus backdrop: dims the screen behind chosen objects, which stay drawn and touchable
// above it. Each focused object gets its own canvas (sorting override, order above the
// backdrop and the objects focused before it) and a ray-caster, both removed again (at the
// end of the frame) when it is unfocused. The backdrop fades in with the first focused object
// and out after the last one leaves.
//
// The engine's canvases are screen overlays, so the backdrop needs no camera of its own.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/di/Deps.h"
#include "engine/di/Lifecycle.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "game/screens/menus/MenuViews.h"
#include "ui/framework/UiController.h"

namespace game::screens::menus {

class IFocusViewController {
public:
    virtual ~IFocusViewController() = default;
    /// `onComplete` (may be empty) runs when the backdrop has faded in, and only when this
    /// call brought it in (no object was in focus before).
    virtual void Focus(engine::scene::GameObject& object,
                       std::function<void()> onComplete = {}) = 0;
    /// An object not in focus is ignored.
    virtual void Unfocus(engine::scene::GameObject& object) = 0;
    virtual void UnfocusAll() = 0;
};

class FocusViewController : public ui::framework::UiController<FocusView>,
                            public engine::di::IInitializable,
                            public IFocusViewController {
public:
    using Interfaces = engine::di::Implements<IFocusViewController>;
    using InjectMethod = engine::di::Deps<FocusView, engine::tween::TweenManager>;

    void Construct(std::shared_ptr<FocusView> view,
                   std::shared_ptr<engine::tween::TweenManager> tweens);

    /// Hides the backdrop's object until something is focused.
    void Initialize() override;
    void Focus(engine::scene::GameObject& object, std::function<void()> onComplete = {}) override;
    void Unfocus(engine::scene::GameObject& object) override;
    void UnfocusAll() override;

    /// Objects in focus, oldest first (gone objects read empty).
    const std::vector<engine::core::Ref<engine::scene::GameObject>>& InFocusObjects() const {
        return _inFocusObjects;
    }
    int IndexOrder() const { return _indexOrder; }

private:
    FocusView& RequireFocusView();

    std::shared_ptr<engine::tween::TweenManager> _tweens;
    std::vector<engine::core::Ref<engine::scene::GameObject>> _inFocusObjects;
    int _indexOrder = 1;
};

}  // namespace game::screens::menus
