/*
 * Tests the loading, validation and caching of JSON assets against data files on disk. The fixture
 * builds a type registry and a database over it for each test, so every test starts with an empty
 * cache. Loading returns a typed handle or throws an AssetError that names file, object and field,
 * while validation returns such errors as a list and leaves the cache alone. The parameterized
 * cases run one broken file each through the untyped load and check every part of the error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Material.h"
#include "engine/assets/SettingsAsset.h"
#include "engine/assets/ValidateFiles.h"
#include "engine/scene/SceneContextObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "tests/support/TestComponents.h"

namespace engine::scene {
namespace {

using testing::Journal;
using testing::Probe;
using testing::ProbeMode;
using testing::Recorder;

// The macro must expand to something a path can be built from, such as a string literal. Every
// relative asset path in these tests is looked up below this folder.
std::filesystem::path TestRoot() {
    return std::filesystem::path(BALLAST_SOURCE_DIR) / "tests" / "data";
}

/// A settings type that checks its values once they are read.
class Tuning : public assets::SettingsAsset {
public:
    double Speed = 1.0;
    std::vector<int> Limits;
    // Each string is the name used for the value in the JSON, and the member pointer says where
    // that value is stored.
    static void Describe(assets::TypeBuilder<Tuning>& type) {
        type.Field("Speed", &Tuning::Speed).Field("Limits", &Tuning::Limits);
    }
    // Runs after the fields are filled in, so it can judge the final values. The exception type is
    // a plain standard one; the loader turns it into an AssetError whose Problem() is exactly this
    // message. Zero is accepted, since only values below it throw.
    void OnLoaded() override {
        if (Speed < 0)
            throw std::invalid_argument("Speed must not be negative");
    }
};

class AssetFiles : public ::testing::Test {
protected:
    AssetFiles() : assets(TestRoot(), registry) {
        registry.Register<Recorder>("Recorder");
        registry.Register<Probe>("Probe");
        registry.Register<Tuning>("Tuning");
        RegisterSceneTypes(registry);
        assets::RegisterAssetTypes(registry);
        AddSceneLoaders(assets);
        // The journal is shared between tests, so entries left by an earlier one would break the
        // check that loading a template makes no lifecycle calls.
        Journal().clear();
    }

    // Must stay declared before the database: members are built in declaration order, and the
    // database's constructor is given this registry.
    assets::TypeRegistry registry;
    assets::AssetDatabase assets;
};

TEST_F(AssetFiles, ATemplateReadsEveryFieldKindAndResolvesReferencesById) {
    auto pair = assets.Load<Template>("templates/Pair.json");
    GameObject& root = pair->Root();
    EXPECT_EQ(root.Name(), "Pair");
    EXPECT_EQ(root.Tag(), "Enemy");
    EXPECT_NEAR(root.GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
    Transform* child = root.GetTransform().Find("Child");
    Transform* tip = root.GetTransform().Find("Child/Tip");
    ASSERT_NE(child, nullptr);
    ASSERT_NE(tip, nullptr);
    // The lookup by path above has to find inactive objects too, because Tip is switched off in
    // the file.
    EXPECT_FALSE(tip->GetGameObject().ActiveSelf());

    auto* rec = root.GetComponent<Recorder>();
    auto* childRec = child->GetGameObject().GetComponent<Recorder>();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->Value, 5);
    // Root and Child refer to each other, so whichever is read first names an object that comes
    // later. References can therefore only be resolved once the objects of the file exist.
    EXPECT_EQ(rec->Target.Get(), &child->GetGameObject());
    EXPECT_EQ(rec->Point.Get(), tip);
    EXPECT_EQ(childRec->Target.Get(), &root);

    auto* probe = root.GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    // Stops the test on a wrong size, since the lines below index both elements.
    ASSERT_EQ(probe->Peers.size(), 2u);
    EXPECT_EQ(probe->Peers[0].Get(), rec);
    EXPECT_EQ(probe->Peers[1].Get(), childRec);
    // The extra parentheses keep the macro from splitting the braced values at their commas.
    EXPECT_EQ(probe->Offset, (core::Vector3{1, 2, 3}));
    EXPECT_EQ(probe->Tint, (core::Color{1, 0, 0, 1}));
    EXPECT_EQ(probe->Mode, ProbeMode::Fast);
    ASSERT_EQ(probe->Pairs.size(), 2u);
    EXPECT_EQ(probe->Pairs[1].Key, "b");
    EXPECT_FLOAT_EQ(probe->Pairs[1].Value, -2.0f);
    // Prototypes get no lifecycle calls.
    EXPECT_TRUE(Journal().empty());
    // Cached: the same asset comes back.
    EXPECT_EQ(assets.Load<Template>("./templates//Pair.json"), pair);
}

struct BadFile {
    const char* Path;
    const char* Object;   // expected object path in the message ("" = none)
    const char* Field;    // expected field text ("" = none)
    // Searched for inside the whole message, unlike the object and field, which must match
    // exactly.
    const char* Problem;  // a fragment of the problem
};

class BadFiles : public AssetFiles, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFiles, FailToLoadWithAMessageNamingFileObjectAndField) {
    const BadFile& c = GetParam();
    try {
        assets.LoadAsset(c.Path);
        // Leaves the test by returning, not by throwing, so the handler below sees only errors
        // from the load. An exception of another type is not caught here and fails the test as
        // well.
        FAIL() << c.Path << " loaded";
    } catch (const assets::AssetError& e) {
        std::string text = e.what();
        EXPECT_EQ(e.File(), c.Path) << text;
        EXPECT_EQ(e.ObjectPath(), c.Object) << text;
        EXPECT_EQ(e.Field(), c.Field) << text;
        EXPECT_NE(text.find(c.Problem), std::string::npos) << text;
        EXPECT_NE(text.find(c.Path), std::string::npos) << text;
    }
    // A failed load must leave no half-built entry that a later load could be handed.
    EXPECT_FALSE(assets.IsLoaded(c.Path));
}

// The field text is not always component and member: an unknown component type is reported by its
// name alone, a repeated id as "id", and a list element with its index, as in Probe.Peers[0].
// Malformed JSON fails before any object is known, so it names neither.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFiles,
    ::testing::Values(
        BadFile{"bad/Dangling.json", "Level_1/Enemies/Enemy (2)", "Recorder.Target",
                "dangling reference \"ghost\""},
        BadFile{"bad/UnknownField.json", "Root/Kid", "Recorder.Valeu", "unknown field"},
        BadFile{"bad/UnknownType.json", "Root", "Rocket", "unknown type \"Rocket\""},
        BadFile{"bad/WrongType.json", "Root", "Recorder.Value",
                "expected an integer, found a string"},
        BadFile{"bad/WrongRefKind.json", "Root", "Recorder.Target",
                "is a component of another type, expected GameObject"},
        BadFile{"bad/ComponentRefToObjectWithout.json", "Root", "Probe.Peers[0]",
                "an object without a Recorder"},
        BadFile{"bad/DuplicateId.json", "Root/Kid", "id", "used twice"},
        BadFile{"bad/Malformed.json", "", "", "malformed JSON"},
        BadFile{"bad/UnknownMember.json", "Root", "", "unknown member \"colour\""},
        BadFile{"bad/MissingAsset.json", "Root", "Probe.Spawn",
                "cannot load asset \"templates/Nope.json\""},
        BadFile{"bad/EscapingPath.json", "Root", "Probe.Spawn", "may not leave the assets folder"},
        BadFile{"bad/IntegerRange.json", "Root", "Recorder.Value", "out of range"},
        BadFile{"bad/InstanceAddsComponent.json", "Holder/Single", "Probe",
                "has no Probe to override"},
        BadFile{"bad/SelfReferencing.json", "Loop", "Probe.Spawn", "refers to itself"}));

TEST_F(AssetFiles, ValidationReportsEveryProblemOfAFile) {
    std::vector<assets::AssetError> errors = assets.Validate("bad/Many.json");
    std::vector<std::string> fields;
    for (const auto& e : errors)
        fields.push_back(e.Field());
    // Order counts, as the vectors are compared element by element. The first entry is a problem
    // tied to no field, and the Target reference is reported after the problems found in fields
    // and types.
    EXPECT_EQ(fields, (std::vector<std::string>{"", "Recorder.Valeu", "Recorder.Value", "Rocket",
                                                "Recorder.Target"}));
    EXPECT_TRUE(assets.Validate("templates/Pair.json").empty());
    EXPECT_FALSE(assets.IsLoaded("templates/Pair.json"));  // validation does not fill the cache
}

TEST_F(AssetFiles, ValidationOfAListThatFailsHalfwayForgetsItsReferences) {
    // The list is not kept, so the references read before the bad element must not be
    // resolved into it later (and the one after it is never read).
    std::vector<assets::AssetError> errors = assets.Validate("bad/BrokenList.json");
    // One error exactly: reading stops at element 1, and the good reference already read at
    // element 0 adds no report of its own.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Field(), "Probe.Peers[1]");
}

TEST_F(AssetFiles, ValidateFilesReportsEachFileAndReturnsOneOnAnyProblem) {
    std::ostringstream report;
    // Passed as a path on disk, yet the report is expected to name the file relative to the assets
    // folder, like the first one.
    std::string onDisk = (TestRoot() / "bad" / "Dangling.json").string();
    int code = assets::ValidateFiles(assets, {"templates/Pair.json", onDisk}, report);
    EXPECT_EQ(code, 1);
    std::string text = report.str();
    EXPECT_NE(text.find("ok: templates/Pair.json"), std::string::npos) << text;
    EXPECT_NE(text.find("error: bad/Dangling.json: object \"Level_1/Enemies/Enemy (2)\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("2 file(s) checked, 1 with problems"), std::string::npos) << text;

    std::ostringstream clean;
    EXPECT_EQ(assets::ValidateFiles(assets, {"scenes/Alpha.json", "settings/Red.json"}, clean), 0)
        << clean.str();
}

TEST_F(AssetFiles, SettingsAssetsAreStrictToo) {
    auto red = assets.Load<assets::Material>("settings/Red.json");
    EXPECT_EQ(red->Color, (core::Color{1, 0, 0, 1}));
    EXPECT_EQ(red->Path(), "settings/Red.json");
    // The file is already cached as a Material and still held by red, so the requested type must
    // be checked on a cache hit too.
    EXPECT_THROW(assets.Load<Template>("settings/Red.json"), assets::AssetError);
}

TEST_F(AssetFiles, ASettingsTypeMayRejectItsValuesAfterReading) {
    auto tuning = assets.Load<Tuning>("settings/Tuning.json");
    EXPECT_DOUBLE_EQ(tuning->Speed, 2.5);
    EXPECT_EQ(tuning->Limits, (std::vector<int>{1, 2, 3}));
    try {
        assets.LoadAsset("settings/BadTuning.json");
        FAIL() << "loaded";
    } catch (const assets::AssetError& e) {
        EXPECT_EQ(e.File(), "settings/BadTuning.json");
        EXPECT_EQ(e.Problem(), "Speed must not be negative");
    }
}

TEST_F(AssetFiles, ReleaseUnusedKeepsWhatIsStillReferenced) {
    {
        auto probeHolder = assets.Validate("scenes/Alpha.json");  // not cached
        EXPECT_TRUE(probeHolder.empty());
    }
    auto pair = assets.Load<Template>("templates/Pair.json");
    // The returned handle is dropped at once, which leaves the cache as the sole owner of Single.
    assets.Load<Template>("templates/Single.json");
    // The result is the number of assets released: Single goes now, and Pair stays until its
    // handle is reset, when a second call releases one more and leaves none.
    EXPECT_EQ(assets.ReleaseUnused(), 1u);
    EXPECT_TRUE(assets.IsLoaded("templates/Pair.json"));
    EXPECT_FALSE(assets.IsLoaded("templates/Single.json"));
    pair.reset();
    EXPECT_EQ(assets.ReleaseUnused(), 1u);
    EXPECT_EQ(assets.LoadedCount(), 0u);
}

TEST_F(AssetFiles, UnsafePathsAreRefused) {
    // In "a/../../b.json" the first ".." only cancels "a" and the second climbs above the root, so
    // looking at the start of a path is not enough. The streamed path tells which entry failed.
    for (const char* p : {"../etc/passwd", "/etc/passwd", "a/../../b.json", "", "c:\\x.json"})
        EXPECT_THROW(assets.LoadAsset(p), assets::AssetError) << p;
}

}  // namespace
}  // namespace engine::scene
