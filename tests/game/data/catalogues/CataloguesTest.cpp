/*
 * Loads prefab, audio and effect catalogues from JSON test data through a real AssetDatabase and
 * looks entries up by name. The fixture registers component, scene and catalogue types and adds
 * the loaders, and the tests then load a catalogue and call Get on it. Covered are hits, duplicate
 * names, the exact error text of a miss, and a malformed catalogue that must be refused as a
 * whole.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/SceneManager.h"
#include "game/data/catalogues/AudioBase.h"
#include "game/data/catalogues/FxBase.h"
#include "game/data/catalogues/PrefabsBase.h"
#include "tests/support/TestComponents.h"

namespace game::data::catalogues {
namespace {

using engine::assets::AssetDatabase;

class Catalogues : public ::testing::Test {
protected:
    Catalogues() : assets(std::filesystem::path(BALLAST_SOURCE_DIR) / "tests" / "data", registry) {
        registry.Register<engine::scene::testing::Recorder>("Recorder");
        registry.Register<engine::scene::testing::Probe>("Probe");
        engine::scene::RegisterSceneTypes(registry);
        RegisterCatalogueTypes(registry);
        engine::scene::AddSceneLoaders(assets);
        engine::audio::AddAudioLoaders(assets);
    }

    // Stands before assets because members are constructed in declaration order and the database
    // takes the registry in its constructor.
    engine::assets::TypeRegistry registry;
    AssetDatabase assets;
};

// Returns the message of a std::runtime_error, or a marker text when nothing is thrown, so an
// absent error shows up as a text mismatch. Exceptions of other types pass through.
std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "<no error>";
}

TEST_F(Catalogues, PrefabsReturnTheFirstEntryOfAName) {
    auto prefabs = assets.Load<PrefabsBase>("catalogues/Prefabs.json");
    const IPrefabsBase& contract = *prefabs;
    EXPECT_EQ(contract.Get("Player")->Path(), "templates/Pair.json");
    EXPECT_EQ(contract.Get("Ball")->Path(), "templates/Single.json");
    EXPECT_EQ(contract.Get("Player")->Root().Name(), "Pair");
}

struct Miss {
    const char* File;
    const char* Name;
    const char* Text;
};

class CatalogueMisses : public Catalogues, public ::testing::WithParamInterface<Miss> {};

TEST_P(CatalogueMisses, RaiseTheCataloguesExactText) {
    const Miss& m = GetParam();
    auto asset = assets.LoadAsset(m.File);
    std::string error = ErrorOf([&] {
        // The file decides the asset's type, so the matching interface is found by casting. An
        // asset that fits none of the three calls nothing and ends in the marker text.
        if (auto p = std::dynamic_pointer_cast<IPrefabsBase>(asset))
            p->Get(m.Name);
        else if (auto a = std::dynamic_pointer_cast<IAudioBase>(asset))
            a->Get(m.Name);
        else if (auto f = std::dynamic_pointer_cast<IFxBase>(asset))
            f->Get(m.Name);
    });
    EXPECT_EQ(error, m.Text);
}

// Names match exactly: another case, a trailing space and an empty name are misses. The message
// repeats the name unchanged, so the empty one ends right after the colon and space.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueMisses,
    ::testing::Values(
        Miss{"catalogues/Prefabs.json", "player",
             "[PrefabsBase] Can't find prefab with name: player"},
        Miss{"catalogues/Prefabs.json", "Player ",
             "[PrefabsBase] Can't find prefab with name: Player "},
        Miss{"catalogues/Prefabs.json", "", "[PrefabsBase] Can't find prefab with name: "},
        Miss{"catalogues/EmptyPrefabs.json", "Player",
             "[PrefabsBase] Can't find prefab with name: Player"},
        Miss{"catalogues/Audio.json", "hit", "[AudioBase] Can't find AudioClip with name: hit"},
        Miss{"catalogues/Fx.json", "DEBRIS", "[FxBase] Can't find FX with name: DEBRIS"}));

TEST_F(Catalogues, SoundsAndEffectsAreFoundByExactName) {
    auto audio = assets.Load<AudioBase>("catalogues/Audio.json");
    // The first "Hit" has the sound; the second (empty) one is never reached.
    ASSERT_NE(audio->Get("Hit"), nullptr);
    EXPECT_EQ(audio->Get("Hit")->Path(), "sounds/beep.wav");
    EXPECT_TRUE(std::filesystem::exists(audio->Get("Hit")->File()));
    auto fx = assets.Load<FxBase>("catalogues/Fx.json");
    EXPECT_EQ(fx->Get("Debris")->Root().Name(), "Single");
}

TEST_F(Catalogues, ABadEntryFailsTheWholeCatalogueNamingTheEntry) {
    // Validate returns its errors as a list instead of throwing. Both faults of the entry at index
    // 1 are reported, so checking goes on after the first.
    auto errors = assets.Validate("catalogues/BadEntry.json");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].Field(), "PrefabsBase.prefabs[1].Name");
    EXPECT_NE(std::string(errors[0].what()).find("expected a string"), std::string::npos);
    EXPECT_EQ(errors[1].Field(), "PrefabsBase.prefabs[1].Prefab");
    EXPECT_THROW(assets.LoadAsset("catalogues/BadEntry.json"), engine::assets::AssetError);
    EXPECT_FALSE(assets.IsLoaded("catalogues/BadEntry.json"));
}

}  // namespace
}  // namespace game::data::catalogues
