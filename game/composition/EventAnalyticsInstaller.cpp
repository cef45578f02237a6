/*
 * Loads the analytics key from the data folder's key file path and starts the analytics service
 * with it, all while the installers run. Both services are resolved at once, so they must be bound
 * before this installer.
 */
#include "game/composition/EventAnalyticsInstaller.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/di/Container.h"
#include "engine/platform/analytics/AnalyticsPlatforms.h"
#include "engine/platform/analytics/ApiKey.h"
#include "engine/platform/analytics/LocalAnalytics.h"
#include "engine/platform/files/DataDirectory.h"
#include "engine/platform/files/Files.h"

namespace game::composition {

void EventAnalyticsInstaller::InstallBindings(engine::di::Container& container) {
    using namespace engine::platform::analytics;
    auto data = container.Resolve<engine::platform::files::DataDirectory>();
    ApiKey key;
    try {
        // When loading throws, the assignment never happens and the key keeps its default state,
        // which is what Initialize then receives.
        key = ApiKey::Load(
            engine::platform::files::Files::Join(data->Root(), LocalAnalytics::KEY_FILE));
    } catch (const std::exception& e) {
        // Analytics never stops the game: it records locally without a key.
        engine::core::Log::Error(e.what());
    }
    container.Resolve<IEventAnalytics>()->Initialize(key.Reveal(), true);
}

}  // namespace game::composition
