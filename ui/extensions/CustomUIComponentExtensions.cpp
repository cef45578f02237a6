/*
 * Turns control events into streams and ties click subscriptions to the button's scene object.
 * Click streams pass the event through as it is, while toggle streams first emit the current state
 * and then forward changes, with a shared flag that silences them once disposed.
 */
#include "ui/extensions/CustomUIComponentExtensions.h"

#include <memory>
#include <utility>

namespace ui::extensions {

using engine::rx::Disposable;
using engine::rx::Observable;
using engine::rx::Observer;
using engine::rx::Unit;

Observable<Unit> CustomUIComponentExtensions::OnClickAsStream(controls::CustomButton& button) {
    // The event's own stream stays valid (and silent) after the button is gone.
    return button.onClick().AsObservable();
}

Observable<bool> CustomUIComponentExtensions::OnValueChangedAsStream(
    controls::CustomToggle& toggle) {
    auto ref = toggle.SelfRef<controls::CustomToggle>();
    auto changes = toggle.onValueChanged().AsObservable();
    // Runs once per subscription, so each subscriber gets the state as it is at that moment; if
    // the toggle has gone, it emits nothing and does not complete.
    return Observable<bool>([ref, changes](Observer<bool> observer) -> Disposable {
        controls::CustomToggle* alive = ref.Get();
        if (!alive)
            return Disposable::Empty();
        // Subscribe before emitting so a handler that flips the toggle is heard too.
        auto disposed = std::make_shared<bool>(false);
        auto next = observer.OnNext;
        // The flag is needed because an event delivery already under way still runs the listeners
        // it began with, even one disposed by an earlier listener.
        Disposable upstream = changes.Subscribe(Observer<bool>{[disposed, next](const bool& value) {
                                                                   if (!*disposed && next)
                                                                       next(value);
                                                               },
                                                               observer.OnCompleted});
        Disposable handle([disposed, upstream] {
            *disposed = true;
            upstream.Dispose();
        });
        // This first value arrives before the caller holds the handle. If it is false and the
        // handler turns the toggle on, true is delivered inside this call.
        if (next)
            next(alive->isOn());
        return handle;
    });
}

Disposable CustomUIComponentExtensions::SubscribeClick(controls::CustomButton& button,
                                                       std::function<void()> onClick) {
    Disposable subscription = OnClickAsStream(button).Subscribe(
        [handler = std::move(onClick)](const Unit&) { handler(); });
    // Ends the subscription with the button's object, even if the caller drops the returned
    // handle.
    subscription.AddTo(button.GetGameObject().Watch());
    return subscription;
}

}  // namespace ui::extensions
