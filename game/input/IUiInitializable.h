#pragma once
// A UI object the game scene's initialiser starts once the level's entities exist.
namespace game::input {

class IUiInitializable {
public:
    virtual ~IUiInitializable() = default;
    virtual void Initialize() = 0;
};

}  // namespace game::input
