#pragma once
// Parses JSON text into the storages' document type in time linear in the text.
//
// The ordered document keeps members in the order they appear, which the files rely on, but
// its own parser looks every member up before adding it, so an object of n members took
// O(n^2). This one appends members as they come and settles repeated names once per object
// (the last value wins, in the place of the first, as the ordered document's parser does).
// Nesting is handled without recursion, and limited: the records nest a few levels, while the
// document type copies, compares and writes nested values recursively, so a file nested
// hundreds of thousands deep would overflow the stack later on.
#include <cstddef>
#include <string_view>

#include "utils/storage/JsonConverter.h"

namespace utils::storage {

/// Objects and arrays may be nested this deep (the document itself is level 1).
inline constexpr std::size_t MAX_JSON_DEPTH = 100;

/// Throws JsonError ("not valid JSON: ...") for text that is not one JSON value, and for
/// values nested deeper than MAX_JSON_DEPTH.
Json ParseJsonLinear(std::string_view text);

}  // namespace utils::storage
