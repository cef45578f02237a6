/*
 * Reads JSON strictly into declared fields and looks types up by name or by C++ type. ReadFields
 * matches JSON members to fields and calls the field's Read, which runs a codec; numeric codecs
 * end in the Impl readers, which check kind and range before converting. A bad value is reported
 * through ReadContext::Fail with the field path that FieldScope has built up at that moment, and
 * Guard decides whether the error ends the read or is recorded.
 */
#include "engine/assets/TypeRegistry.h"

#include "engine/assets/AssetPath.h"

#include <cmath>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace engine::assets {

ReadContext::ReadContext(std::string file, const TypeRegistry& registry, AssetDatabase* assets)
    : _file(std::move(file)), _registry(registry), _assets(assets) {}

// Indexes attach without a dot: {"Shop", "_items", "[2]", "Price"} gives "Shop._items[2].Price".
std::string ReadContext::FieldText() const {
    std::string text;
    for (const auto& part : FieldPath) {
        if (!text.empty() && part.front() != '[')
            text += '.';
        text += part;
    }
    return text;
}

void ReadContext::Fail(const std::string& problem) const {
    throw AssetError(_file, ObjectPath, FieldText(), problem);
}

// The path check's own error names the path as its file. Only its reason is kept, so the new error
// names the asset file and the field that hold the path.
std::string CheckedAssetPath(const std::string& path, const ReadContext& ctx) {
    try {
        return NormaliseAssetPath(path);
    } catch (const AssetError& e) {
        ctx.Fail("\"" + path + "\": " + e.Problem());
    }
}

// Guards nest: a record's fields are guarded inside the guard of the field that holds the record,
// so two bad fields in one record give two errors. Only AssetError is recorded; other exceptions
// end the read even when collecting.
void ReadContext::Guard(const std::function<void()>& body) {
    if (!_collect) {
        body();
        return;
    }
    std::size_t mark = Mark();
    try {
        body();
    } catch (const AssetError& e) {
        Rewind(mark);
        _errors.push_back(e);
    }
}

// Walks the JSON members, not the declared fields, which is how an undeclared member gets noticed.
// nlohmann::json keeps object keys sorted, so fields are filled in key order, not in the order of
// declaration.
void ReadFields(const std::vector<FieldInfo>& fields, void* object, const nlohmann::json& json,
                ReadContext& ctx, std::initializer_list<std::string_view> skip) {
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        bool skipped = false;
        for (auto s : skip)
            skipped = skipped || s == key;
        if (skipped)
            continue;
        const FieldInfo* field = nullptr;
        for (const auto& f : fields)
            if (f.Name == key) {
                field = &f;
                break;
            }
        // The scope opens before the unknown-field check so that the error names the key.
        ctx.Guard([&] {
            FieldScope scope(ctx, key);
            if (!field)
                ctx.Fail("unknown field");
            field->Read(object, it.value(), ctx);
        });
    }
}

// Both pointers must point to the type the list was built for, because the copy functions cast
// them from void* unchecked.
void CopyFields(const std::vector<FieldInfo>& fields, const void* source, void* target,
                CopyContext& ctx) {
    for (const auto& f : fields)
        f.Copy(source, target, ctx);
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const auto& f : Fields)
        if (f.Name == name)
            return &f;
    return nullptr;
}

const TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    // These members of a file's entry belong to the readers, not to the type.
    for (const auto& f : info->Fields)
        if (f.Name == "type" || f.Name == "id" || f.Name == "enabled")
            throw std::logic_error(ErrorPrefix<TypeRegistry>() + info->Name +
                                   " declares the reserved field \"" + f.Name + "\"");
    // Both duplicate checks come before the inserts, so a refused type leaves the two maps
    // unchanged.
    if (_byName.count(info->Name))
        throw std::logic_error(ErrorPrefix<TypeRegistry>() +
                               "type name registered twice: " + info->Name);
    if (_byType.count(info->Type))
        throw std::logic_error(ErrorPrefix<TypeRegistry>() + "type registered twice, as " +
                               info->Name + " and " + _byType.at(info->Type)->Name);
    // _byName owns the record and _byType only points to it. The raw pointer is taken now because
    // info is empty after the move.
    const TypeInfo* raw = info.get();
    _byType.emplace(info->Type, raw);
    _byName.emplace(info->Name, std::move(info));
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second.get();
}

// Matches the exact type: a class derived from a registered one is not found unless it is
// registered itself.
const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, info] : _byName)
        names.push_back(name);
    return names;
}

void FieldCodec<core::Quaternion>::Read(const nlohmann::json& v, core::Quaternion& out,
                                        ReadContext& ctx) {
    float f[4] = {0, 0, 0, 1};
    std::size_t n = 0;
    Impl::ReadFloats(v, f, 3, 4, n, ctx, "[x, y, z] Euler degrees or [x, y, z, w]");
    if (n == 3) {
        out = core::Quaternion::Euler(f[0], f[1], f[2]);
        return;
    }
    core::Quaternion q{f[0], f[1], f[2], f[3]};
    // Dot gives the squared length, so lengths below about 1e-6 are refused before the division in
    // normalising. [0, 0, 0, 2] has 4 here and becomes [0, 0, 0, 1].
    if (core::Quaternion::Dot(q, q) < 1e-12f)
        ctx.Fail("a zero quaternion is not a rotation");
    out = q.Normalized();
}

namespace Impl {

const char* JsonKind(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "an integer";
        case nlohmann::json::value_t::number_float:
            return "a number";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "a list";
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

double ReadNumber(const nlohmann::json& value, double limit, ReadContext& ctx) {
    if (!value.is_number())
        ctx.Fail(std::string("expected a number, found ") + JsonKind(value));
    double d = value.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > limit)
        ctx.Fail("number out of range");
    return d;
}

// The limit is checked while the value is still a double, since converting one beyond float's
// range is undefined: 1e39 fails, as the largest float is about 3.4e38.
float ReadFloat(const nlohmann::json& value, ReadContext& ctx) {
    return static_cast<float>(ReadNumber(value, std::numeric_limits<float>::max(), ctx));
}

// `out` needs room for maxCount values. A bad element throws after earlier ones were written, and
// count is set only on success, so callers read into a local array first.
void ReadFloats(const nlohmann::json& value, float* out, std::size_t minCount, std::size_t maxCount,
                std::size_t& count, ReadContext& ctx, const char* expected) {
    if (!value.is_array() || value.size() < minCount || value.size() > maxCount)
        ctx.Fail(std::string("expected ") + expected + ", found " +
                 (value.is_array() ? "a list of " + std::to_string(value.size())
                                   : std::string(JsonKind(value))));
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number())
            ctx.Fail(std::string("expected ") + expected + ", element " + std::to_string(i) +
                     " is " + JsonKind(value[i]));
        out[i] = ReadFloat(value[i], ctx);
    }
    count = value.size();
}

// The unsigned case comes first because is_number_integer is true for unsigned values too. It
// needs no check against lo, which is zero or negative for the integer codec. A value above the
// long long maximum comes back negative, and the codec's cast to a 64-bit unsigned field restores
// it. 3.0 is refused, being stored as a float.
long long ReadInteger(const nlohmann::json& value, long long lo, unsigned long long hi,
                      ReadContext& ctx) {
    if (value.is_number_unsigned()) {
        auto u = value.get<unsigned long long>();
        if (u > hi)
            ctx.Fail("integer out of range");
        return static_cast<long long>(u);
    }
    if (value.is_number_integer()) {
        auto i = value.get<long long>();
        // The i > 0 test keeps negatives out of the unsigned comparison, where -1 would turn into
        // a huge number and fail. For an 8-bit signed field, -128 passes and -129 fails against
        // lo.
        if (i < lo || (i > 0 && static_cast<unsigned long long>(i) > hi))
            ctx.Fail("integer out of range");
        return i;
    }
    ctx.Fail(std::string("expected an integer, found ") + JsonKind(value));
}

}  // namespace Impl

}  // namespace engine::assets
