/*
 * Carries the recipient, subject and body of one outgoing mail.
 */
#pragma once
#include <string>

namespace utils::services {

struct Mail {
    std::string Email;
    std::string Subject;
    std::string Body;
};

}  // namespace utils::services
