#pragma once
// SignalGameInit: fired by the last step of every scene load, once the new scene runs and the
// screen is uncovered. The game's signal installer declares it on the project's bus.
namespace game::services::sceneloading {

struct SignalGameInit {};

}  // namespace game::services::sceneloading
