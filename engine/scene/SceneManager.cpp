/*
 * Keeps the loaded scenes and runs them frame by frame. Update and LateUpdate walk the live
 * component lists; EndOfFrame then carries out requested destroys and one step of the oldest
 * queued load, unload or asset release, so those requests wait for the end of the frame.
 * Instantiate works at once: it clones, optionally places, injects and wakes a copy. Scene and
 * template files are built through the same SceneReader, whether as validation assets or as a load
 * spread over frames. The persistent scene is made first, is passed over by unloads by name and by
 * Single loads, and goes last.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneContextObject.h"
#include "engine/scene/SceneReader.h"
#include "engine/scene/Template.h"

using engine::core::ErrorPrefix;

namespace engine::scene {

using Impl::Lifecycle;
using nlohmann::json;

// ---- AsyncOperation -------------------------------------------------------------------------

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    // Calling an empty std::function would throw inside Finish, so it is dropped here.
    if (!callback)
        return;
    // A callback added after the end runs inside this call; otherwise it waits for Finish.
    if (_done)
        callback(*this);
    else
        _callbacks.push_back(std::move(callback));
}

// The result is stored before any callback runs, so a callback can read it from the operation. A
// failed operation keeps the progress it had reached.
void AsyncOperation::Finish(bool failed, std::string error) {
    _done = true;
    _failed = failed;
    _error = std::move(error);
    if (!failed)
        _progress = 1.0f;
    // The callbacks are moved out before the loop. As _done is already set, one that registers
    // another has it run at once and leaves this list alone.
    auto callbacks = std::move(_callbacks);
    _callbacks.clear();
    for (auto& cb : callbacks)
        cb(*this);
}

// ---- scene files ----------------------------------------------------------------------------

namespace {

/// A scene file loaded as an asset (validation): its objects in a detached scene.
class SceneFile : public assets::Asset {
public:
    explicit SceneFile(std::string name) : Objects(std::move(name)) {}
    Scene Objects;
};

// Drops the folders and the last extension: "scenes/Cave.v2.json" gives "Cave.v2". Without a slash
// or a dot, that cut is left out.
std::string StemOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

/// Checks the members of a scene file: {"scene": "<Name>", "objects": [...]}.
void CheckSceneHeader(const json& doc, Impl::SceneReader& reader, const std::string& name) {
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scene" && it.key() != "objects")
            reader.Guard([&] {
                reader.Fail("unknown member \"" + it.key() +
                            "\" (a scene file has \"scene\" and \"objects\")");
            });
    // A file may lack "scene" entirely (a template saved under scenes/): look it up rather
    // than index it, since indexing a missing member of a const document is undefined.
    auto title = doc.find("scene");
    // The order of the tests matters: the string is read only once the member is known to exist
    // and to be a string.
    if (title == doc.end() || !title->is_string() || title->get<std::string>() != name) {
        assets::FieldScope scope(reader, "scene");
        reader.Fail("\"scene\" must be the scene's name, \"" + name + "\"");
    }
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
        assets::FieldScope scope(reader, "objects");
        reader.Fail("\"objects\" must be a list of objects");
    }
}

std::shared_ptr<assets::Asset> LoadTemplate(const assets::LoadRequest& request,
                                            assets::AssetDatabase& db) {
    auto result = std::make_shared<Template>();
    const json& doc = *request.Json;
    Impl::SceneReader reader(request.Path, db.Registry(), &db, result->Holder(), request.Errors);
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "template")
            reader.Guard([&] {
                reader.Fail("unknown member \"" + it.key() +
                            "\" (a template file has only \"template\")");
            });
    reader.Guard([&] { reader.ReadObject(doc["template"], nullptr, ""); });
    reader.Finish();
    return result;
}

std::shared_ptr<assets::Asset> LoadSceneFile(const assets::LoadRequest& request,
                                             assets::AssetDatabase& db) {
    // The file name decides the scene's name, so "scenes/Cave.json" must carry "scene": "Cave".
    // The objects go into a scene without a manager and get no lifecycle calls.
    std::string name = StemOf(request.Path);
    auto result = std::make_shared<SceneFile>(name);
    const json& doc = *request.Json;
    Impl::SceneReader reader(request.Path, db.Registry(), &db, result->Objects, request.Errors);
    reader.Guard([&] {
        CheckSceneHeader(doc, reader, name);
        for (const auto& entry : doc["objects"])
            reader.ReadObject(entry, nullptr, "");
    });
    reader.Finish();
    return result;
}

}  // namespace

// Objects of a detached scene have no frame to wait for: they go at once, quietly.
void SceneManager::DestroyDetached(GameObject& root) {
    // The subtree is collected while it is still linked, and all its Lifetimes end before any
    // object leaves the scene.
    std::vector<GameObject*> subtree;
    Lifecycle::CollectSubtree(root, subtree);
    Lifecycle::EndLifetimes(subtree);
    Scene& scene = root.GetScene();
    root._transform->Detach();
    // Holds the released objects until the function returns, so none is freed while its relatives
    // are still being released. `root` is gone after that.
    std::vector<std::unique_ptr<GameObject>> doomed;
    for (GameObject* o : subtree)
        doomed.push_back(scene.Release(*o));
}

void AddSceneCheck(assets::AssetDatabase& assets,
                   std::function<void(const Scene&, const std::string& file)> check) {
    assets.AddJsonCheck("scene", [check = std::move(check)](const assets::Asset& asset,
                                                            const assets::LoadRequest& request) {
        // The cast relies on assets of kind "scene" coming from LoadSceneFile, which makes a
        // SceneFile.
        check(static_cast<const SceneFile&>(asset).Objects, request.Path);
    });
}

void RegisterSceneTypes(assets::TypeRegistry& registry) {
    registry.Register<SceneContextObject>("SceneContextObject");
}

void AddSceneLoaders(assets::AssetDatabase& assets) {
    assets.AddJsonLoader("template", LoadTemplate);
    assets.AddJsonLoader("scene", LoadSceneFile);
}

// ---- operations -----------------------------------------------------------------------------

struct SceneManager::LoadState {
    int Stage = 0;
    // Kept for the whole load, as each step reads its entries from it again.
    json Document;
    std::unique_ptr<Scene> Building;
    // Declared after Building and so destroyed before it, since the reader is constructed on that
    // scene.
    std::unique_ptr<Impl::SceneReader> Reader;
    // Indexes top-level entries, while Built and Total hold the reader's object counts; the two
    // scales need not match.
    std::size_t NextRoot = 0;
    std::size_t Built = 0;
    std::size_t Total = 0;
    int Frames = 0;
    std::chrono::steady_clock::time_point Started = std::chrono::steady_clock::now();
};

struct SceneManager::Operation {
    enum class Kind { Load, Unload, ReleaseAssets } Type;
    std::string Name;
    LoadSceneMode Mode = LoadSceneMode::Single;
    // Shared with the caller, whose handle stays valid after the operation has left the queue.
    std::shared_ptr<AsyncOperation> Handle = std::make_shared<AsyncOperation>();
    // Null until the first step of a load, which StepLoad uses to tell that step from the later
    // ones.
    std::unique_ptr<LoadState> Load;
};

SceneManager::SceneManager(assets::AssetDatabase& assets, const assets::TypeRegistry& registry)
    : _assets(assets), _registry(registry) {
    // Placed first in _scenes, so the destructor, which unloads from the back, reaches it after
    // the scenes loaded later.
    auto persistent = std::make_unique<Scene>(PERSISTENT_SCENE);
    persistent->_manager = this;
    persistent->_loaded = true;
    _persistent = persistent.get();
    _scenes.push_back(std::move(persistent));
}

SceneManager::~SceneManager() {
    // Queued operations are dropped without Finish, so their callbacks do not run. A half-built
    // scene goes with its operation.
    _operations.clear();
    while (!_scenes.empty()) {
        UnloadNow(*_scenes.back());
    }
}

// Only queues the request. The file is first read in StepOperations, so a bad name is reported
// through the handle and not thrown here.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name,
                                                             LoadSceneMode mode) {
    auto op = std::make_unique<Operation>();
    op->Type = Operation::Kind::Load;
    op->Name = name;
    op->Mode = mode;
    auto handle = op->Handle;
    _operations.push_back(std::move(op));
    return handle;
}

// The name is looked up when the operation runs, so an unload may be queued behind the load that
// brings its scene in.
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_unique<Operation>();
    op->Type = Operation::Kind::Unload;
    op->Name = name;
    auto handle = op->Handle;
    _operations.push_back(std::move(op));
    return handle;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadUnusedAssetsAsync() {
    auto op = std::make_unique<Operation>();
    op->Type = Operation::Kind::ReleaseAssets;
    auto handle = op->Handle;
    _operations.push_back(std::move(op));
    return handle;
}

// Advances only the front operation, by one step, so operations finish in the order they were
// queued. An exception from a step ends that operation as failed and leaves the rest of the queue
// in place.
void SceneManager::StepOperations() {
    if (_operations.empty())
        return;
    // Refers to the heap object, not to the queue slot, so it stays valid when a lifecycle call
    // during the step queues another operation.
    Operation& op = *_operations.front();
    bool done = false;
    bool failed = false;
    std::string error;
    try {
        switch (op.Type) {
            case Operation::Kind::Load:
                done = StepLoad(op);
                break;
            case Operation::Kind::Unload: {
                Scene* scene = nullptr;
                // The persistent scene is left out, so its name is answered with the same error as
                // an unknown one. With equal names, the earliest loaded scene goes.
                for (auto& s : _scenes)
                    if (s.get() != _persistent && s->Name() == op.Name) {
                        scene = s.get();
                        break;
                    }
                if (!scene)
                    throw std::runtime_error(ErrorPrefix<SceneManager>() +
                                             "no loaded scene named \"" + op.Name + "\" to unload");
                UnloadNow(*scene);
                done = true;
                break;
            }
            case Operation::Kind::ReleaseAssets:
                _assets.ReleaseUnused();
                done = true;
                break;
        }
    } catch (const std::exception& e) {
        done = true;
        failed = true;
        error = e.what();
        core::Log::Error(error);
    }
    if (!done)
        return;
    // The operation leaves the queue before its callbacks run, so they can queue new ones freely.
    // `owned` keeps it alive until they return; after a failed load the unfinished scene is freed
    // then too.
    auto owned = std::move(_operations.front());
    _operations.erase(_operations.begin());
    owned->Handle->Finish(failed, std::move(error));
}

// One step of a load, true when the scene is ready. The first step reads and checks the file,
// later ones build objects in batches, and a last one, with no entries left, swaps scenes and
// wakes the objects.
bool SceneManager::StepLoad(Operation& op) {
    if (!op.Load) {
        op.Load = std::make_unique<LoadState>();
        LoadState& st = *op.Load;
        std::string path = "scenes/" + op.Name + ".json";
        st.Document = _assets.ReadJson(path);
        if (!st.Document.is_object())
            throw assets::AssetError(path, "", "", "a scene file holds a JSON object");
        st.Building = std::make_unique<Scene>(op.Name);
        // The new scene knows its manager but is not yet in _scenes and not marked loaded, so
        // lookups by name do not find it while it is being built.
        st.Building->_manager = this;
        st.Reader = std::make_unique<Impl::SceneReader>(assets::AssetDatabase::Normalise(path),
                                                        _registry, &_assets, *st.Building, nullptr);
        // Comes before the count, which takes "objects" to be a list.
        CheckSceneHeader(st.Document, *st.Reader, op.Name);
        st.Total = Impl::SceneReader::CountObjects(st.Document["objects"]);
        op.Handle->_progress = 0.05f;
        return false;
    }
    LoadState& st = *op.Load;
    ++st.Frames;
    const json& entries = st.Document["objects"];
    if (st.NextRoot < entries.size()) {
        std::size_t builtThisFrame = 0;
        // The budget is tested between entries, so one entry is never split. With a budget of 50
        // and entries of 30, 30 and 5 objects, this step builds the first two (60) and the next
        // step the third.
        while (st.NextRoot < entries.size() && builtThisFrame < OBJECTS_PER_FRAME) {
            const json& entry = entries[st.NextRoot++];
            st.Reader->ReadObject(entry, nullptr, "");
            std::size_t n = Impl::SceneReader::CountObject(entry);
            builtThisFrame += n;
            st.Built += n;
        }
        // Reading accounts for 0.05 and building for the next 0.85; Finish sets the rest. With 40
        // of 80 objects built this gives 0.475. A Total of zero counts as complete, which avoids
        // dividing by zero.
        op.Handle->_progress =
            0.05f + 0.85f * (st.Total ? static_cast<float>(st.Built) / st.Total : 1.0f);
        return false;
    }
    // Must come before the unloading below: if a reference cannot be resolved, the load fails
    // while the old scenes are still in place.
    st.Reader->Finish();

    if (op.Mode == LoadSceneMode::Single) {
        // UnloadNow erases from _scenes, so the scenes to unload are listed first and not walked
        // in place.
        std::vector<Scene*> others;
        for (auto& s : _scenes)
            if (s.get() != _persistent)
                others.push_back(s.get());
        for (Scene* s : others)
            UnloadNow(*s);
    }
    // Taken before the unique_ptr moves into _scenes and leaves st.Building null; the Scene itself
    // does not move.
    Scene& scene = *st.Building;
    _scenes.push_back(std::move(st.Building));
    scene._loaded = true;
    ++_loadedScenesVersion;
    if (op.Mode == LoadSceneMode::Single || !_active)
        _active = &scene;
    {
        std::vector<GameObject*> all;
        all.reserve(scene._objects.size());
        for (auto& o : scene._objects)
            all.push_back(o.get());
        // All objects, inactive ones too, are synced before the first Awake below.
        Lifecycle::SyncLive(all);
    }
    // Awake goes through the whole list before OnEnable starts, so an OnEnable can count on the
    // other listed objects having had their Awake.
    std::vector<GameObject*> objects;
    for (Transform* root : std::vector<Transform*>(scene._roots))
        Lifecycle::CollectSubtree(root->GetGameObject(), objects, true);
    Lifecycle::AwakeAll(objects);
    Lifecycle::EnableAll(objects);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - st.Started)
                  .count();
    // The first step returns before it raises Frames, hence the + 1: one building step and the
    // final one make Frames 2 and are logged as 3.
    core::Log::Info(ErrorPrefix<SceneManager>() + "loaded scene " + op.Name + ": " +
                    std::to_string(st.Total) + " objects over " + std::to_string(st.Frames + 1) +
                    " frames, " + std::to_string(ms) + " ms");
    return true;
}

// Makes an empty scene that counts as loaded at once, without the queue. The name must differ from
// those of all scenes held, the persistent one included. It becomes active only when no scene is.
Scene& SceneManager::CreateScene(const std::string& name) {
    if (GetSceneByName(name))
        throw std::logic_error(ErrorPrefix<SceneManager>() + "a scene named \"" + name +
                               "\" is loaded");
    auto scene = std::make_unique<Scene>(name);
    scene->_manager = this;
    scene->_loaded = true;
    Scene& ref = *scene;
    _scenes.push_back(std::move(scene));
    ++_loadedScenesVersion;
    if (!_active)
        _active = &ref;
    return ref;
}

void SceneManager::UnloadNow(Scene& scene) {
    // Callbacks of the objects going away may move other roots elsewhere or make new ones in
    // this scene: every pass re-reads the roots, and destroys only what is still here.
    for (int pass = 0; pass < UNLOAD_PASSES && !scene._roots.empty(); ++pass) {
        // Refs and not pointers, because destroying one root can run callbacks that destroy or
        // move another. The test below skips a root that has ended, has changed scene or is
        // already being destroyed.
        std::vector<core::Ref<GameObject>> roots;
        roots.reserve(scene._roots.size());
        for (Transform* root : scene._roots)
            roots.push_back(root->GetGameObject().SelfRef());
        for (auto& ref : roots)
            if (GameObject* o = ref.Get(); o && &o->GetScene() == &scene && !o->_destroyed)
                DestroyNow(*o);
    }
    // What callbacks still create after that is freed with the scene, without callbacks.
    for (auto& o : scene._objects)
        Lifecycle::LeaveLive(*o);
    scene._loaded = false;
    ++_loadedScenesVersion;
    if (_persistent == &scene)
        _persistent = nullptr;
    auto it = std::find_if(_scenes.begin(), _scenes.end(),
                           [&](const auto& s) { return s.get() == &scene; });
    // Compared before the erase frees the scene. _active is cleared before it too, because the
    // Scene destructor still runs Lifetime callbacks, which could otherwise reach a dying scene
    // through it.
    bool wasActive = _active == &scene;
    if (wasActive)
        _active = nullptr;
    if (it != _scenes.end())
        _scenes.erase(it);
    if (wasActive)
        PickActiveScene();
}

// Takes the earliest loaded scene that is not the persistent one. If there is none, _active stays
// null, as UnloadNow left it, and TargetScene falls back to the persistent scene.
void SceneManager::PickActiveScene() {
    for (auto& s : _scenes)
        if (s.get() != _persistent && s->_loaded) {
            _active = s.get();
            return;
        }
}

// Refuses the persistent scene, a scene not yet loaded and one of another manager; the active
// scene then stays as it was.
bool SceneManager::SetActiveScene(Scene& scene) {
    if (&scene == _persistent || !scene._loaded || scene._manager != this)
        return false;
    _active = &scene;
    return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (auto& s : _scenes)
        if (s->Name() == name)
            return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : _scenes)
        if (s->_loaded)
            out.push_back(s.get());
    return out;
}

// Moves the whole tree that holds `object`: given a child, its root and all siblings go along. No
// lifecycle calls are made here, and a tree already in the persistent scene is left as it is.
void SceneManager::MoveToPersistentScene(GameObject& object) {
    Transform& root = object.GetTransform().Root();
    Scene& from = root.GetGameObject().GetScene();
    if (&from == _persistent)
        return;
    if (root.GetGameObject()._destroyed)
        throw std::logic_error(ErrorPrefix<SceneManager>() + "\"" + root.Name() +
                               "\" is being destroyed and cannot move to the persistent scene");
    std::vector<GameObject*> subtree;
    Lifecycle::CollectSubtree(root.GetGameObject(), subtree);
    // Detaching comes while the objects still belong to the old scene, and AttachTo(nullptr) only
    // after Adopt has pointed them at the persistent one, so the tree leaves one root list and
    // joins the other.
    root.Detach();
    for (GameObject* o : subtree)
        _persistent->Adopt(from.Release(*o));
    root.AttachTo(nullptr);
}

// ---- objects --------------------------------------------------------------------------------

Scene& SceneManager::TargetScene(Transform* parent) const {
    // A parent decides the scene even when another scene is active, since a child must live in its
    // parent's scene. Both later choices are null only once the destructor has unloaded the
    // persistent scene.
    if (parent)
        return parent->GetGameObject().GetScene();
    if (_active)
        return *_active;
    if (_persistent)
        return *_persistent;
    throw std::logic_error(ErrorPrefix<SceneManager>() +
                           "no scene to instantiate into (shutting down)");
}

// The copy is complete but not yet awake, which leaves room to place it and inject into it;
// callers must pass it to Wake.
GameObject& SceneManager::Clone(const GameObject& original, Transform* parent, Scene& scene) {
    GameObject& copy = Lifecycle::Clone(_registry, original, parent, scene);
    Lifecycle::FinishBuilding(copy);
    return copy;
}

GameObject& SceneManager::Instantiate(const GameObject& original, core::Vector3 position,
                                      core::Quaternion rotation, Transform* parent) {
    Scene& scene = TargetScene(parent);
    GameObject& copy = Clone(original, parent, scene);
    // Placed before Wake, so Awake and OnEnable already see the final position.
    copy.GetTransform().SetPositionAndRotation(position, rotation);
    return Wake(copy);
}

GameObject& SceneManager::Instantiate(const GameObject& original, Transform* parent) {
    Scene& scene = TargetScene(parent);
    GameObject& copy = Clone(original, parent, scene);
    return Wake(copy);
}

// Injection comes first, so dependencies are in place when Awake runs. If the hook throws, the
// copy is destroyed and the exception passes on to the caller of Instantiate.
GameObject& SceneManager::Wake(GameObject& copy) {
    if (_injectionHook) {
        try {
            _injectionHook(copy);
        } catch (...) {
            // A copy its dependencies could not reach must not linger half made.
            DestroyNow(copy);
            throw;
        }
    }
    // Collected after the hook, so an object the hook switched on or off is judged by its new
    // state.
    std::vector<GameObject*> active;
    Lifecycle::CollectSubtree(copy, active, true);
    Lifecycle::AwakeAll(active);
    Lifecycle::EnableAll(active);
    return copy;
}

GameObject& SceneManager::Instantiate(const Template& source, core::Vector3 position,
                                      core::Quaternion rotation, Transform* parent) {
    return Instantiate(source.Root(), position, rotation, parent);
}

// Skips inactive objects. With equal names the first match wins: scenes in load order, roots in
// order, then depth first.
GameObject* SceneManager::Find(const std::string& name) const {
    GameObject* found = nullptr;
    for (Scene* s : LoadedScenes())
        for (Transform* root : s->_roots) {
            root->GetGameObject().VisitDepthFirst(false, [&](const GameObject& o) {
                if (o.Name() == name)
                    found = const_cast<GameObject*>(&o);
                // Returning false ends the walk at the first match.
                return found == nullptr;
            });
            if (found)
                return found;
        }
    return nullptr;
}

SceneContextObject* SceneManager::FindContext(const std::string& name) const {
    // Inactive objects count too, unlike in Find, so a context can be found on an object that is
    // switched off.
    for (SceneContextObject* c : FindObjectsOfType<SceneContextObject>(true))
        if (c->Name() == name)
            return c;
    return nullptr;
}

// ---- frame ----------------------------------------------------------------------------------

void SceneManager::Update(float deltaTime) {
    // Components enabled while this pass runs (by a Start or an Update) wait for the next
    // frame, as they would have missed a list taken at the start of the pass.
    Impl::SlotList& starts = _components.StartList();
    Impl::SlotList& updates = _components.UpdateList();
    Impl::WalkGuard startWalk(starts);
    Impl::WalkGuard updateWalk(updates);
    const std::size_t startCount = starts.Extent();
    const std::size_t updateCount = updates.Extent();
    for (std::size_t i = 0; i < startCount; ++i)
        if (Component* c = starts.At(i)) {
            Lifecycle::Start(*c);
            // The callback may have emptied this slot, so the pointer is compared before `c` is
            // read; swapping the two tests could touch a freed component. One that is still not
            // started keeps its place for the next frame.
            if (starts.At(i) == c && c->_started)
                starts.Remove(*c);
        }
    for (std::size_t i = 0; i < updateCount; ++i)
        if (Component* c = updates.At(i)) {
            Lifecycle::Update(*c, deltaTime);
            // A component flagged _noUpdate leaves the list after this call, so later frames do
            // not visit it. The slot is compared first for the same reason as in the loop above.
            if (updates.At(i) == c && c->_noUpdate)
                updates.Remove(*c);
        }
}

void SceneManager::LateUpdate(float deltaTime) {
    Impl::SlotList& lates = _components.LateUpdateList();
    Impl::WalkGuard walk(lates);
    // Fixed before the first call, so a component added during this pass waits for the next one.
    const std::size_t count = lates.Extent();
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = lates.At(i)) {
            Lifecycle::LateUpdate(*c, deltaTime);
            if (lates.At(i) == c && c->_noLateUpdate)
                lates.Remove(*c);
        }
}

// Returns positions in `items`, not components, sorted by place in the hierarchy; inactive ones
// are left out unless asked for.
std::vector<std::size_t> SceneManager::HierarchyOrder(const std::vector<const Component*>& items,
                                                      bool includeInactive) const {
    // One item (a per-frame query for a single service component) needs no ordering.
    if (items.size() == 1) {
        if (includeInactive || items.front()->GetGameObject().ActiveInHierarchy())
            return {0};
        return {};
    }
    // Each item's place as a path: scene, then (sibling index + 1) from its root down, then 0
    // and the component's index on its object. The 0 sorts an object's components before
    // those of its children.
    std::unordered_map<const Scene*, std::uint32_t> sceneIndex;
    for (std::size_t i = 0; i < _scenes.size(); ++i)
        sceneIndex.emplace(_scenes[i].get(), static_cast<std::uint32_t>(i));
    std::unordered_map<const Transform*, std::uint32_t> siblingIndex;
    std::unordered_map<const void*, bool> indexed;
    // Numbers a whole sibling list the first time one of its members is met, so later siblings
    // cost only a lookup. The owner is the parent, or the scene for a root; as plain addresses,
    // both fit in one map.
    auto indexOf = [&](const Transform& t) {
        const void* owner = t.Parent() ? static_cast<const void*>(t.Parent())
                                       : static_cast<const void*>(&t.GetGameObject().GetScene());
        if (indexed.emplace(owner, true).second) {
            const std::vector<Transform*>& list =
                t.Parent() ? t.Parent()->Children() : t.GetGameObject().GetScene().Roots();
            for (std::size_t i = 0; i < list.size(); ++i)
                siblingIndex[list[i]] = static_cast<std::uint32_t>(i);
        }
        return siblingIndex[&t];
    };
    std::vector<std::vector<std::uint32_t>> keys(items.size());
    std::vector<std::size_t> order;
    order.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const GameObject& o = items[i]->GetGameObject();
        if (!includeInactive && !o.ActiveInHierarchy())
            continue;
        // Built from the component upwards, then reversed. Component 1 on the third child of the
        // first root in scene 1 is pushed as 1, 0, 3, 1, 1 and becomes [1, 1, 3, 0, 1]. Component
        // 1 on that root itself is [1, 1, 0, 1] and sorts first, as 0 is below 3.
        std::vector<std::uint32_t>& key = keys[i];
        std::uint32_t component = 0;
        while (component < o._components.size() && o._components[component].get() != items[i])
            ++component;
        key.push_back(component);
        key.push_back(0);
        for (const Transform* t = &o.GetTransform(); t; t = t->Parent())
            key.push_back(indexOf(*t) + 1);
        key.push_back(sceneIndex[&o.GetScene()]);
        std::reverse(key.begin(), key.end());
        order.push_back(i);
    }
    // Vectors compare element by element from the front. Items skipped above have an empty key but
    // no entry in `order`, so they play no part.
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    return order;
}

// Destroys run first, so objects given up this frame are gone before a scene step or an asset
// release. The second pass takes those requested by callbacks during that step, which would
// otherwise live on into the next frame.
void SceneManager::EndOfFrame() {
    ProcessDestroys();
    StepOperations();
    ProcessDestroys();
    ++_frameCount;
}

// The flag keeps an object from being queued twice; until the end of the frame it otherwise stays
// as it was.
void SceneManager::RequestDestroy(GameObject& object) {
    if (object._destroyRequested || object._destroyed)
        return;
    object._destroyRequested = true;
    _pendingObjects.push_back(object.SelfRef());
}

void SceneManager::RequestDestroy(Component& component) {
    if (component._destroyRequested || component._destroyed)
        return;
    component._destroyRequested = true;
    _pendingComponents.push_back(component.SelfRef());
}

void SceneManager::ProcessDestroys() {
    // Repeats until both lists are empty, so a destroy requested from a destroy callback is still
    // done in this frame. Each list is moved out before its loop, so new requests go into a fresh
    // one.
    while (!_pendingComponents.empty() || !_pendingObjects.empty()) {
        auto components = std::move(_pendingComponents);
        _pendingComponents.clear();
        for (auto& r : components)
            if (Component* c = r.Get())
                DestroyComponentNow(*c);
        auto objects = std::move(_pendingObjects);
        _pendingObjects.clear();
        // An entry may have ended already: when a parent and its child are both queued, destroying
        // the parent ends the child and its Ref then gives null.
        for (auto& r : objects)
            if (GameObject* o = r.Get())
                DestroyNow(*o);
    }
}

// Destroys a subtree at once, in phases that each cover all of it: mark, disable, destroy
// callbacks, events, end of Lifetimes, then release. During the callbacks every object of the tree
// therefore still exists. `root` is freed on return.
void SceneManager::DestroyNow(GameObject& root) {
    std::vector<GameObject*> subtree;
    Lifecycle::CollectSubtree(root, subtree);
    bool live = Lifecycle::IsLive(root);
    // Marked before any callback runs, so new children and further destroy requests for these
    // objects are turned away while it goes down.
    for (GameObject* o : subtree) {
        o->_destroyed = true;
        for (auto& c : o->_components)
            c->_destroyed = true;
    }
    if (live) {
        Lifecycle::DisableAll(subtree);
        for (GameObject* o : subtree)
            for (Component* c : o->Components())
                Lifecycle::Destroyed(*c);
    }
    for (GameObject* o : subtree)
        Lifecycle::LeaveLive(*o);
    for (GameObject* o : subtree) {
        // Announced while the object still belongs to its scene and its Lifetime has not ended, so
        // a handler can still look at it.
        o->_destroyedEvent.OnNext(DestroyedEvent{o});
        o->_destroyedEvent.OnCompleted();
        o->_triggerEnter.OnCompleted();
        o->_collisionEnter.OnCompleted();
    }
    Lifecycle::EndLifetimes(subtree);
    Scene& scene = root.GetScene();
    // The root is unlinked from its parent or scene before its memory goes, so no list keeps a
    // pointer to it.
    root._transform->Detach();
    std::vector<std::unique_ptr<GameObject>> doomed;
    doomed.reserve(subtree.size());
    for (GameObject* o : subtree)
        doomed.push_back(scene.Release(*o));
}

void SceneManager::DestroyComponentNow(Component& component) {
    GameObject& owner = *component._gameObject;
    // A component already destroyed along with its object is skipped. The Transform is refused
    // without an error here; the public Destroy throws for it.
    if (&component == owner._transform || component._destroyed)
        return;
    bool live = Lifecycle::IsLive(owner);
    // Set before the callbacks, so a nested call for the same component returns at the check
    // above.
    component._destroyed = true;
    if (live) {
        Lifecycle::Disable(component);
        Lifecycle::Destroyed(component);
    }
    _components.LeaveLive(component);
    component._lifetime.End();
    auto& list = owner._components;
    // Looked up only after the callbacks, which may have changed the list.
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& c) { return c.get() == &component; });
    if (it != list.end()) {
        // Moved out first, so the destructor runs after the erase, when the object's list is
        // consistent again.
        auto doomed = std::move(*it);
        list.erase(it);
    }
}

// With a manager the object lives on until EndOfFrame; in a detached scene it is freed before this
// returns, and the reference must not be used again.
void Destroy(GameObject& object) {
    if (SceneManager* manager = object.GetScene().Manager())
        manager->RequestDestroy(object);
    else
        SceneManager::DestroyDetached(object);
}

void Destroy(Component& component) {
    if (&component == &component.GetTransform())
        throw std::logic_error(ErrorPrefix<SceneManager>() + "the Transform of \"" +
                               component.Name() + "\" cannot be destroyed; destroy its object");
    // Destroying single components needs a manager to queue them, which a detached scene lacks;
    // there only whole objects can go.
    SceneManager* manager = component.GetGameObject().GetScene().Manager();
    if (!manager)
        throw std::logic_error(ErrorPrefix<SceneManager>() + "components of a detached scene (\"" +
                               component.Name() + "\") are not destroyed one by one");
    manager->RequestDestroy(component);
}

}  // namespace engine::scene
