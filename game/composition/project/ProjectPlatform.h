#pragma once
// ProjectPlatform: the engine objects the project context binds for the whole run. The caller
// (the executable, or a test) owns every one of them; all must outlive the project context.
#include <functional>

#include <memory>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioListener.h"
#include "engine/platform/analytics/AnalyticsPlatforms.h"
#include "engine/platform/files/DataDirectory.h"
#include "engine/platform/prefs/PrefsStore.h"
#include "engine/rx/MainThreadScheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameClock.h"
#include "engine/tween/TweenManager.h"

namespace game::composition::project {

struct ProjectPlatform {
    engine::scene::SceneManager* Scenes = nullptr;
    engine::assets::AssetDatabase* Assets = nullptr;
    engine::tween::TweenManager* Tweens = nullptr;
    /// The main-thread dispatcher: ticked by the frame loop once per frame.
    engine::rx::MainThreadScheduler* Scheduler = nullptr;
    /// Gives the movement system the frame's duration.
    engine::time::FrameClock* Clock = nullptr;
    const engine::platform::files::DataDirectory* Data = nullptr;
    engine::platform::prefs::PrefsStore* Prefs = nullptr;
    engine::platform::analytics::IEventAnalytics* EventAnalytics = nullptr;
    engine::platform::analytics::IProductAnalytics* ProductAnalytics = nullptr;
    engine::platform::analytics::ISocialNetwork* SocialNetwork = nullptr;
    /// The run's audio listener (the mixer reads it; pausing music pauses it).
    engine::audio::AudioListener* Listener = nullptr;

    /// Ends the run after the current frame (the main menu's exit); may be empty, and the
    /// application's quit then only logs that nothing can quit.
    std::function<void()> Quit;

    /// Throws std::invalid_argument "[ProjectPlatform] ... is required" naming the first
    /// missing member.
    void Validate() const;
};

}  // namespace game::composition::project
