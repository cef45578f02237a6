/*
 * Keeps a list of focused objects and one running sorting number that rises by one per focus and
 * falls by one per removal. The first object to enter the list brings the backdrop up, and Unfocus
 * sends it away when it takes out the last. Construct must hand the tween manager to the view
 * before Focus can fade anything, and Initialize leaves the backdrop's object inactive until then.
 */
#include "game/screens/menus/FocusViewController.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/GraphicRaycaster.h"

using engine::core::ErrorPrefix;

namespace game::screens::menus {

using engine::ui::canvas::Canvas;
using engine::ui::canvas::GraphicRaycaster;

void FocusViewController::Construct(std::shared_ptr<FocusView> view,
                                    std::shared_ptr<engine::tween::TweenManager> tweens) {
    UiController<FocusView>::Construct(view);
    _tweens = std::move(tweens);
    // The check reads _tweens because the tweens argument was emptied by the move above; view was
    // passed on as a copy and is still usable.
    if (view && _tweens)
        view->UseTweens(*_tweens);
}

FocusView& FocusViewController::RequireFocusView() {
    if (!View)
        throw std::logic_error(ErrorPrefix<FocusViewController>() + "has no view");
    if (!View->OwnCanvas())
        throw std::logic_error(ErrorPrefix<FocusViewController>() + "view field canvas is not set");
    return *View;
}

void FocusViewController::Initialize() {
    RequireFocusView().OwnCanvas()->GetGameObject().SetActive(false);
}

void FocusViewController::Focus(engine::scene::GameObject& object,
                                std::function<void()> onComplete) {
    FocusView& view = RequireFocusView();
    if (_inFocusObjects.empty()) {
        // The object is activated before its fade starts, undoing the deactivation made by
        // Initialize or by an earlier fade-out.
        view.OwnCanvas()->GetGameObject().SetActive(true);
        view.SetActiveBack(true, std::move(onComplete));
    }
    _inFocusObjects.push_back(object.SelfRef());
    auto& canvas = object.AddComponent<Canvas>();
    canvas.SetOverrideSorting(true);
    // The counter starts at 1, so the first object is drawn at order 2 and a second one at order
    // 3.
    canvas.SetSortingOrder(_indexOrder + 1);
    ++_indexOrder;
    object.AddComponent<GraphicRaycaster>();
}

void FocusViewController::Unfocus(engine::scene::GameObject& object) {
    // Entries whose object is gone read as null and so never match.
    auto it = std::find_if(_inFocusObjects.begin(), _inFocusObjects.end(),
                           [&object](const auto& ref) { return ref.Get() == &object; });
    if (it == _inFocusObjects.end())
        return;
    // Checked before anything changes, so a missing view or canvas throws with the list and the
    // counter intact.
    FocusView& view = RequireFocusView();
    --_indexOrder;
    // The last ones added are the ones Focus put there.
    auto raycasters = object.GetComponents<GraphicRaycaster>();
    if (!raycasters.empty())
        engine::scene::Destroy(*raycasters.back());
    auto canvases = object.GetComponents<Canvas>();
    if (!canvases.empty())
        engine::scene::Destroy(*canvases.back());
    _inFocusObjects.erase(it);
    if (_inFocusObjects.empty()) {
        // The fade ends later, when the view may already be gone, so the callback holds a checked
        // reference instead of the view.
        auto canvasObject = view.OwnCanvas()->GetGameObject().SelfRef();
        view.SetActiveBack(false, [canvasObject] {
            if (canvasObject)
                canvasObject->SetActive(false);
        });
    }
}

void FocusViewController::UnfocusAll() {
    // The starting size caps the loop. Each pass takes out the front entry, either through Unfocus
    // or directly, so the next object is at the front again.
    const std::size_t count = _inFocusObjects.size();
    for (std::size_t i = 0; i < count && !_inFocusObjects.empty(); ++i) {
        auto* first = _inFocusObjects.front().Get();
        if (first) {
            Unfocus(*first);
        } else {
            // Gone with its scene: nothing to strip, only the order to give back.
            --_indexOrder;
            _inFocusObjects.erase(_inFocusObjects.begin());
        }
    }
}

}  // namespace game::screens::menus
