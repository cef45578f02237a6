/*
 * Lets callers read the application's version as a parsed Version value.
 */
#pragma once
#include "utils/services/Version.h"

namespace utils::services {

class IAppVersionService {
public:
    virtual ~IAppVersionService() = default;
    virtual Version GetVersion() const = 0;
};

}  // namespace utils::services
