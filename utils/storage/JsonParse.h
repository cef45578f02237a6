#pragma once
// Parses JSON text into the storages' document type in time linear in the text.
//
// The ordered document keeps members in the order they appear, which the files rely on, but
// its own parser looks every member up before adding it, so an object of n members took
// O(n^2). This one appends members as they come and settles repeated names once per object
// (the last value wins, in the place of the first, as the ordered document's parser does).
// Nesting is handled without recursion, so a deep document cannot exhaust the stack.
#include <string_view>

#include "utils/storage/JsonConverter.h"

namespace utils::storage {

/// Throws JsonError ("not valid JSON: ...") for text that is not one JSON value.
Json ParseJsonLinear(std::string_view text);

}  // namespace utils::storage
