// The game's sounds in a composed level, through the real audio service over the game's sound
// catalogue and the sources template: each moment asks for its clip on the effects channel
// (the click on the same channel, from the interface folder), the theme goes on the music
// channel, and the switches in the preference store silence them. Headless there is no device,
// but the channels record what they were asked to play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/scene/Template.h"
#include "game/composition/project/GameMusic.h"
#include "game/data/catalogues/AudioBase.h"
#include "game/ecs/systems/LevelStartSystem.h"
#include "game/ecs/views/AidKitView.h"
#include "game/ecs/views/BallView.h"
#include "game/ecs/views/DestructibleBlockView.h"
#include "game/ecs/views/EnemyView.h"
#include "game/ecs/views/PlayerView.h"
#include "tests/support/PlayFixture.h"
#include "ui/controls/CustomButton.h"
#include "utils/audio/AudioServiceTypes.h"
#include "utils/audio/CatalogueClipResources.h"
#include "utils/audio/MiboAudio.h"
#include "utils/audio/MiboAudioSources.h"
#include "utils/prefs/InMemoryPrefsManager.h"
#include "utils/prefs/PrefsKeys.h"

namespace game::testing {
namespace {

using namespace ecs::core;
using engine::core::Vector2;
using engine::core::Vector3;

// The level is composed before the service exists (the sources live in its scenes): this
// stands in at composition and passes every call on once the service is made.
class LateAudio : public utils::audio::IMiboAudio {
public:
    void PlayMusic(std::shared_ptr<engine::audio::AudioClip> t) override { Target->PlayMusic(t); }
    void StopMusic() override { Target->StopMusic(); }
    void PauseMusic() override { Target->PauseMusic(); }
    void UnpauseMusic() override { Target->UnpauseMusic(); }
    void PlayFx(const std::string& clip) override { Target->PlayFx(clip); }
    void PlayUi(const std::string& clip) override { Target->PlayUi(clip); }
    void SetMusicVolume(float v) override { Target->SetMusicVolume(v); }
    void SetFxAndUiVolume(float v) override { Target->SetFxAndUiVolume(v); }
    std::shared_ptr<utils::audio::IMiboAudio> Target;
};

class GameSoundsPlay : public ::testing::Test {
protected:
    void SetUp() override {
        const PlayLevel level{"assets", "Level_2", "settings/PrefabsBase.json"};
        if (!LevelExists(level))
            GTEST_SKIP() << "the shipped levels are not in the tree";
        play = std::make_unique<PlayWorld>(level, nullptr, late);
        utils::audio::RegisterAudioServiceTypes(play->registry);
        engine::audio::AddAudioLoaders(play->assets);
        catalogue = play->assets.Load<data::catalogues::AudioBase>("settings/AudioBase.json");
        auto sourcesTemplate =
            play->assets.Load<engine::scene::Template>("templates/AudioSources.json");
        sources = play->scenes.Instantiate(*sourcesTemplate, {}, {})
                      .GetComponent<utils::audio::MiboAudioSources>();
        ASSERT_NE(sources, nullptr);
        audio = std::make_shared<utils::audio::Impl::MiboAudio>(
            prefs,
            std::shared_ptr<utils::audio::IMiboAudioSources>(std::shared_ptr<void>(), sources),
            std::make_shared<
                utils::audio::Impl::CatalogueClipResources<data::catalogues::IAudioBase>>(
                catalogue),
            listener);
        audio->Initialize();
        late->Target = audio;
        play->Start();
        play->Frames(2);
        player = play->ViewOf<ecs::views::PlayerView, PlayerComponent>();
        ball = play->ViewOf<ecs::views::BallView, BallComponent>();
        ASSERT_NE(player, nullptr);
        Played();  // nothing before the moment under test
    }
    /// The clip files the effects channel was asked to play since the last call.
    std::vector<std::string> Played() {
        std::vector<std::string> paths;
        for (const auto& shot : sources->UiAndFxAudioSource()->TakeOneShots())
            paths.push_back(shot.Clip.Path());
        return paths;
    }
    static bool Has(const std::vector<std::string>& paths, const std::string& path) {
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }
    /// Frames until the channel has played `path` (at most `frames`); what it played.
    std::vector<std::string> FramesUntil(const std::string& path, int frames) {
        std::vector<std::string> all;
        for (int i = 0; i < frames && !Has(all, path); ++i) {
            play->Frame();
            for (auto& p : Played())
                all.push_back(p);
        }
        return all;
    }
    /// The ball's collision with `target` at 20 m/s, as the physics reports it.
    void BallHits(engine::scene::GameObject& target) {
        ball->GetRigidbody()->SetVelocity({20, 0, 0});
        engine::scene::CollisionEnterEvent hit;
        hit.Other = target.SelfRef();
        hit.OtherTag = target.Tag();
        play->session->GetGameContext()
            .GetContainer()
            .Resolve<ecs::systems::LevelStartSystem>()
            ->HandleBallCollision(hit);
    }

    std::shared_ptr<LateAudio> late = std::make_shared<LateAudio>();
    std::unique_ptr<PlayWorld> play;
    std::shared_ptr<data::catalogues::AudioBase> catalogue;
    utils::audio::MiboAudioSources* sources = nullptr;
    std::shared_ptr<utils::prefs::InMemoryPrefsManager> prefs =
        std::make_shared<utils::prefs::InMemoryPrefsManager>();
    std::shared_ptr<engine::audio::AudioListener> listener =
        std::make_shared<engine::audio::AudioListener>();
    std::shared_ptr<utils::audio::Impl::MiboAudio> audio;
    ecs::views::PlayerView* player = nullptr;
    ecs::views::BallView* ball = nullptr;
};

TEST_F(GameSoundsPlay, AHitTakenPlaysTheHitAndTheEffectsSwitchSilencesIt) {
    player->Entity.Get<EventAddPlayerHit>().Damage = 5;
    play->Frame();
    EXPECT_EQ(Played(), std::vector<std::string>{"sounds/fx/hit.wav"});

    audio->SetSoundFxEnabled(false);
    EXPECT_FALSE(prefs->GetValue<bool>(
        utils::prefs::PrefsKeysExtension::Value(utils::prefs::PrefsKeys::SoundFxOn)));
    play->Frames(60);  // the invincibility is over
    player->Entity.Get<EventAddPlayerHit>().Damage = 5;
    play->Frames(2);
    EXPECT_TRUE(Played().empty());
    EXPECT_LT(player->Entity.Get<HpComponent>().Value, player->GetMaxHp() - 5) << "it was hit";
}

TEST_F(GameSoundsPlay, AKitThatLandsPlaysTheHeal) {
    auto kits = play->scenes.FindObjectsOfType<ecs::views::AidKitView>();
    ASSERT_FALSE(kits.empty());
    player->Entity.Get<HpComponent>().Value = 10;
    const Vector3 at = kits.front()->GetTransform().Position();
    play->beforePass = [&] {
        player->GetTransform().SetPosition(at);
        player->GetRigidbody()->SetVelocity(Vector3::Zero());
    };
    EXPECT_TRUE(Has(FramesUntil("sounds/fx/heal.wav", 90), "sounds/fx/heal.wav"));
}

TEST_F(GameSoundsPlay, ALaunchAKillAndABrokenBlockPlayTheirEffects) {
    // A release leaps toward the ball and the push launches it.
    const Vector2 centre = PlayWorld::SCREEN * 0.5f;
    play->Frame({PlayWorld::Down(centre)});
    for (int i = 1; i <= 20; ++i)
        play->Frame({PlayWorld::Drag(centre + Vector2(0, 6.0f * i))});
    play->Frame({PlayWorld::Up(centre + Vector2(0, 120))});
    EXPECT_TRUE(Has(FramesUntil("sounds/fx/launch.wav", 60), "sounds/fx/launch.wav"));

    auto enemies = play->scenes.FindObjectsOfType<ecs::views::EnemyView>();
    ASSERT_FALSE(enemies.empty());
    BallHits(enemies.front()->GetGameObject());
    EXPECT_EQ(Played(), std::vector<std::string>{"sounds/fx/kill.wav"});
    EXPECT_TRUE(enemies.front()->IsKilled());
    BallHits(enemies.front()->GetGameObject());
    EXPECT_TRUE(Played().empty()) << "a dead enemy is not killed again";

    auto blocks = play->scenes.FindObjectsOfType<ecs::views::DestructibleBlockView>();
    ASSERT_FALSE(blocks.empty());
    BallHits(*blocks.front()->GetMesh());
    EXPECT_EQ(Played(), std::vector<std::string>{"sounds/fx/break.wav"});
    EXPECT_FALSE(blocks.front()->GetMesh()->ActiveSelf());
}

// The buttons a player can press in play (the heads-up ones) click; with the effects switch
// off they are silent. Buttons of hidden windows are hooked alike (the hook takes every button
// of the scene when the level is composed).
TEST_F(GameSoundsPlay, TheButtonsOfTheLevelClick) {
    std::vector<ui::controls::CustomButton*> pressable;
    for (auto* button : play->scenes.FindObjectsOfType<ui::controls::CustomButton>(true))
        if (button->IsActive() && button->IsInteractable())
            pressable.push_back(button);
    ASSERT_FALSE(pressable.empty()) << "no button to press in play";
    pressable.front()->Press();
    EXPECT_EQ(Played(), std::vector<std::string>{"sounds/ui/click.wav"})
        << pressable.front()->GetGameObject().Name();
    audio->SetSoundFxEnabled(false);
    for (auto* button : pressable)
        if (button->IsActive() && button->IsInteractable())
            button->Press();
    EXPECT_TRUE(Played().empty());
}

TEST_F(GameSoundsPlay, TheThemePlaysOnTheMusicChannelWhileMusicIsOn) {
    composition::project::GameMusic music(audio, catalogue);
    music.Initialize();
    auto* channel = sources->MusicAudioSource();
    EXPECT_TRUE(channel->IsPlaying());
    EXPECT_EQ(channel->Clip().Path(), "sounds/music/theme.wav");
    EXPECT_TRUE(Played().empty()) << "not on the effects channel";

    channel->Stop();
    audio->SetMusicEnabled(false);
    composition::project::GameMusic(audio, catalogue).Initialize();
    EXPECT_FALSE(channel->IsPlaying());
}

}  // namespace
}  // namespace game::testing
