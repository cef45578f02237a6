#pragma once
// HelpersInstaller: the two drawing hooks for development overlays. Binds, for immediate-mode
// UI and for debug gizmos, a RenderableManager (single), where a tool registers a draw callback,
// and its RenderableRenderer (single, non-lazy), a component on a new object of the active scene
// that calls every registered callback once per frame, in late update. Nothing in the game
// registers with them; they let a tool draw in a scene without a composition change.
#include <functional>
#include <memory>
#include <vector>

#include "engine/di/Installer.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Component.h"

namespace game::composition {

/// Draw callbacks of one kind. Tag tells the kinds apart; main-thread only.
template <class Tag>
class RenderableManager {
public:
    using Draw = std::function<void()>;

    /// Disposing the handle removes the callback (also from inside a callback).
    engine::rx::Disposable Add(Draw draw) {
        auto entry = std::make_shared<Draw>(std::move(draw));
        _entries.push_back(entry);
        std::weak_ptr<Draw> weak = entry;
        return engine::rx::Disposable([this, weak] {
            if (auto gone = weak.lock())
                std::erase(_entries, gone);
        });
    }
    void DrawAll() {
        auto entries = _entries;  // a callback may add or remove others
        for (auto& entry : entries)
            (*entry)();
    }
    std::size_t Count() const { return _entries.size(); }

private:
    std::vector<std::shared_ptr<Draw>> _entries;
};

template <class Tag>
class RenderableRenderer final : public engine::scene::Component {
public:
    void SetManager(std::shared_ptr<RenderableManager<Tag>> manager) {
        _manager = std::move(manager);
    }
    void LateUpdate(float) override {
        if (_manager)
            _manager->DrawAll();
    }

private:
    std::shared_ptr<RenderableManager<Tag>> _manager;
};

struct ImmediateGuiTag {};
struct GizmoTag {};
using ImmediateGuiManager = RenderableManager<ImmediateGuiTag>;
using GizmoManager = RenderableManager<GizmoTag>;

class HelpersInstaller final : public engine::di::Installer {
public:
    static constexpr const char* GUI_OBJECT_NAME = "[IMMEDIATE GUI]";
    static constexpr const char* GIZMO_OBJECT_NAME = "[GIZMOS]";
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game::composition
