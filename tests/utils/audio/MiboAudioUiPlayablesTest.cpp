/*
 * Checks the hook that gives marked screen controls a click sound. Initialize asks each screen for
 * its marked fields and attaches a click trigger to each control's object; a click then plays the
 * named interface sound through the service, which queues it on the effects channel. The tests
 * deliver clicks straight to the object's handlers and read the queued sounds back as paths, so no
 * mixer is needed.
 */
#include "engine/ui/events/EventHandlers.h"
#include "engine/ui/events/Selectable.h"
#include "tests/utils/audio/AudioFixture.h"
#include "utils/audio/MiboAudioUiPlayables.h"
#include "utils/audio/PointerClickTrigger.h"

namespace utils::audio::test {
namespace {

using engine::core::Ref;
using engine::scene::Component;

/// A screen with two marked controls, as a window view of the game would declare them.
class TwoButtonScreen : public IMiboUiSoundPlayable {
public:
    Ref<Component> Play;
    Ref<Component> Quit;
    // Built from the refs as they are at the time of the call, so a test assigns the controls
    // before it calls Initialize.
    std::vector<UiSoundField> UiSoundFields() const override {
        return {{"Play", UiSoundAttribute("Tone"), Play}, {"Quit", UiSoundAttribute("Tick"), Quit}};
    }
};

/// A marked field that holds something other than a control.
class BadPlayable : public IMiboUiSoundPlayable {
public:
    // Typed as a plain component, so the compiler accepts anything here and the hook has to reject
    // it at run time.
    Ref<Component> Field;
    std::vector<UiSoundField> UiSoundFields() const override {
        return {{"Field", UiSoundAttribute("Tick"), Field}};
    }
};

class UiPlayables : public AudioFixture {
protected:
    engine::ui::events::Selectable& Control(const std::string& name) {
        return level.CreateGameObject(name).AddComponent<engine::ui::events::Selectable>();
    }

    // The event system's own delivery: every click handler of the pressed object.
    static void Click(engine::scene::GameObject& object) {
        engine::ui::events::PointerEventData data(nullptr);
        engine::ui::events::ExecuteEvents::Execute<engine::ui::events::IPointerClickHandler>(
            &object, [&](engine::ui::events::IPointerClickHandler& h) { h.OnPointerClick(data); });
    }

    // Taking the one-shots empties the queue, so each call reports only the clicks made since the
    // one before.
    std::vector<std::string> PlayedPaths() {
        std::vector<std::string> out;
        for (const auto& shot : UiAndFx().TakeOneShots())
            out.push_back(shot.Clip.Path());
        return out;
    }
};

TEST_F(UiPlayables, ClicksOnMarkedControlsPlayTheirInterfaceSoundWhileTheControlLives) {
    auto service = MakeService();
    auto screen = std::make_shared<TwoButtonScreen>();
    auto& play = Control("Play");
    auto& quit = Control("Quit");
    screen->Play = play.SelfRef();
    screen->Quit = quit.SelfRef();
    Impl::MiboAudioUiPlayables hook({screen}, service);
    hook.Initialize();

    Click(play.GetGameObject());
    Click(quit.GetGameObject());
    Click(play.GetGameObject());
    // The attribute names a catalogue entry, not a file: "Tone" is looked up in the interface
    // folder but its entry points to a clip under Sound/Music, while "Tick" has a file of its own.
    EXPECT_EQ(PlayedPaths(), (std::vector<std::string>{"Sound/Music/Tone.wav", "Sound/Ui/Tick.wav",
                                                       "Sound/Music/Tone.wav"}));

    // The effects switch governs these sounds too.
    service->SetSoundFxEnabled(false);
    // The switch is read at each click, so the hook need not be initialised again after a change.
    Click(play.GetGameObject());
    EXPECT_TRUE(PlayedPaths().empty());
    service->SetSoundFxEnabled(true);

    // The control goes, the hook goes; the object's trigger stays but plays nothing.
    engine::scene::GameObject& playObject = play.GetGameObject();
    // Only the component is destroyed, not its object, which is why the object was fetched first:
    // play must not be used once the frame has ended.
    engine::scene::Destroy(play);
    Frame();
    ASSERT_NE(playObject.GetComponent<PointerClickTrigger>(), nullptr);
    Click(playObject);
    Click(quit.GetGameObject());
    EXPECT_EQ(PlayedPaths(), (std::vector<std::string>{"Sound/Ui/Tick.wav"}));
}

TEST_F(UiPlayables, TwoMarkedFieldsOnOneControlShareOneTrigger) {
    auto service = MakeService();
    auto first = std::make_shared<TwoButtonScreen>();
    auto& button = Control("Both");
    first->Play = button.SelfRef();
    first->Quit = button.SelfRef();
    // The hook is a temporary that is gone after this statement, yet the click below still plays,
    // so what it attached must not rely on the hook staying alive.
    Impl::MiboAudioUiPlayables({first}, service).Initialize();
    EXPECT_EQ(button.GetGameObject().GetComponents<PointerClickTrigger>().size(), 1u);
    Click(button.GetGameObject());
    // One click gives two sounds, since the shared trigger serves both marked fields.
    EXPECT_EQ(PlayedPaths().size(), 2u);
}

TEST_F(UiPlayables, AMarkedFieldThatHoldsNoControlStopsTheHookWithTheClassName) {
    auto service = MakeService();
    auto good = std::make_shared<TwoButtonScreen>();
    auto& play = Control("Play");
    good->Play = play.SelfRef();
    good->Quit = play.SelfRef();
    auto notAControl = std::make_shared<BadPlayable>();
    notAControl->Field =
        level.CreateGameObject("Speaker").AddComponent<engine::audio::AudioSource>().SelfRef();
    // Its field is left unset, and an empty field must be refused in the same way as one holding
    // the wrong component.
    auto empty = std::make_shared<BadPlayable>();

    for (const auto& bad : {notAControl, empty}) {
        // The valid screen comes first, so the error has to name the class that failed and not
        // simply the first in the list.
        Impl::MiboAudioUiPlayables hook({good, bad}, service);
        try {
            hook.Initialize();
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            std::string text = e.what();
            std::string prefix =
                "Ui sound attribute can be applied only to UI.Button, UI.Toggle, sound playable: ";
            EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
            // The search starts after the prefix and accepts the name anywhere in the rest, so a
            // namespace or other text around it does no harm.
            EXPECT_NE(text.find("BadPlayable", prefix.size()), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace utils::audio::test
