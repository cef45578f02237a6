#pragma once
// PointerClickTrigger: a component that turns the pointer clicks its object receives into a
// stream. The event system hands a click to every click handler of the object, so adding it
// next to a button takes nothing from the button.
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/scene/Component.h"
#include "engine/ui/events/EventHandlers.h"

namespace utils::audio {

class PointerClickTrigger : public engine::scene::Component,
                            public engine::ui::events::IPointerClickHandler {
public:
    /// One value per click, while this component is enabled.
    engine::rx::Observable<engine::rx::Unit> OnPointerClickAsObservable() const {
        return _clicks.AsObservable();
    }
    void OnPointerClick(engine::ui::events::PointerEventData&) override {
        _clicks.OnNext(engine::rx::Unit{});
    }

    /// The trigger of `object`, added on first use.
    static PointerClickTrigger& On(engine::scene::GameObject& object);

    static void Describe(engine::assets::TypeBuilder<PointerClickTrigger>&) {}

private:
    engine::rx::Subject<engine::rx::Unit> _clicks;
};

}  // namespace utils::audio
