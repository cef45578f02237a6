// Element paths, the window element records and the element lookup of the active window.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Lifetime.h"
#include "ui/framework/SignalExtensions.h"
#include "ui/framework/WindowBase.h"
#include "ui/selection/Path.h"
#include "ui/selection/UiMapperManager.h"

namespace ui::selection {
namespace {

// A row of the parsing table. Window doubles as the switch between the two branches of the loop,
// so Element is read just for rows that must parse.
struct PathCase {
    std::string Text;
    std::string Window;  // empty: the text must be rejected
    std::string Element;
};

// Dots separate parts, empty parts are dropped, and exactly two parts must remain. "..A..B.."
// leaves A and B and is accepted; "MainMenu." leaves one part and "A.B.C" three, so both must
// throw. Spaces stay inside a part.
TEST(Path, SplitsAtDotsIgnoringEmptyPartsAndRejectsOtherCounts) {
    const std::vector<PathCase> cases = {
        {"MainMenu.Play", "MainMenu", "Play"},
        {".MainMenu.Play", "MainMenu", "Play"},
        {"MainMenu.Play.", "MainMenu", "Play"},
        {"MainMenu...Play", "MainMenu", "Play"},
        {"..A..B..", "A", "B"},
        {"Game Over.Restart Button", "Game Over", "Restart Button"},
        {"", "", ""},
        {".", "", ""},
        {"MainMenu", "", ""},
        {"MainMenu.", "", ""},
        {"...Play", "", ""},
        {"A.B.C", "", ""},
        {"A.B.C.D", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.Text + "\"");
        if (c.Window.empty()) {
            try {
                Path path(c.Text);
                // Reached when the constructor did not throw. ADD_FAILURE records the error and
                // lets the loop go on to the other rows, where FAIL would leave the test.
                ADD_FAILURE() << "accepted as " << path.Window << " / " << path.Element;
            } catch (const std::invalid_argument& e) {
                // The message repeats the text as it was passed in, outer dots included, so the
                // row "MainMenu." must end the message with its dot.
                EXPECT_EQ(std::string(e.what()), "[Path] Path to element not correct: " + c.Text);
            }
        } else {
            Path path(c.Text);
            EXPECT_EQ(path.Window, c.Window);
            EXPECT_EQ(path.Element, c.Element);
        }
    }
}

// An element that writes its calls to a log shared by several elements, which gives one call order
// across all of them. The log is held by reference and must outlive the element.
class FakeElement : public framework::IUiElement {
public:
    FakeElement(std::string name, int id, std::vector<std::string>& log)
        : _name(std::move(name)), _id(id), _log(log) {}
    std::string Name() const override { return _name; }
    int Id() const override { return _id; }
    void Highlight() override { _log.push_back("highlight " + _name); }
    void Reset() override { _log.push_back("reset " + _name); }
    // Pairs the raw pointer with a watch on this object's lifetime, which lets a holder find out
    // that the element has ended.
    engine::core::Ref<framework::IUiElement> Ref() { return {this, _lifetime.Watch()}; }
    // Ends the lifetime while the object itself stays on the test's stack, so a destroyed element
    // can be simulated without a dangling pointer.
    void Destroy() { _lifetime.End(); }

private:
    std::string _name;
    int _id;
    std::vector<std::string>& _log;
    engine::core::Lifetime _lifetime;
};

/// A window that hands out a fixed element list.
class ElementsWindow : public framework::Window {
public:
    ElementsWindow(std::string name, framework::UiElements elements)
        : _name(std::move(name)), _elements(std::move(elements)) {}
    const std::string& Name() const override { return _name; }
    void SetState(const framework::UiWindowState&) override {}
    void Back() override {}
    framework::UiElements GetUiElements() const override { return _elements; }

private:
    std::string _name;
    framework::UiElements _elements;
};

TEST(WindowData, StoresElementsByNameAndRejectsDuplicatesAndUnknownNames) {
    std::vector<std::string> log;
    // again shares its name with play but has another id, so the rejection below rests on the name
    // alone.
    FakeElement play("Play", 10, log), exit("Exit", 11, log), again("Play", 12, log);
    WindowData data("MainMenu", {play.Ref(), exit.Ref()});
    EXPECT_EQ(data.Name(), "MainMenu");
    EXPECT_EQ(data.Get("Exit").Element->Id(), 11);
    EXPECT_EQ(data.Get("Play").Name, "Play");
    EXPECT_THROW(data.Get("Quit"), std::out_of_range);
    try {
        WindowData twice("MainMenu", {play.Ref(), again.Ref()});
        FAIL() << "duplicate element names must be rejected";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()),
                  "[WindowData] Window MainMenu has two elements named Play");
    }
}

TEST(UiMapperManager, FindsElementsOfTheActiveWindowOnly) {
    std::vector<std::string> log;
    FakeElement play("Play", 10, log), exit("Exit", 11, log), restart("Restart", 20, log);
    auto menu =
        std::make_shared<ElementsWindow>("MainMenu", framework::UiElements{play.Ref(), exit.Ref()});
    auto over = std::make_shared<ElementsWindow>("GameOver", framework::UiElements{restart.Ref()});
    auto sharedBus = std::make_shared<engine::signals::SignalBus>();
    auto& bus = *sharedBus;
    // Both layers are declared on the one bus, because the test fires the same signal type on each
    // and expects the mapper to react to Local alone.
    auto declared =
        framework::SignalExtensions::DeclareWindowSignals(bus, framework::EWindowLayer::Local);
    auto other =
        framework::SignalExtensions::DeclareWindowSignals(bus, framework::EWindowLayer::Project);
    UiMapperManager mapper(sharedBus, framework::EWindowLayer::Local);
    mapper.Initialize();

    // Before any window became active nothing is found, and nothing fails.
    EXPECT_EQ(mapper.GetElementId("MainMenu.Play"), std::nullopt);
    mapper.Highlight("MainMenu.Play");
    EXPECT_TRUE(log.empty());

    // Another layer's activation is not this mapper's business.
    bus.Fire(framework::SignalActiveWindow{menu}, framework::EWindowLayer::Project);
    EXPECT_EQ(mapper.GetElementId("MainMenu.Exit"), std::nullopt);

    bus.Fire(framework::SignalActiveWindow{menu}, framework::EWindowLayer::Local);
    EXPECT_EQ(mapper.GetElementId("MainMenu.Exit"), 11);
    mapper.Highlight("MainMenu.Play");
    // The outer dots are dropped as in the Path test, so this reaches Exit.
    mapper.Reset(".MainMenu.Exit.");
    EXPECT_EQ(log, (std::vector<std::string>{"highlight Play", "reset Exit"}));

    log.clear();
    EXPECT_EQ(mapper.GetElementId("GameOver.Restart"), std::nullopt);  // not the active one
    mapper.Highlight("GameOver.Restart");
    EXPECT_TRUE(log.empty());
    // MainMenu is active here, so an unknown element is an error, unlike a path to an inactive
    // window, which does nothing.
    EXPECT_THROW(mapper.Highlight("MainMenu.Quit"), std::out_of_range);
    EXPECT_THROW(mapper.Highlight("MainMenu"), std::invalid_argument);

    // Each activation replaces the captured window.
    bus.Fire(framework::SignalActiveWindow{over}, framework::EWindowLayer::Local);
    EXPECT_EQ(mapper.GetElementId("GameOver.Restart"), 20);
    EXPECT_EQ(mapper.GetElementId("MainMenu.Play"), std::nullopt);

    // An element destroyed since the capture is skipped, not touched.
    restart.Destroy();
    // GameOver is still the captured window, so the empty result comes from the ended element, and
    // no out_of_range is thrown.
    EXPECT_EQ(mapper.GetElementId("GameOver.Restart"), std::nullopt);
}

}  // namespace
}  // namespace ui::selection
