// The controls as UI template files describe them: every field read, references to the
// template's own parts resolved on the copy, and bad values named with the file and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/ui/events/UiEventTypes.h"
#include "ui/controls/RegisterControlTypes.h"

namespace ui::controls::testing {
namespace {

// Writes two JSON templates into a temporary directory and loads them through a real asset
// database, so field parsing, reference resolution and error text are checked end to end. The
// fixture registers the UI types and the control types, adds the scene loaders and then writes the
// files, all before a test body asks for an asset. The first test instantiates the good template
// and reads the controls of the copy. The second expects the load itself to throw, so nothing is
// instantiated there.
constexpr const char* SETTINGS = R"({
  "template": {
    "name": "Settings",
    "components": [
      {"type": "RectTransform", "_sizeDelta": [400, 400]},
      {"type": "Canvas"},
      {"type": "GraphicRaycaster"},
      {"type": "CustomToggleGroup", "id": "group", "_allowSwitchOff": false}
    ],
    "children": [
      {"name": "Music", "components": [
        {"type": "RectTransform"}, {"type": "Image"},
        {"type": "CustomToggle", "_group": {"ref": "group"}, "_isOn": true,
         "_pointerEnterSelecting": false, "_automaticNavigationDirection": 6}
      ]},
      {"name": "Sound", "components": [
        {"type": "RectTransform"}, {"type": "Image"},
        {"type": "CustomToggle", "_group": {"ref": "group"}, "_isOn": false}
      ]},
      {"name": "Volume", "components": [
        {"type": "RectTransform", "_sizeDelta": [20, 200]},
        {"type": "CustomSlider", "_fillRect": {"ref": "fill"}, "_direction": "BottomToTop",
         "_minValue": 0, "_maxValue": 10, "_wholeNumbers": true, "_value": 3.5}
      ], "children": [
        {"name": "Fill Area", "components": [
          {"type": "RectTransform", "_anchorMin": [0, 0], "_anchorMax": [1, 1], "_sizeDelta": [0, 0]}
        ], "children": [
          {"name": "Fill", "components": [
            {"type": "RectTransform", "id": "fill"}, {"type": "Image"}
          ]}
        ]}
      ]},
      {"name": "Ok", "components": [
        {"type": "RectTransform"}, {"type": "Image"},
        {"type": "CustomButton", "_interactable": false}
      ]}
    ]
  }
})";

// The slider's direction is the deliberate mistake: "Sideways" is none of the four names that the
// error is expected to list.
constexpr const char* BAD_DIRECTION = R"({
  "template": {"name": "Bad", "components": [
    {"type": "RectTransform"},
    {"type": "CustomSlider", "_direction": "Sideways"}
  ]}
})";

// Member order matters here: the database keeps company with the registry it is built from, and
// the manager takes both, so each must be declared after what it uses.
class ControlFiles : public ::testing::Test {
protected:
    // The body runs once every member exists, the scene included. The database is given Root()
    // before the directory is there; Write creates it afterwards.
    ControlFiles() : assets(Root(), registry), manager(assets, registry) {
        engine::ui::events::RegisterUiTypes(registry);
        RegisterControlTypes(registry);
        engine::scene::AddSceneLoaders(assets);
        Write("ui/Settings.json", SETTINGS);
        Write("ui/Bad.json", BAD_DIRECTION);
    }
    ~ControlFiles() override { std::filesystem::remove_all(Root()); }

    // The process id keeps test processes that run at the same time apart. Within one process each
    // call gives the same path, so the constructor, Write and the destructor agree on it.
    static std::filesystem::path Root() {
        return std::filesystem::temp_directory_path() /
               ("ballast-control-files-" + std::to_string(::getpid()));
    }
    // An ofstream does not create directories, so the parents are made first. The stream is a
    // temporary that closes at the end of its statement, which puts the text on disk before any
    // load.
    static void Write(const std::string& path, const char* text) {
        std::filesystem::create_directories((Root() / path).parent_path());
        std::ofstream(Root() / path) << text;
    }
    // Searches direct children only, so a deeper object takes nested calls. A missing name throws,
    // which fails the test with that name instead of giving back a null to dereference.
    engine::scene::GameObject& Child(engine::scene::GameObject& root, const std::string& name) {
        for (auto* t : root.GetTransform().Children())
            if (t->GetGameObject().Name() == name)
                return t->GetGameObject();
        throw std::runtime_error("no child " + name);
    }

    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager manager;
    // Must stay below the manager, because this initialiser calls it.
    engine::scene::Scene& scene = manager.CreateScene("Files");
};

TEST_F(ControlFiles, ATemplateSetsEveryControlFieldAndItsCopyUsesItsOwnParts) {
    auto settings = assets.Load<engine::scene::Template>("ui/Settings.json");
    auto& root = manager.Instantiate(settings->Root());

    auto& group = *root.GetComponent<CustomToggleGroup>();
    auto& music = *Child(root, "Music").GetComponent<CustomToggle>();
    auto& sound = *Child(root, "Sound").GetComponent<CustomToggle>();
    EXPECT_EQ(music.group(), &group);  // the copy's group, not the template's
    EXPECT_EQ(sound.group(), &group);
    EXPECT_TRUE(music.isOn());
    EXPECT_FALSE(sound.isOn());
    EXPECT_FALSE(music.pointerEnterSelecting());
    // Sound leaves this field out of the file, so the expectation is on the default.
    EXPECT_TRUE(sound.pointerEnterSelecting());
    // The file gives the flags as the number 6, which has to equal the two directions combined.
    EXPECT_EQ(music.automaticNavigationDirection(), Direction::Up | Direction::Down);
    EXPECT_EQ(group.Toggles().size(), 2u);

    auto& volume = *Child(root, "Volume").GetComponent<CustomSlider>();
    auto& fill = *Child(Child(Child(root, "Volume"), "Fill Area"), "Fill")
                      .GetComponent<engine::ui::canvas::RectTransform>();
    EXPECT_EQ(volume.direction(), DirectionSlider::BottomToTop);
    EXPECT_TRUE(volume.wholeNumbers());
    EXPECT_FLOAT_EQ(volume.maxValue(), 10);
    EXPECT_FLOAT_EQ(volume.value(), 4);  // 3.5 held as a whole number
    // The file names "fill" in the slider's components before the child that carries that id, so a
    // forward reference has to resolve too.
    EXPECT_EQ(volume.fillRect(), &fill);
    // 4 in 0..10 is 0.4 of the range, and BottomToTop grows the fill along y.
    EXPECT_FLOAT_EQ(fill.AnchorMax().y, 0.4f);  // drawn when enabled

    EXPECT_FALSE(Child(root, "Ok").GetComponent<CustomButton>()->Interactable());
}

TEST_F(ControlFiles, AnUnknownSliderDirectionFailsTheLoadNamingTheFieldAndTheNames) {
    try {
        assets.Load<engine::scene::Template>("ui/Bad.json");
        // Reached only if the load did not throw. FAIL records the failure and returns.
        FAIL() << "the load must fail";
    } catch (const std::exception& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("Bad.json"), std::string::npos) << text;
        EXPECT_NE(text.find("_direction"), std::string::npos) << text;
        // The names are matched as one run of text, so their order in the message counts as well.
        EXPECT_NE(text.find("LeftToRight, RightToLeft, BottomToTop, TopToBottom"),
                  std::string::npos)
            << text;
    }
}

}  // namespace
}  // namespace ui::controls::testing
