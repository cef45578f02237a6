#pragma once
#include "utils/services/Mail.h"

namespace utils::services {

class IMailService {
public:
    virtual ~IMailService() = default;
    /// Opens the platform's mail composer with the mail filled in.
    virtual void Open(const Mail& mail) = 0;
};

}  // namespace utils::services
