/*
 * Turns JSON text into an ordered document by letting nlohmann's SAX parser drive a builder that
 * places values straight into the tree. The builder's stack holds the unfinished containers, and
 * each value goes into the innermost one. Objects collect members unchecked until they close, and
 * repeated names are merged then. Syntax and depth errors leave as JsonError under the
 * serialiser's name.
 */
#include "utils/storage/JsonParse.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace utils::storage {

class JsonSerializer;  // parse errors are the serialiser's: they carry its name

namespace {

using Members = std::vector<std::pair<const std::string, Json>>;

// Builds the document bottom-up on an explicit stack of open containers.
class LinearBuilder {
public:
    explicit LinearBuilder(Json& root) : _root(root) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(Json::number_integer_t v) { return Put(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
    bool number_float(Json::number_float_t v, const std::string&) { return Put(v); }
    bool string(std::string& v) { return Put(std::move(v)); }
    bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }

    bool start_object(std::size_t) {
        CheckDepth();
        Json* made = Place(Json::object());
        _open.push_back(made);
        return true;
    }
    bool key(std::string& k) {
        // Appended to the member list directly: the ordered map's own insertion searches it.
        Members& members = *_open.back()->get_ptr<Json::object_t*>();
        members.emplace_back(std::move(k), nullptr);
        // Taken after the append, which may move the list's elements. A nested object overwrites
        // this pointer, but by then the outer member already has its value, and the next key sets
        // it again.
        _pendingMember = &members.back().second;
        return true;
    }
    bool end_object() {
        // Merging can replace the whole list, so it waits until no nested container inside it is
        // open.
        SettleRepeatedNames(*_open.back()->get_ptr<Json::object_t*>());
        _open.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        CheckDepth();
        Json* made = Place(Json::array());
        _open.push_back(made);
        return true;
    }
    bool end_array() {
        _open.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // Throwing keeps the parser's own message; returning false would lose it.
        throw JsonError(std::string(ErrorPrefix<JsonSerializer>() + "not valid JSON: ") + e.what());
    }

private:
    void CheckDepth() const {
        // With 99 containers open the next one is accepted as level 100; with 100 open it throws.
        // Plain values are not counted.
        if (_open.size() >= MAX_JSON_DEPTH)
            throw JsonError(ErrorPrefix<JsonSerializer>() +
                            "not valid JSON: values are nested more than " +
                            std::to_string(MAX_JSON_DEPTH) + " deep");
    }

    template <class V>
    bool Put(V&& value) {
        Place(Json(std::forward<V>(value)));
        return true;
    }

    // Where the next value goes: the document itself, the member whose name was just read, or
    // the end of the open array. The returned place stays put while it is open: members and
    // items are only appended to the innermost open container.
    Json* Place(Json value) {
        if (_open.empty()) {
            _root = std::move(value);
            return &_root;
        }
        Json& container = *_open.back();
        if (container.is_array()) {
            auto& items = *container.get_ptr<Json::array_t*>();
            items.push_back(std::move(value));
            return &items.back();
        }
        *_pendingMember = std::move(value);
        return _pendingMember;
    }

    // Merges repeated names in one pass. For {"a":1,"b":2,"a":3}, index 2 finds "a" already at
    // index 0, moves the 3 there and is marked for dropping, which leaves a:3, b:2.
    static void SettleRepeatedNames(Members& members) {
        if (members.size() < 2)
            return;
        // The keys are views of the names inside `members`, so the scan may move values but must
        // not add, remove or relocate members.
        std::unordered_map<std::string_view, std::size_t> first;
        first.reserve(members.size());
        bool repeated = false;
        std::vector<bool> drop(members.size(), false);
        for (std::size_t i = 0; i < members.size(); ++i) {
            auto [it, inserted] = first.emplace(members[i].first, i);
            if (!inserted) {
                members[it->second].second = std::move(members[i].second);
                drop[i] = true;
                repeated = true;
            }
        }
        if (!repeated)
            return;
        // Names are const, so pairs cannot be assigned over one another as vector::erase would
        // need; the survivors go into a new list.
        Members kept;
        kept.reserve(members.size());
        for (std::size_t i = 0; i < members.size(); ++i)
            if (!drop[i])
                kept.emplace_back(members[i].first, std::move(members[i].second));
        members.swap(kept);
    }

    Json& _root;
    std::vector<Json*> _open;
    Json* _pendingMember = nullptr;
};

}  // namespace

Json ParseJsonLinear(std::string_view text) {
    Json document;
    LinearBuilder builder(document);
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &builder);
    } catch (const Json::exception& e) {
        // Covers nlohmann exceptions raised outside the parse_error callback. The builder's
        // JsonError is not one of them and passes through, so its prefix is not added twice.
        throw JsonError(std::string(ErrorPrefix<JsonSerializer>() + "not valid JSON: ") + e.what());
    }
    // The builder's callbacks return true or throw; this test keeps a partial document from being
    // returned if parsing still reports failure.
    if (!ok)
        throw JsonError(ErrorPrefix<JsonSerializer>() + "not valid JSON");
    return document;
}

}  // namespace utils::storage
