#pragma once
// ECameraType: the identifiers cameras are bound under. The game context binds its level
// camera as GameCamera; nothing binds ProjectCamera (the project canvas draws without one).
namespace game::composition {

enum class ECameraType { GameCamera = 0, ProjectCamera = 1 };

}  // namespace game::composition
