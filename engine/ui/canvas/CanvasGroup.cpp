/*
 * Values and hooks of a canvas group, each change bumping one process-wide counter so that
 * controls holding an earlier GroupStateOf answer know to ask again.
 */
#include "engine/ui/canvas/CanvasGroup.h"

namespace engine::ui::canvas {

namespace {
unsigned& Version() {
    static unsigned version = 0;
    return version;
}
}  // namespace

unsigned GroupStateVersion() {
    return Version();
}
void TouchGroupState() {
    // Counts even when a setter repeats the old value, and wraps at the top, so compare for
    // inequality.
    ++Version();
}

void CanvasGroup::SetAlpha(float alpha) {
    _alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
    TouchGroupState();
}
void CanvasGroup::SetInteractable(bool v) {
    _interactable = v;
    TouchGroupState();
}
void CanvasGroup::SetBlocksRaycasts(bool v) {
    _blocksRaycasts = v;
    TouchGroupState();
}
void CanvasGroup::SetIgnoreParentGroups(bool v) {
    _ignoreParentGroups = v;
    TouchGroupState();
}
void CanvasGroup::OnEnable() {
    TouchGroupState();
}
void CanvasGroup::OnDisable() {
    TouchGroupState();
}

}  // namespace engine::ui::canvas
