/*
 * Loads UI templates from the test data folder, instantiates them in a scene and checks what the
 * components then hold: plain fields, references between objects and numbers outside their range.
 * The fixture joins a type registry, an asset database and a scene manager; tests load through the
 * database, copy the template's root through the manager and pick out children by name. The range
 * test also builds the draw list, and files with bad enum values are checked by their error text.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/Text.h"
#include "engine/ui/canvas/UiDrawContext.h"
#include "engine/ui/events/Selectable.h"
#include "engine/ui/events/UiEventTypes.h"

namespace engine::ui::events {
namespace {

class UiTemplates : public ::testing::Test {
protected:
    // The database and manager are built first and the UI types and scene loaders go in
    // afterwards, which is in time because nothing is loaded before a test body runs.
    UiTemplates()
        : assets(std::filesystem::path(BALLAST_SOURCE_DIR) / "tests" / "data", registry),
          manager(assets, registry) {
        RegisterUiTypes(registry);
        scene::AddSceneLoaders(assets);
    }
    // Looks at direct children only and returns the component of the first one with the name,
    // which has to carry a T. A missing child throws, so the test fails with that name in the
    // message.
    template <class T>
    T& On(scene::GameObject& root, const std::string& child) {
        for (scene::Transform* t : root.GetTransform().Children())
            if (t->GetGameObject().Name() == child)
                return *t->GetGameObject().GetComponent<T>();
        throw std::runtime_error("no child " + child);
    }
    // An empty result means the load succeeded, so callers rule that out before searching the
    // text.
    std::string LoadError(const std::string& path) {
        try {
            assets.Load<scene::Template>(path);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    // Declaration order matters: the later members are built from the ones above them and
    // destroyed before them.
    assets::TypeRegistry registry;
    assets::AssetDatabase assets;
    scene::SceneManager manager;
    scene::Scene& scene = manager.CreateScene("Ui");
};

TEST_F(UiTemplates, ATemplateFillsEveryUiComponentAndItsInstanceRefersToItsOwnParts) {
    auto menu = assets.Load<scene::Template>("ui/Menu.json");
    scene::GameObject& instance = manager.Instantiate(menu->Root());

    auto& canvas = *instance.GetComponent<canvas::Canvas>();
    EXPECT_TRUE(canvas.OverrideSorting());
    EXPECT_EQ(canvas.SortingOrder(), 2);
    auto& scaler = *instance.GetComponent<canvas::CanvasScaler>();
    EXPECT_EQ(scaler.UiScaleMode(), canvas::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler.ReferenceResolution(), core::Vector2(1080, 1920));
    EXPECT_FLOAT_EQ(instance.GetComponent<canvas::CanvasGroup>()->Alpha(), 0.5f);

    auto& play = On<Selectable>(instance, "Play");
    auto& quit = On<Selectable>(instance, "Quit");
    EXPECT_EQ(play.GetNavigation().Mode, NavigationMode::Explicit);
    EXPECT_EQ(play.GetNavigation().SelectOnDown.Get(), &quit);  // the copy's own neighbour
    EXPECT_EQ(play.TargetGraphic(),
              On<canvas::Image>(instance, "Play").GetComponent<canvas::Image>());
    EXPECT_EQ(play.Colors().PressedColor, core::Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(play.Colors().FadeDuration, 0.0f);
    EXPECT_EQ(play.Colors().NormalColor, core::Color::White());  // unnamed members keep defaults
    EXPECT_FALSE(quit.Interactable());
    EXPECT_TRUE(quit.GetNavigation().WrapAround);
    EXPECT_EQ(quit.GetTransition(), Transition::SpriteSwap);
    // Quit is not interactable and uses sprite swap, so its image already shows the swapped sprite
    // after instantiation, with no event processed.
    EXPECT_EQ(On<canvas::Image>(instance, "Quit").ActiveSprite(), "ui/quit-off.png");

    auto& playImage = On<canvas::Image>(instance, "Play");
    EXPECT_EQ(playImage.Type(), canvas::ImageType::Sliced);
    EXPECT_EQ(playImage.BorderMax(), core::Vector2(8, 8));
    auto& health = On<canvas::Image>(instance, "Health");
    EXPECT_EQ(health.Type(), canvas::ImageType::Filled);
    EXPECT_FLOAT_EQ(health.FillAmount(), 0.5f);

    auto* label = instance.GetComponentInChildren<canvas::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "Play");
    EXPECT_EQ(label->FontSize(), 48);
    EXPECT_EQ(label->Alignment(), canvas::TextAnchor::MiddleCenter);
    EXPECT_FALSE(label->RaycastTarget());
}

TEST_F(UiTemplates, FillAmountsAndAlphasOutsideTheirRangeReadAsTheNearestEnd) {
    auto hud = assets.Load<scene::Template>("ui/OutOfRange.json");
    scene::GameObject& instance = manager.Instantiate(hud->Root());
    EXPECT_FLOAT_EQ(instance.GetComponent<canvas::CanvasGroup>()->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(On<canvas::Image>(instance, "Bar").FillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(On<canvas::CanvasGroup>(instance, "Hidden").Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(On<canvas::Image>(instance, "Hidden").FillAmount(), 0.0f);
    // Drawn: the bar exactly over its rectangle at full alpha, the hidden one not at all.
    canvas::UiDrawContext draw(assets.Root().string());
    draw.Build(manager, {400, 300});
    ASSERT_EQ(draw.Quads().size(), 1u);
    // A fill read as more than 1 would stretch the quad past its 100 units and the texture range
    // past 1, so both are checked.
    EXPECT_FLOAT_EQ(draw.Quads()[0].Pixels.Width, 100.0f);
    EXPECT_FLOAT_EQ(draw.Quads()[0].Uv.Width, 1.0f);
    EXPECT_FLOAT_EQ(draw.Quads()[0].Color.a, 1.0f);
}

TEST_F(UiTemplates, AnEnumValueOutsideItsNamesFailsTheLoadNamingFileObjectFieldAndChoices) {
    struct Case {
        const char* file;
        std::vector<std::string> fragments;
    };
    const Case cases[] = {
        {"ui/bad/BadFill.json",
         {"ui/bad/BadFill.json", "Bar", "_type", "unknown value \"Fill\"",
          "Simple, Sliced, Filled"}},
        {"ui/bad/BadNavigation.json",
         {"ui/bad/BadNavigation.json", "Button", "Mode", "expected one of None, Horizontal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error = LoadError(c.file);
        // Being an assert, this ends the whole test at the first file that loads without an error.
        // The fragments are then searched one by one, so their order in the message does not
        // matter.
        ASSERT_FALSE(error.empty());
        for (const std::string& f : c.fragments)
            EXPECT_NE(error.find(f), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace engine::ui::events
