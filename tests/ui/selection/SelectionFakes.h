#pragma once
// A fake event system with selectable controls and the class-wide selection notification,
// for the selection memory's tests.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "ui/framework/ISelectable.h"
#include "ui/selection/ISelectionChangeSource.h"

namespace ui::selection::testing {

class FakeSelectionSource : public ISelectionChangeSource {
public:
    std::uint64_t AddChangeSelectListener(Listener listener) override {
        _listeners.emplace(++_next, std::move(listener));
        return _next;
    }
    void RemoveChangeSelectListener(std::uint64_t handle) override { _listeners.erase(handle); }
    void Raise(const framework::SelectableRef& selected) {
        auto copy = _listeners;
        for (auto& [id, listener] : copy)
            listener(selected);
    }
    std::size_t ListenerCount() const { return _listeners.size(); }

private:
    std::uint64_t _next = 0;
    std::map<std::uint64_t, Listener> _listeners;
};

/// The one selected control, as the UI event system keeps it.
struct FakeEventSystem {
    std::string Selected;
    std::vector<std::string> Log;  // "select X" and "onSelect X" in call order
};

class FakeSelectable : public framework::ISelectable {
public:
    FakeSelectable(std::string name, FakeEventSystem& events, FakeSelectionSource& source)
        : _name(std::move(name)), _events(events), _source(source) {}

    bool IsInteractable() const override { return Interactable; }
    void Select() override {
        _events.Log.push_back("select " + _name);
        _events.Selected = _name;
    }
    void OnSelect() override {
        _events.Log.push_back("onSelect " + _name);
        if (Interactable)
            _source.Raise(Ref());
    }

    /// What the player does: select it through the event system, which calls its handler.
    void PlayerSelects() {
        Select();
        OnSelect();
    }

    framework::SelectableRef Ref() { return {this, _lifetime.Watch()}; }
    void Destroy() { _lifetime.End(); }
    const std::string& Name() const { return _name; }

    bool Interactable = true;

private:
    std::string _name;
    FakeEventSystem& _events;
    FakeSelectionSource& _source;
    engine::core::Lifetime _lifetime;
};

}  // namespace ui::selection::testing
