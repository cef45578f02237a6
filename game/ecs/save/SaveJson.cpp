/*
 * Converts uids and timers to and from JSON objects with integer members. Both adapters share the
 * helpers below, which leave out zeros when the settings ignore defaults and accept missing
 * members when reading.
 */
#include "game/ecs/save/SaveJson.h"

namespace utils::storage {

namespace {

void WriteInt(Json& object, const char* name, std::int32_t value, const JsonSerializerSettings& s) {
    if (!(s.IgnoreDefaults && value == 0))
        object[name] = value;
}

// A missing member is no error: out keeps the value it had, so each caller decides what absence
// means.
void ReadInt(const Json& object, const char* name, std::int32_t& out,
             const JsonSerializerSettings& s) {
    auto it = object.find(name);
    if (it != object.end())
        detail::Read(*it, out, s, name);
}

// Rejects null, arrays and plain numbers before any member lookup, so a malformed token raises
// JsonError instead of reading as an empty object.
void RequireObject(const Json& token) {
    if (!token.is_object())
        throw JsonError("expected an object, got " + detail::Describe(token));
}

}  // namespace

Json JsonAdapter<utils::Uid>::Write(const utils::Uid& uid, const JsonSerializerSettings& s) {
    Json object = Json::object();
    WriteInt(object, "_value", uid.Value(), s);
    return object;
}

void JsonAdapter<utils::Uid>::Read(const Json& token, utils::Uid& uid,
                                   const JsonSerializerSettings& s) {
    RequireObject(token);
    // Absence means zero here: {} gives uid 0 whatever the uid held before, matching what Write
    // leaves out.
    std::int32_t value = 0;
    ReadInt(token, "_value", value, s);
    uid = utils::Uid(value);
}

Json JsonAdapter<game::ecs::core::Timer>::Write(const game::ecs::core::Timer& timer,
                                                const JsonSerializerSettings& s) {
    Json object = Json::object();
    WriteInt(object, "Hours", timer.Hours, s);
    WriteInt(object, "Minutes", timer.Minutes, s);
    WriteInt(object, "Seconds", timer.Seconds, s);
    return object;
}

void JsonAdapter<game::ecs::core::Timer>::Read(const Json& token, game::ecs::core::Timer& timer,
                                               const JsonSerializerSettings& s) {
    RequireObject(token);
    // Fields are read in place, so {} gives a zero timer only when the one passed in is zero, as a
    // default-constructed one is.
    ReadInt(token, "Hours", timer.Hours, s);
    ReadInt(token, "Minutes", timer.Minutes, s);
    ReadInt(token, "Seconds", timer.Seconds, s);
}

}  // namespace utils::storage
