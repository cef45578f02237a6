#pragma once
// Entity: a small generational handle (index, generation, owning world), passed by copy.
//
// The null entity has no world; lookups that find nothing return it. A handle stays valid
// until its entity is destroyed: the index is then recycled with a new generation, so an old
// handle reads as not alive and any use of it throws. Component operations on handles are
// defined in World.h; include that to use them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace engine::ecs {

class World;

class Entity {
public:
    /// The null entity.
    constexpr Entity() = default;

    constexpr std::int32_t Index() const { return _index; }
    constexpr std::uint16_t Generation() const { return _generation; }
    /// The owning world; nullptr for the null entity.
    constexpr World* GetWorld() const { return _world; }
    constexpr bool IsNull() const { return _world == nullptr; }
    /// True while the entity exists in its world (false for the null entity).
    bool IsAlive() const;

    /// Get-or-add: the component, added zero-initialised when absent. For a tag the tag is
    /// added and nothing is returned. The reference lives until the next add or removal of a
    /// component of the same type anywhere in the world.
    template <class T>
    decltype(auto) Get() const;
    template <class T>
    bool Has() const;
    /// Removes T if present; removing the last component destroys the entity.
    template <class T>
    void Del() const;
    /// Removes every component and recycles the index.
    void Destroy() const;

    /// "Entity(5:2)" (index:generation) or "Entity(null)"; used in error texts.
    std::string ToString() const;

    friend constexpr bool operator==(const Entity& a, const Entity& b) {
        return a._index == b._index && a._generation == b._generation && a._world == b._world;
    }

private:
    friend class World;
    constexpr Entity(std::int32_t index, std::uint16_t generation, World* world)
        : _index(index), _generation(generation), _world(world) {}

    std::int32_t _index = 0;
    std::uint16_t _generation = 0;
    World* _world = nullptr;
};

inline std::ostream& operator<<(std::ostream& os, const Entity& e) {
    return os << e.ToString();
}

}  // namespace engine::ecs

template <>
struct std::hash<engine::ecs::Entity> {
    std::size_t operator()(const engine::ecs::Entity& e) const noexcept {
        std::size_t h = std::hash<const void*>()(e.GetWorld());
        return h ^ ((static_cast<std::size_t>(static_cast<std::uint32_t>(e.Index())) << 16) |
                    e.Generation());
    }
};
