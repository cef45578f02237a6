#pragma once
// CanvasGroup: alpha, interactivity and raycast blocking for a whole subtree. Groups multiply
// their alpha and AND their flags down the hierarchy until one that ignores its parents.
#include "engine/scene/GameObject.h"

namespace engine::ui::canvas {

class CanvasGroup : public scene::Component {
public:
    /// 0..1 (a file value outside is read as the nearest end), multiplies the colours of every
    /// graphic below.
    float Alpha() const { return _alpha < 0 ? 0 : (_alpha > 1 ? 1 : _alpha); }
    void SetAlpha(float alpha);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v);
    /// False: nothing below receives pointer hits (they pass through to what lies behind).
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool v);
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool v);

    static void Describe(assets::TypeBuilder<CanvasGroup>& type) {
        type.Field("_alpha", &CanvasGroup::_alpha)
            .Field("_interactable", &CanvasGroup::_interactable)
            .Field("_blocksRaycasts", &CanvasGroup::_blocksRaycasts)
            .Field("_ignoreParentGroups", &CanvasGroup::_ignoreParentGroups);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

/// The combined effect of the enabled groups on an object and its ancestors.
struct GroupState {
    float Alpha = 1.0f;
    bool Interactable = true;
    bool BlocksRaycasts = true;
};

/// Walks from `object` up through its ancestors (stopping after a group that ignores its
/// parents, or at a root canvas).
GroupState GroupStateOf(const scene::GameObject& object);

/// Bumped whenever something GroupStateOf reads may have changed (a group's values, a group or
/// a canvas enabled or disabled; the hierarchy above an object is the caller's to watch), so
/// controls can keep their answer instead of walking up every frame.
unsigned GroupStateVersion();
/// Bumps it (for the components it watches).
void TouchGroupState();

}  // namespace engine::ui::canvas
