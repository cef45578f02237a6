#pragma once
// EventAnalyticsInstaller: turns the event-analytics platform's logging on and initialises it
// with the game's API key. It binds nothing. The key is a secret, so it is not scene data: it
// comes from the environment variable BALLAST_ANALYTICS_KEY or the file "analytics-key" in the
// data folder (ApiKey::Load); without either the platform starts without a key and records
// locally. Needs IEventAnalytics and the DataDirectory bound (the project context binds both).
#include "engine/di/Installer.h"

namespace game::composition {

class EventAnalyticsInstaller final : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::composition
