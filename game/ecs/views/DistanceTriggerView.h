#pragma once
// DistanceTriggerView: a spot that, once the player comes near, shows some objects, hides
// others and wakes the entities of the listed views.
#include <vector>

#include "game/ecs/views/LinkableView.h"

namespace game::ecs::views {

class DistanceTriggerView : public LinkableView {
public:
    /// Fire only while the player is not moving.
    bool IsOnStopMoving() const { return _isOnStopMoving; }
    const std::vector<engine::core::Ref<LinkableView>>& GetViews() const { return _disabledViews; }
    const std::vector<engine::core::Ref<engine::scene::GameObject>>& GetLockable() const {
        return _lockable;
    }
    const std::vector<engine::core::Ref<engine::scene::GameObject>>& GetUnlockable() const {
        return _unlockable;
    }
    float GetTriggerDistance() const { return _triggerDistance; }

    static void Describe(engine::assets::TypeBuilder<DistanceTriggerView>& type) {
        type.Base<LinkableView>()
            .Field("_unlockable", &DistanceTriggerView::_unlockable)
            .Field("_lockable", &DistanceTriggerView::_lockable)
            .Field("_disabledViews", &DistanceTriggerView::_disabledViews)
            .Field("_triggerDistance", &DistanceTriggerView::_triggerDistance)
            .Field("_isOnStopMoving", &DistanceTriggerView::_isOnStopMoving);
    }

private:
    std::vector<engine::core::Ref<engine::scene::GameObject>> _unlockable;
    std::vector<engine::core::Ref<engine::scene::GameObject>> _lockable;
    std::vector<engine::core::Ref<LinkableView>> _disabledViews;
    float _triggerDistance = 2.5f;
    bool _isOnStopMoving = false;
};

}  // namespace game::ecs::views
