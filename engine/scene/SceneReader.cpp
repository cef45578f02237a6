/*
 * Turns parsed JSON entries into objects of a target scene. ReadObject recurses through the
 * "children" lists; each entry becomes a fresh object or a copy of a template, and then gets its
 * tag, transform, components and so on. References by id are queued through Defer, and Finish
 * resolves them once the ids are known, so it has to run after the last ReadObject. ObjectPath and
 * FieldPath are shared state that says where a failure lies, which is why they are set again
 * before each step. Steps run under Guard so that, when errors are collected, one bad member need
 * not stop the rest.
 */
#include "engine/scene/SceneReader.h"

#include <cmath>
#include <cstdio>

#include "engine/assets/AssetRef.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneContextObject.h"
#include "engine/scene/Template.h"

namespace engine::scene::Impl {

using nlohmann::json;

SceneReader::SceneReader(std::string file, const assets::TypeRegistry& registry,
                         assets::AssetDatabase* assets, Scene& target,
                         std::vector<assets::AssetError>* errors)
    : ReadContext(std::move(file), registry, assets), _target(target), _errorsOut(errors) {
    // A caller that passes a list gets the errors collected; Finish then appends them to it.
    CollectErrors(errors != nullptr);
}

// Anything but an array counts as zero objects. Two roots, one of them with three childless
// children, give 5.
std::size_t SceneReader::CountObjects(const json& entries) {
    if (!entries.is_array())
        return 0;
    std::size_t n = 0;
    for (const auto& e : entries)
        n += CountObject(e);
    return n;
}

std::size_t SceneReader::CountObject(const json& entry) {
    // Flat walk: the file's nesting is checked only when the objects are read.
    std::size_t n = 0;
    // An explicit stack instead of recursion, so a deeply nested file cannot exhaust the call
    // stack here. The pointers stay valid because the JSON is not changed during the walk.
    std::vector<const json*> open{&entry};
    while (!open.empty()) {
        const json* e = open.back();
        open.pop_back();
        // Counted before the kind check, so a malformed entry counts as one. An instance entry
        // also counts as one plus its listed children, whatever its template holds.
        ++n;
        if (!e->is_object())
            continue;
        if (auto it = e->find("children"); it != e->end() && it->is_array())
            for (const auto& child : *it)
                open.push_back(&child);
    }
    return n;
}

namespace {

// An object's name as it appears in paths: long names are cut so that a path stays short
// however the file names its objects (each object copies its parent's path).
std::string PathPart(const std::string& name) {
    constexpr std::size_t KEEP = 60;
    // Up to 63 bytes the name stays whole, since 60 bytes plus three dots would be no shorter.
    // This also guarantees that name[cut] below exists.
    if (name.size() <= KEEP + 3)
        return name;
    std::size_t cut = KEEP;
    // A byte of the form 10xxxxxx continues a character. If a three-byte character starts at byte
    // 59, name[60] is such a byte, so the cut moves back to 59 and drops the whole character.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;  // not inside a UTF-8 sequence
    return name.substr(0, cut) + "...";
}

}  // namespace

// Keeps the current paths with the reference, so that Finish can report a failure at the place
// that made it. `assign` returns false when the target does not suit; whatever it captures must
// live until Finish has run.
void SceneReader::Defer(std::string id, std::string expected,
                        std::function<bool(const RefTarget&)> assign) {
    _pending.push_back(
        {std::move(id), std::move(expected), ObjectPath, FieldPath, std::move(assign)});
}

void SceneReader::AddId(const json& value, const RefTarget& target) {
    assets::FieldScope scope(*this, "id");
    if (!value.is_string() || value.get<std::string>().empty())
        Fail("an id is a non-empty string");
    // Objects and components share one id table. emplace does not overwrite, so after a duplicate
    // the first holder keeps the id.
    auto [it, inserted] = _ids.emplace(value.get<std::string>(), target);
    if (!inserted)
        Fail("id \"" + value.get<std::string>() + "\" is used twice in this file");
}

// Returns nullptr when no object came about: nested too deep, not a JSON object, or a failed
// instance. The children of such an entry are not read.
GameObject* SceneReader::ReadObject(const json& entry, Transform* parent,
                                    const std::string& parentPath) {
    // Until the name is known, errors are reported under a placeholder below the parent's path.
    ObjectPath = parentPath.empty() ? std::string("<object>") : parentPath + "/<object>";
    // Takes the level back on every way out, exceptions included; otherwise siblings would add to
    // each other's depth.
    struct DepthScope {
        int& Depth;
        explicit DepthScope(int& depth) : Depth(++depth) {}
        ~DepthScope() { --Depth; }
    } depth(_depth);
    if (_depth > MAX_DEPTH) {
        Guard([&] {
            assets::FieldScope scope(*this, "children");
            Fail("objects are nested " + std::to_string(_depth) + " deep, more than the limit of " +
                 std::to_string(MAX_DEPTH));
        });
        return nullptr;
    }
    if (!entry.is_object()) {
        Guard([&] {
            Fail(std::string("an object is a JSON object, found ") + assets::Impl::JsonKind(entry));
        });
        return nullptr;
    }
    // Also stands in when "name" is not a string: that is reported and reading goes on.
    std::string name = "GameObject";
    if (auto it = entry.find("name"); it != entry.end()) {
        if (it->is_string()) {
            name = it->get<std::string>();
        } else {
            Guard([&] {
                assets::FieldScope scope(*this, "name");
                Fail(std::string("expected a string, found ") + assets::Impl::JsonKind(*it));
            });
        }
    }
    const bool isInstance = entry.contains("instance");
    GameObject* made = nullptr;
    if (isInstance) {
        made = ReadInstance(entry, parent, parentPath, name);
        if (!made)
            return nullptr;
        // An instance without a name of its own takes the name of the copy, which the SetName
        // below then leaves unchanged.
        if (!entry.contains("name"))
            name = made->Name();
    } else {
        made = &_target.NewObject(name, parent, false);
    }
    GameObject& object = *made;
    object.SetName(name);
    std::string path = parentPath.empty() ? PathPart(name) : parentPath + "/" + PathPart(name);
    ObjectPath = path;

    // nlohmann::json keeps members sorted by key, so "active" is applied before "components" and
    // "transform" comes last, whatever the order in the file.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        const json& value = it.value();
        ObjectPath = path;
        if (key == "name" || key == "children" || key == "instance")
            continue;
        Guard([&] {
            if (key == "tag") {
                assets::FieldScope scope(*this, "tag");
                std::string tag;
                assets::FieldCodec<std::string>::Read(value, tag, *this);
                object.SetTag(tag);
            } else if (key == "active") {
                assets::FieldScope scope(*this, "active");
                bool active = true;
                assets::FieldCodec<bool>::Read(value, active, *this);
                object._activeSelf = active;
                Lifecycle::RefreshActive(object);
            } else if (key == "id") {
                // The null component marks the id as the object's own; Finish words its error by
                // it.
                AddId(value, RefTarget{&object, nullptr});
            } else if (key == "transform") {
                ReadTransform(value, object.GetTransform());
            } else if (key == "components") {
                if (!value.is_array()) {
                    assets::FieldScope scope(*this, "components");
                    Fail(std::string("expected a list, found ") + assets::Impl::JsonKind(value));
                }
                for (std::size_t i = 0; i < value.size(); ++i) {
                    ObjectPath = path;
                    // A guard for each component, so that a broken one does not take the later
                    // ones in the list with it.
                    Guard([&] {
                        if (isInstance)
                            OverrideComponent(value[i], object);
                        else
                            ReadComponent(value[i], object);
                    });
                }
            } else {
                Fail("unknown member \"" + key +
                     "\" (an object has name, tag, active, id, "
                     "transform, components, children)");
            }
        });
    }

    // Children come after the object's own members. Each call overwrites ObjectPath, so they get
    // the local `path`, and ObjectPath is restored afterwards.
    if (auto it = entry.find("children"); it != entry.end()) {
        ObjectPath = path;
        if (!it->is_array()) {
            Guard([&] {
                assets::FieldScope scope(*this, "children");
                Fail(std::string("expected a list, found ") + assets::Impl::JsonKind(*it));
            });
        } else {
            for (const auto& child : *it)
                ReadObject(child, &object.GetTransform(), path);
        }
    }
    ObjectPath = path;
    return &object;
}

// The caller has checked that "instance" exists, which the const operator[] below requires. `name`
// serves the error path alone; ReadObject sets the object's name.
GameObject* SceneReader::ReadInstance(const json& entry, Transform* parent,
                                      const std::string& parentPath, const std::string& name) {
    ObjectPath = parentPath.empty() ? PathPart(name) : parentPath + "/" + PathPart(name);
    GameObject* made = nullptr;
    Guard([&] {
        assets::FieldScope scope(*this, "instance");
        assets::AssetRef<Template> source;
        assets::FieldCodec<assets::AssetRef<Template>>::Read(entry["instance"], source, *this);
        if (!source)
            Fail("an instance names a template file");
        GameObject& copy = Lifecycle::Clone(Registry(), source->Root(), parent, _target);
        Lifecycle::FinishBuilding(copy);
        // Set last, so a failure in any step above leaves nullptr and ReadObject gives up the
        // entry.
        made = &copy;
    });
    return made;
}

void SceneReader::OverrideComponent(const json& value, GameObject& object) {
    if (!value.is_object())
        Fail(std::string("a component is a JSON object, found ") + assets::Impl::JsonKind(value));
    auto typeIt = value.find("type");
    if (typeIt == value.end() || !typeIt->is_string()) {
        assets::FieldScope scope(*this, "type");
        Fail("a component override needs \"type\", the type of a component of the template");
    }
    std::string typeName = typeIt->get<std::string>();
    assets::FieldScope scope(*this, typeName);
    const assets::TypeInfo* type = Registry().Find(typeName);
    if (!type)
        Fail("unknown type \"" + typeName + "\"");
    Component* target = nullptr;
    // The exact type has to match, so a class derived from the named one is passed over. With two
    // components of the same type the first is overridden and the second cannot be reached.
    for (Component* c : object.Components())
        if (std::type_index(typeid(*c)) == type->Type) {
            target = c;
            break;
        }
    if (!target)
        Fail("the template's root has no " + typeName +
             " to override (an instance overrides "
             "the components of its template's root; it cannot add new ones)");
    if (value.contains("id"))
        Fail("components of an instance take no id; refer to the instance's object id");
    if (auto it = value.find("enabled"); it != value.end()) {
        assets::FieldScope field(*this, "enabled");
        bool enabled = true;
        assets::FieldCodec<bool>::Read(*it, enabled, *this);
        target->_enabled = enabled;
    }
    // The names in braces are members dealt with above; "id" is not among them because it has
    // already been refused.
    assets::ReadFields(type->Fields, type->Self(target), value, *this, {"type", "enabled"});
}

// Members that are absent leave their part untouched, so an instance that gives only "position"
// keeps the rotation and scale of its copy.
void SceneReader::ReadTransform(const json& value, Transform& transform) {
    assets::FieldScope scope(*this, "transform");
    if (!value.is_object())
        Fail(std::string("expected an object, found ") + assets::Impl::JsonKind(value));
    for (auto it = value.begin(); it != value.end(); ++it) {
        Guard([&] {
            assets::FieldScope field(*this, it.key());
            if (it.key() == "position") {
                core::Vector3 v;
                assets::FieldCodec<core::Vector3>::Read(it.value(), v, *this);
                // Checked before the setter, so a value out of range is not applied.
                CheckWithin(v, MAX_POSITION);
                transform.SetLocalPosition(v);
            } else if (it.key() == "rotation") {
                core::Quaternion q;
                assets::FieldCodec<core::Quaternion>::Read(it.value(), q, *this);
                transform.SetLocalRotation(q);
            } else if (it.key() == "scale") {
                core::Vector3 v;
                assets::FieldCodec<core::Vector3>::Read(it.value(), v, *this);
                CheckWithin(v, MAX_SCALE);
                transform.SetLocalScale(v);
            } else {
                Fail("unknown field (a transform has position, rotation, scale)");
            }
        });
    }
}

void SceneReader::CheckWithin(core::Vector3 v, float limit) {
    const float c[3] = {v.x, v.y, v.z};
    for (int axis = 0; axis < 3; ++axis)
        if (!(std::fabs(c[axis]) <= limit)) {
            char text[96];
            std::snprintf(text, sizeof text, "%c is %g, beyond the limit of %g", "xyz"[axis],
                          double(c[axis]), double(limit));
            Fail(text);
        }
}

// Creates the component, fills in its fields and only then attaches it, so the object does not get
// a component whose reading threw.
void SceneReader::ReadComponent(const json& value, GameObject& object) {
    if (!value.is_object())
        Fail(std::string("a component is a JSON object, found ") + assets::Impl::JsonKind(value));
    auto typeIt = value.find("type");
    if (typeIt == value.end() || !typeIt->is_string()) {
        assets::FieldScope scope(*this, "type");
        Fail("a component needs \"type\", the name of a registered component type");
    }
    std::string typeName = typeIt->get<std::string>();
    assets::FieldScope scope(*this, typeName);
    if (typeName == "Transform")
        Fail("the Transform is given by the object's \"transform\", not as a component");
    const assets::TypeInfo* type = Registry().Find(typeName);
    if (!type)
        Fail("unknown type \"" + typeName + "\"");
    std::unique_ptr<assets::Serializable> instance = type->Create();
    auto* component = dynamic_cast<Component*>(instance.get());
    if (!component)
        Fail("type \"" + typeName + "\" is not a component");
    // Ownership passes from the Serializable pointer to a Component pointer, which AddComponent
    // takes. Releasing before the cast is checked would leak an instance of the wrong type.
    instance.release();
    std::unique_ptr<Component> owned(component);
    if (auto it = value.find("enabled"); it != value.end()) {
        assets::FieldScope field(*this, "enabled");
        bool enabled = true;
        assets::FieldCodec<bool>::Read(*it, enabled, *this);
        component->_enabled = enabled;
    }
    assets::ReadFields(type->Fields, type->Self(component), value, *this,
                       {"type", "id", "enabled"});
    Component& attached = object.AddComponent(std::move(owned));
    // Registered after attaching, because the target refers to the component as attached. A
    // duplicate id is therefore reported with the component already in place.
    if (auto it = value.find("id"); it != value.end())
        AddId(*it, RefTarget{&object, &attached});
}

// Resolves the queued references. As this waits for the whole file, a reference may point to an
// object that comes later in it.
void SceneReader::Finish() {
    for (auto& p : _pending) {
        ObjectPath = p.ObjectPath;
        FieldPath = p.FieldPath;
        Guard([&] {
            auto it = _ids.find(p.Id);
            if (it == _ids.end())
                Fail("dangling reference \"" + p.Id + "\": no object or component has that id");
            // Assign tests the type itself. If "door" names an object without a Light where one is
            // wanted, the text reads: reference "door" is an object without a Light, expected
            // Light.
            if (!p.Assign(it->second)) {
                std::string what = it->second.TargetComponent ? "a component of another type"
                                                              : "an object without a " + p.Expected;
                Fail("reference \"" + p.Id + "\" is " + what + ", expected " + p.Expected);
            }
        });
    }
    ObjectPath.clear();
    FieldPath.clear();
    _pending.clear();
    // The caller's list gets every error, while the exception carries the first. It is thrown in
    // collecting mode too, so a caller with a list must still expect it.
    if (!Errors().empty()) {
        if (_errorsOut)
            _errorsOut->insert(_errorsOut->end(), Errors().begin(), Errors().end());
        throw Errors().front();
    }
}

}  // namespace engine::scene::Impl
