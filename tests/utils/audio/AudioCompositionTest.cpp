// The audio bindings as the project composition makes them (the project installer's
// initialiser, then the audio installer's sources, service and hook), run by a real context.
#include "engine/di/Context.h"
#include "tests/utils/audio/AudioFixture.h"
#include "utils/audio/MiboAudioInitializer.h"
#include "utils/audio/MiboAudioUiPlayables.h"

namespace utils::audio::test {
namespace {

class AudioComposition : public AudioFixture {};

TEST_F(AudioComposition, AtStartBothSwitchesAreOnAndTheEffectsChannelIgnoresThePause) {
    // A device whose store says music and effects were switched off in the last run.
    prefs->SetValue<bool>("musicon", false);
    prefs->SetValue<bool>("soundfxon", false);

    engine::di::Context project("project");
    project.AddInstaller([&](engine::di::Container& c) {
        using game::data::catalogues::IAudioBase;
        c.Bind<utils::prefs::IPrefsManager>().FromInstance(
            std::static_pointer_cast<utils::prefs::IPrefsManager>(prefs));
        c.Bind<engine::audio::AudioListener>().FromInstance(listener);
        c.Bind<IAudioBase>().FromInstance(std::static_pointer_cast<IAudioBase>(catalogue));
        c.Bind<IAudioClipResources>().To<Impl::CatalogueClipResources<IAudioBase>>().AsSingle();
        c.BindInterfacesTo<Impl::MiboAudioInitializer>().AsSingle().NonLazy();
        c.BindInterfacesTo<MiboAudioSources>()
            .FromInstance(*sources)
            .WhenInjectedInto<Impl::MiboAudio>();
        c.BindInterfacesAndSelfTo<Impl::MiboAudio>().AsSingle().NonLazy();
        c.BindInterfacesTo<Impl::MiboAudioUiPlayables>().AsSingle().NonLazy();
    });
    project.Run();

    engine::di::Container& c = project.GetContainer();
    auto settings = c.Resolve<IMiboAudioSettings>();
    EXPECT_TRUE(settings->MusicEnabled());
    EXPECT_TRUE(settings->SoundFxEnabled());
    EXPECT_TRUE(prefs->GetValue<bool>("musicon"));
    EXPECT_TRUE(prefs->GetValue<bool>("soundfxon"));
    EXPECT_TRUE(UiAndFx().IgnoreListenerPause());
    // One service under both contracts.
    EXPECT_EQ(dynamic_cast<Impl::MiboAudio*>(c.Resolve<IMiboAudio>().get()),
              dynamic_cast<Impl::MiboAudio*>(settings.get()));

    c.Resolve<IMiboAudio>()->PlayFx("Tick");
    ASSERT_EQ(UiAndFx().TakeOneShots().size(), 1u);
    project.Dispose();
}

}  // namespace
}  // namespace utils::audio::test
