#pragma once
// Small stand-ins for views, controllers and windows that write what happens to them into
// one shared trace, so a test can assert the exact sequence of shows, hides, focus changes
// and signals across several windows.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "ui/framework/UiController.h"
#include "ui/framework/WindowBase.h"

namespace ui::framework::testing {

using Trace = std::vector<std::string>;

/// The common parent of every fake view: its child list is the draw order, first child
/// drawn first (bottom), last child on top.
struct FakeCanvas {
    std::vector<std::string> Children;
};

class FakeView : public IUiView {
public:
    FakeView(std::string name, Trace& trace, FakeCanvas* canvas)
        : _name(std::move(name)), _trace(trace), _canvas(canvas) {
        if (_canvas)
            _canvas->Children.push_back(_name);
    }

    bool IsShow() const override { return _isShow; }
    void Show() override {
        _isShow = true;
        _trace.push_back(_name + ":show");
    }
    void Hide() override {
        _isShow = false;
        _trace.push_back(_name + ":hide");
    }
    UiElements GetUiElements() const override { return Elements; }
    void SetOrder(int index) override {
        if (!_canvas)
            return;
        auto& children = _canvas->Children;
        const int target = static_cast<int>(children.size()) - 1 - index;
        std::erase(children, _name);
        const auto at = std::clamp(target, 0, static_cast<int>(children.size()));
        children.insert(children.begin() + at, _name);
    }
    void SetParent(engine::scene::Transform*) override {}
    void Destroy() override { _lifetime.End(); }

    engine::core::LifetimeWatch Watch() const { return _lifetime.Watch(); }
    engine::core::Ref<FakeView> Ref() { return {this, _lifetime.Watch()}; }
    const std::string& Name() const { return _name; }

    UiElements Elements;

private:
    std::string _name;
    Trace& _trace;
    FakeCanvas* _canvas;
    bool _isShow = false;
    engine::core::Lifetime _lifetime;
};

class FakeController : public UiController<FakeView> {
public:
    FakeController(std::string name, Trace& trace) : _name(std::move(name)), _trace(trace) {}

protected:
    void OnHasFocus(bool inFocus) override {
        _trace.push_back(_name + (inFocus ? ":focus+" : ":focus-"));
    }

    std::string _name;
    Trace& _trace;
};

class RefusingController : public FakeController, public ICheckWindowBack {
public:
    using FakeController::FakeController;
    bool HasBack() const override { return Allow; }
    bool Allow = false;
};

/// A window whose controllers are handed over before the container's hook runs.
class TestWindow : public WindowBase {
public:
    TestWindow(std::string name, std::vector<std::shared_ptr<IUiController>> controllers)
        : _name(std::move(name)), _pending(std::move(controllers)) {}

    const std::string& Name() const override { return _name; }
    void AddControllers() override {
        for (auto& controller : _pending)
            AddController(controller);
        _pending.clear();
    }

private:
    std::string _name;
    std::vector<std::shared_ptr<IUiController>> _pending;
};

template <class... Markers>
class MarkedWindow : public TestWindow, public Markers... {
public:
    using TestWindow::TestWindow;
};

}  // namespace ui::framework::testing
