#pragma once
// While present, the player's hit points are signalled every played frame. Never removed.

namespace game::ecs::core {

struct EventHpUpdateComponent {};

}  // namespace game::ecs::core
