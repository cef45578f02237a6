#pragma once
// Handing an address (https:, mailto:) to the platform, which opens it in the program the
// user chose for it (browser, mail composer).
#include <string>

namespace engine::platform::http {

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    /// Asks the platform to open `url`; false when it refused or could not.
    virtual bool Open(const std::string& url) = 0;
};

/// The window build: SDL's URL opening (it starts the desktop's opener as a separate
/// program with the address as one argument; no shell is involved).
class SdlUrlOpener final : public IUrlOpener {
public:
    bool Open(const std::string& url) override;
};

/// Headless runs: nothing is opened; an info line records the request.
class LoggingUrlOpener final : public IUrlOpener {
public:
    bool Open(const std::string& url) override;
};

}  // namespace engine::platform::http
