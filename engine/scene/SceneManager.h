#pragma once
// SceneManager: the loaded scenes, the frame entry points of scene objects, instantiation
// and deferred destruction.
//
// Frame order (the app's loop calls these): Update(dt) (Start for components that have not
// started, then every Update), LateUpdate(dt), EndOfFrame() (component destroys, object
// destroys with their children, then one step of the pending scene operation). Scene
// operations run one at a time in request order, each over several frames; their
// completion callbacks run inside EndOfFrame.
//
// Scenes: LoadSceneAsync reads assets/scenes/<Name>.json through the AssetDatabase. A scene
// that fails to load leaves nothing behind and its operation reports the error. Single mode
// unloads every other loaded scene except the persistent one and makes the new scene
// active; additive mode makes it active only when there is no active scene. When the active
// scene is unloaded, the first remaining loaded scene (load order) becomes active. The
// persistent scene exists from construction, is never unloaded and is not active.
//
// Main-thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace engine::scene {

namespace Impl {
struct Lifecycle;
}
class Template;
class SceneContextObject;

enum class LoadSceneMode { Single, Additive };

/// A scene operation that finishes over frames.
class AsyncOperation {
public:
    /// 0 before it starts, 1 when done.
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    /// Done but unsuccessful; Error() says why.
    bool Failed() const { return _failed; }
    const std::string& Error() const { return _error; }
    /// Runs `callback` when the operation is done (at once if it is).
    void OnCompleted(std::function<void(AsyncOperation&)> callback);

private:
    friend class SceneManager;
    void Finish(bool failed, std::string error);
    float _progress = 0.0f;
    bool _done = false;
    bool _failed = false;
    std::string _error;
    std::vector<std::function<void(AsyncOperation&)>> _callbacks;
};

class SceneManager {
public:
    using InjectionHook = std::function<void(GameObject&)>;
    using ContextRunner = std::function<void(SceneContextObject&)>;

    /// Name of the scene whose objects survive scene changes.
    static constexpr const char* PERSISTENT_SCENE = "PersistentScene";
    /// Objects built per frame while a scene loads.
    static constexpr int OBJECTS_PER_FRAME = 2000;
    /// Unloading a scene destroys its roots, then again those its objects' callbacks made
    /// meanwhile, at most this many times.
    static constexpr int UNLOAD_PASSES = 8;

    SceneManager(assets::AssetDatabase& assets, const assets::TypeRegistry& registry);
    /// Unloads every scene (components get OnDisable / OnDestroy).
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    assets::AssetDatabase& Assets() const { return _assets; }
    const assets::TypeRegistry& Registry() const { return _registry; }

    // ---- scenes ----
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    /// Releases assets that no loaded object refers to any more.
    std::shared_ptr<AsyncOperation> UnloadUnusedAssetsAsync();
    /// A new, empty, loaded scene (made at once). A name already loaded is a logic_error.
    Scene& CreateScene(const std::string& name);

    Scene* GetActiveScene() const { return _active; }
    /// Makes a loaded scene active (not the persistent one). False if it cannot.
    bool SetActiveScene(Scene& scene);
    /// The first loaded scene of that name (the persistent scene too), or nullptr.
    Scene* GetSceneByName(const std::string& name) const;
    /// Loaded scenes in load order, the persistent scene first.
    std::vector<Scene*> LoadedScenes() const;
    /// Counts every change of LoadedScenes() (a scene loaded or unloaded), so a cache of
    /// something per loaded scene can tell when it may be out of date.
    std::uint64_t LoadedScenesVersion() const { return _loadedScenesVersion; }
    Scene& PersistentScene() const { return *_persistent; }
    /// Moves the object's root (with its children) to the persistent scene; a logic_error for
    /// an object whose destruction is under way.
    void MoveToPersistentScene(GameObject& object);

    // ---- objects ----
    /// Copies `original` and its children (components field by field; references inside the
    /// copied hierarchy point at the copies). The copy is placed at world `position` and
    /// `rotation` under `parent` (nullptr: a root of the active scene, or of the persistent
    /// scene when no scene is active), the injection hook runs on it, then its components
    /// get Awake and OnEnable. A component type that is not registered is a logic_error.
    GameObject& Instantiate(const GameObject& original, core::Vector3 position,
                            core::Quaternion rotation, Transform* parent = nullptr);
    /// Keeps the original's local placement, under `parent`.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const Template& source, core::Vector3 position,
                            core::Quaternion rotation, Transform* parent = nullptr);
    /// Called for each new instance after it exists and before its Awake (dependency
    /// injection). Empty: no hook. If it throws, the copy is removed at once and the
    /// exception passes on.
    void SetInjectionHook(InjectionHook hook) { _injectionHook = std::move(hook); }

    /// Components of type T in all loaded scenes: scenes in load order, roots in order, each
    /// depth first; inactive objects only with `includeInactive`. Served from the registry
    /// (no walk of the scenes), but it allocates and sorts: per-frame code walks
    /// Components().ForEachEnabled instead.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        _components.CollectLive(found);
        std::vector<const Component*> keys(found.begin(), found.end());
        std::vector<T*> out;
        for (std::size_t i : HierarchyOrder(keys, includeInactive))
            out.push_back(found[i]);
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    /// The first active object with that name in the loaded scenes (depth first), or null.
    GameObject* Find(const std::string& name) const;

    /// The first scene context object in the loaded scenes (inactive ones too) whose object
    /// name equals `name` exactly; nullptr when there is none.
    SceneContextObject* FindContext(const std::string& name) const;
    /// What SceneContextObject::Run does.
    void SetContextRunner(ContextRunner runner) { _contextRunner = std::move(runner); }
    const ContextRunner& GetContextRunner() const { return _contextRunner; }

    /// The components of the loaded scenes by type (see ComponentRegistry.h).
    ComponentRegistry& Components() const { return _components; }

    // ---- frame ----
    void Update(float deltaTime);
    void LateUpdate(float deltaTime);
    void EndOfFrame();
    /// Frames completed (EndOfFrame calls).
    long long FrameCount() const { return _frameCount; }

    /// Deferred destruction (see the free functions Destroy below).
    void RequestDestroy(GameObject& object);
    void RequestDestroy(Component& component);
    /// True while an operation is queued or running.
    bool Busy() const { return !_operations.empty(); }

    /// Frees a detached scene's object and its children at once (no lifecycle calls).
    static void DestroyDetached(GameObject& object);

private:
    friend struct Impl::Lifecycle;
    struct Operation;
    struct LoadState;

    /// Indices of `items` in the order of a walk of the loaded scenes (scenes in load order,
    /// roots in order, depth first, components in attachment order); inactive objects' only
    /// with `includeInactive`.
    std::vector<std::size_t> HierarchyOrder(const std::vector<const Component*>& items,
                                            bool includeInactive) const;

    void StepOperations();
    bool StepLoad(Operation& op);
    void UnloadNow(Scene& scene);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void ProcessDestroys();
    void PickActiveScene();
    GameObject& Clone(const GameObject& original, Transform* parent, Scene& scene);
    Scene& TargetScene(Transform* parent) const;
    GameObject& Wake(GameObject& copy);

    assets::AssetDatabase& _assets;
    const assets::TypeRegistry& _registry;
    // Before the scenes: it outlives them.
    mutable ComponentRegistry _components;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::uint64_t _loadedScenesVersion = 0;
    Scene* _persistent = nullptr;
    Scene* _active = nullptr;
    std::vector<std::unique_ptr<Operation>> _operations;
    std::vector<core::Ref<GameObject>> _pendingObjects;
    std::vector<core::Ref<Component>> _pendingComponents;
    InjectionHook _injectionHook;
    ContextRunner _contextRunner;
    long long _frameCount = 0;
};

/// Destroys the object and its children at the end of the frame (objects of a detached
/// scene at once). Repeated calls are harmless.
void Destroy(GameObject& object);
/// Removes the component at the end of the frame. The Transform cannot be destroyed
/// (logic_error); destroy its object instead.
void Destroy(Component& component);

/// Registers the scene layer's own types (SceneContextObject) and adds the "template"
/// and "scene" loaders to `assets`. Call once at start-up, after creating both.
void RegisterSceneTypes(assets::TypeRegistry& registry);
void AddSceneLoaders(assets::AssetDatabase& assets);
/// Runs `check` on the objects of every scene file the database loads or validates (after
/// the file has been read whole); the check throws assets::AssetError for a problem.
void AddSceneCheck(assets::AssetDatabase& assets,
                   std::function<void(const Scene&, const std::string& file)> check);

}  // namespace engine::scene
