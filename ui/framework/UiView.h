#pragma once
// UiView: the base of every view, a component on the root object of a UI template.
//
// Showing and hiding is the activation of the view's object. Order: among the siblings
// under the view's parent node, index 0 is drawn last (on top); the window reorders its
// active views in controller order, so the first controller's view ends above the others.
// Concrete views add their scene-set fields (Describe with type.Base<UiView>() first) and
// may override the OnShow / OnHide hooks.
#include "engine/scene/GameObject.h"
#include "ui/framework/IUiView.h"

namespace ui::framework {

class UiView : public engine::scene::Component, public IUiView {
public:
    bool IsShow() const override { return _isShow; }
    /// Activates the view's object, then OnShow.
    void Show() override;
    /// Deactivates the view's object, then OnHide.
    void Hide() override;
    /// The elements on the view's object and on its descendants that are active below it.
    UiElements GetUiElements() const override;
    /// With no parent node nothing happens; otherwise the sibling index becomes
    /// (parent's child count - 1 - index).
    void SetOrder(int index) override;
    /// Re-parents the view's node keeping its local placement (nullptr: a scene root).
    void SetParent(engine::scene::Transform* parent) override;
    /// Destroys the view's object at the end of the frame.
    void Destroy() override;

    static void Describe(engine::assets::TypeBuilder<UiView>&) {}

protected:
    virtual void OnShow() {}
    virtual void OnHide() {}

private:
    bool _isShow = false;
};

/// The base of a named view element. Id is the element object's instance id (the id the
/// touch filter works with); Name, Highlight and Reset belong to the concrete element.
class UiElementView : public engine::scene::Component, public IUiElement {
public:
    int Id() const override;
    static void Describe(engine::assets::TypeBuilder<UiElementView>&) {}
};

}  // namespace ui::framework
