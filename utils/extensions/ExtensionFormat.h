#pragma once
// Text formats for counters shown on screen.
#include <string>

namespace utils::extensions {

class ExtensionFormat {
public:
    /// "m:ss": whole minutes (seconds / 60, fraction dropped) and the remaining seconds with
    /// at least two digits. 125 gives "2:05", 59 gives "0:59", 60 gives "1:00". A negative
    /// count keeps its sign on both parts (-65 gives "-1:-05"), as the division leaves it.
    static std::string TimeLeftFormat(int seconds);
};

}  // namespace utils::extensions
