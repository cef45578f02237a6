/*
 * Implements views on top of scene objects: visibility is object activation, order is the sibling
 * index, and elements are found by walking the object tree. Showing and hiding change the object
 * first, then the flag, and call the hook last, so an override sees the new state.
 */
#include "ui/framework/UiView.h"

#include "engine/scene/SceneManager.h"

namespace ui::framework {
namespace {

void CollectElements(const engine::scene::GameObject& object, UiElements& out) {
    for (auto* component : object.GetComponents<engine::scene::Component>())
        if (auto* element = dynamic_cast<IUiElement*>(component))
            out.emplace_back(element, component->Watch());
    // Skipping an inactive child drops its whole subtree. The starting object's own flag is not
    // tested, so a hidden view still lists its elements.
    for (const auto* child : object.GetTransform().Children()) {
        const auto& childObject = child->GetGameObject();
        if (childObject.ActiveSelf())
            CollectElements(childObject, out);
    }
}

}  // namespace

void UiView::Show() {
    GetGameObject().SetActive(true);
    _isShow = true;
    OnShow();
}

void UiView::Hide() {
    GetGameObject().SetActive(false);
    _isShow = false;
    OnHide();
}

UiElements UiView::GetUiElements() const {
    UiElements elements;
    CollectElements(GetGameObject(), elements);
    return elements;
}

void UiView::SetOrder(int index) {
    auto& transform = GetTransform();
    auto* parent = transform.Parent();
    if (!parent)
        return;
    // Later siblings draw on top, so the index is mirrored: with 4 children, index 0 becomes
    // sibling 3 and index 1 becomes sibling 2.
    transform.SetSiblingIndex(parent->ChildCount() - 1 - index);
}

void UiView::SetParent(engine::scene::Transform* parent) {
    GetTransform().SetParent(parent, false);
}

void UiView::Destroy() {
    engine::scene::Destroy(GetGameObject());
}

int UiElementView::Id() const {
    return GetGameObject().InstanceId();
}

}  // namespace ui::framework
