/*
 * Builds the surroundings a collection needs: registered view types, template files in a temporary
 * folder, a scene with a list root, and a container. The constructor prepares all of this, then
 * Make adds a collection, gives it a template and the shared root, and injects it. The item views
 * expose what was done to them through public members that tests read. Destruction is deferred, so
 * a test calls EndFrame before it checks that a view is gone.
 */
#pragma once
// Item views of three kinds (a parametrized row, a plain tile, a keyed card), their UI
// templates written to a scratch asset folder, a loaded scene with a list root, and a DI
// container holding the scene manager and a service the rows get injected.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/ui/canvas/UiCanvasTypes.h"
#include "ui/collections/IParametrizedView.h"
#include "ui/framework/UiView.h"

namespace ui::collections::testing {

// The tests compare against this default text to prove that injection took place.
struct Greeting {
    std::string Text = "hello";
};

class RowView : public ui::framework::UiView, public IParametrizedView<std::string, int> {
public:
    using InjectMethod = engine::di::Deps<Greeting>;
    // Takes the dependencies listed in InjectMethod, in that order; the view shares ownership of
    // the service.
    void Construct(std::shared_ptr<Greeting> greeting) { _greeting = std::move(greeting); }
    void Parametrize(std::string label, int value) override {
        Label = std::move(label);
        Value = value;
        // Snapshots the greeting at the time of the call, so a test can tell afterwards whether
        // Construct ran before Parametrize.
        GreetingAtParametrize = _greeting ? _greeting->Text : "";
        // A fresh view ends at 1; a pooled view that is used a second time shows 2.
        ++Parametrized;
    }
    std::string Label;
    int Value = 0;
    std::string GreetingAtParametrize;
    int Parametrized = 0;

    static void Describe(engine::assets::TypeBuilder<RowView>& type) {
        type.Base<ui::framework::UiView>();
    }

private:
    std::shared_ptr<Greeting> _greeting;
};

class TileView : public ui::framework::UiView {
public:
    static void Describe(engine::assets::TypeBuilder<TileView>& type) {
        type.Base<ui::framework::UiView>();
    }
};

// The key lives in the view, not in the collection. It comes from Parametrize or from the "_key"
// field of a template, and must be set before a keyed collection reads it.
class CardView : public ui::framework::UiView,
                 public IUniqueView<std::string>,
                 public IParametrizedView<std::string, int> {
public:
    std::string Key() const override { return _key; }
    void Parametrize(std::string key, int points) override {
        _key = std::move(key);
        Points = points;
    }
    int Points = 0;

    static void Describe(engine::assets::TypeBuilder<CardView>& type) {
        type.Base<ui::framework::UiView>().Field("_key", &CardView::_key);
    }

private:
    std::string _key;
};

class CollectionsFixture : public ::testing::Test {
protected:
    // Members are initialised in declaration order, not in the order written here: registry,
    // assets, manager, scene, listRoot, container. Each uses only earlier ones, so moving a
    // declaration can break construction. The scene and the list root already exist when this body
    // runs.
    CollectionsFixture() : assets(Root(), registry), manager(assets, registry) {
        engine::ui::canvas::RegisterUiCanvasTypes(registry);
        registry.Register<RowView>("RowView");
        registry.Register<TileView>("TileView");
        registry.Register<CardView>("CardView");
        engine::scene::AddSceneLoaders(assets);
        Write("ui/Row.json", R"({"template": {"name": "Row", "components": [
            {"type": "RectTransform", "_sizeDelta": [300, 40]}, {"type": "RowView"}]}})");
        Write("ui/Tile.json", R"({"template": {"name": "Tile", "components": [
            {"type": "RectTransform"}, {"type": "TileView"}]}})");
        Write("ui/Card.json", R"({"template": {"name": "Card", "components": [
            {"type": "RectTransform"}, {"type": "CardView"}]}})");
        // Loads without error but has no item view component, which drives the failure path of
        // Create.
        Write("ui/NoView.json", R"({"template": {"name": "NoView", "components": [
            {"type": "RectTransform"}]}})");
        // The aliasing constructor with an empty owner gives a shared_ptr that points at the
        // manager without owning it, so the container never deletes a fixture member. The
        // container is declared last and thus destroyed first, before the manager it points to.
        container.Bind<engine::scene::SceneManager>().FromInstance(
            std::shared_ptr<engine::scene::SceneManager>(std::shared_ptr<void>(), &manager));
        container.Bind<Greeting>().FromInstance(std::make_shared<Greeting>());
    }
    // Runs before the members are destroyed, so nothing may need an asset file during their
    // teardown.
    ~CollectionsFixture() override { std::filesystem::remove_all(Root()); }

    static std::filesystem::path Root() {
        // The process id keeps test programs running in parallel apart. Tests within one process
        // share the folder name and rely on the destructor to start from a clean folder.
        return std::filesystem::temp_directory_path() /
               ("ballast-ui-collections-" + std::to_string(::getpid()));
    }
    static void Write(const std::string& path, const std::string& text) {
        // An ofstream does not create directories, so "ui" has to exist first. The temporary
        // stream closes at the end of its statement, so the text is in the file when Write
        // returns.
        std::filesystem::create_directories((Root() / path).parent_path());
        std::ofstream(Root() / path) << text;
    }

    /// A collection component of type C on a new object, with its template, its items' root
    /// and its container.
    template <class C>
    C& Make(const std::string& templatePath) {
        auto& o = scene.CreateGameObject("Collection");
        auto& c = o.AddComponent<C>();
        c.SetViewTemplate(assets.Load<engine::scene::Template>(templatePath));
        // All collections made in one test share this root, so its child count is the sum over
        // them.
        c.SetCollectionRoot(listRoot.GetTransform().SelfRef<engine::scene::Transform>());
        container.Inject(c);
        return c;
    }

    /// Ends the frame so deferred destroys happen.
    void EndFrame() { manager.EndOfFrame(); }

    engine::assets::TypeRegistry registry;
    engine::assets::AssetDatabase assets;
    engine::scene::SceneManager manager;
    engine::scene::Scene& scene = manager.CreateScene("Collections");
    engine::scene::GameObject& listRoot = scene.CreateGameObject("List");
    engine::di::Container container;
};

}  // namespace ui::collections::testing
