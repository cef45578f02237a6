#pragma once
// Fakes of the game services a screen's controllers ask for (the player's progress, scene
// loading, analytics). Each writes what it was asked into one shared list of calls, so a
// test reads the order in which a screen saved, loaded and reported.
#include <string>
#include <vector>

#include "game/services/sceneloading/ISceneLoadingManager.h"
#include "game/services/sceneloading/SceneNames.h"
#include "game/services/state/CommonPlayerData.h"
#include "game/services/state/CommonPlayerDataService.h"
#include "utils/services/IAnalyticsService.h"

namespace game::testing {

/// Everything the fakes are asked, in order.
using Calls = std::vector<std::string>;

/// "save <level>" for each save.
class FakePlayerData : public game::services::state::ICommonPlayerDataService<
                           game::services::state::CommonPlayerData> {
public:
    explicit FakePlayerData(Calls& calls) : _calls(calls) {}
    game::services::state::CommonPlayerData& GetData() override { return Data; }
    void Save(const game::services::state::CommonPlayerData& value) override {
        Data = value;
        Stored = value.Level;
        _calls.push_back("save " + game::services::sceneloading::SceneName(value.Level));
    }
    void Remove() override { Data = {}; }
    game::services::state::CommonPlayerData Data;
    /// The level of the last Save (Level_1 until one happened).
    game::services::state::EScene Stored = game::services::state::EScene::Level_1;

private:
    Calls& _calls;
};

/// "load <scene>" and "reload"; the current scene is the one given.
class FakeSceneLoading : public game::services::sceneloading::ISceneLoadingManager {
public:
    explicit FakeSceneLoading(Calls& calls, std::string current = "Level_1")
        : _calls(calls), _current(std::move(current)) {}
    const std::string& CurrentScene() const override { return _current; }
    void LoadScene(game::services::state::EScene scene) override {
        _calls.push_back("load " + game::services::sceneloading::SceneName(scene));
    }
    void LoadScene(const std::string& key) override { _calls.push_back("load " + key); }
    void ReloadScene() override { _calls.push_back("reload"); }
    /// The scene a test pretends is being played from now on.
    void SetCurrentScene(std::string scene) { _current = std::move(scene); }

private:
    Calls& _calls;
    std::string _current;
};

/// "event <name>" for each event sent.
class FakeAnalytics : public utils::services::IAnalyticsService {
public:
    explicit FakeAnalytics(Calls& calls) : _calls(calls) {}
    void SendRequest(const std::string& message) override { _calls.push_back("event " + message); }

private:
    Calls& _calls;
};

}  // namespace game::testing
