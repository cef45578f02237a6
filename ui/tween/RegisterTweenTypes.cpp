/*
 * Makes the two preset components known to the type registry and hands them the tween manager,
 * either over an existing hierarchy or through a hook run per instance.
 */
#include "ui/tween/RegisterTweenTypes.h"

#include "ui/tween/TweenAnim.h"
#include "ui/tween/TweenAnimBase.h"

namespace ui::tween {

void RegisterTweenTypes(engine::assets::TypeRegistry& registry) {
    registry.Register<TweenAnim>("TweenAnim");
    registry.Register<TweenAnimBase>("TweenAnimBase");
}

void ProvideTweens(engine::scene::GameObject& root, engine::tween::TweenManager& tweens) {
    for (TweenAnim* anim : root.GetComponentsInChildren<TweenAnim>(true))
        anim->UseTweens(tweens);
    for (TweenAnimBase* anim : root.GetComponentsInChildren<TweenAnimBase>(true))
        anim->UseTweens(tweens);
}

engine::scene::SceneManager::InjectionHook ProvideTweensHook(
    engine::tween::TweenManager& tweens, engine::scene::SceneManager::InjectionHook next) {
    // The hook holds the manager by reference, so the manager must live as long as the hook can be
    // called, but it owns next. Providing the tweens first means next already sees components that
    // have their manager.
    return [&tweens, next = std::move(next)](engine::scene::GameObject& root) {
        ProvideTweens(root, tweens);
        if (next)
            next(root);
    };
}

}  // namespace ui::tween
