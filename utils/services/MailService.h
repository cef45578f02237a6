#pragma once
// MailService: opens "mailto:<address>?subject=...&body=..." through the platform's URL
// opener. Every part is form-encoded with spaces as %20 (mail programs show '+' literally).
#include <string>
#include <string_view>

#include "engine/platform/http/UrlOpener.h"
#include "utils/services/IMailService.h"

namespace utils::services::Impl {

class MailService final : public IMailService {
public:
    /// `opener` must outlive the service.
    explicit MailService(engine::platform::http::IUrlOpener& opener) : _opener(opener) {}

    void Open(const Mail& mail) override;

    /// The address Open() hands to the platform.
    static std::string BuildUrl(const Mail& mail);
    /// URL form-encoding (letters, digits and "-_.*" kept, space as '+', the rest as %XX),
    /// then every '+' replaced by "%20".
    static std::string Escape(std::string_view text);

private:
    engine::platform::http::IUrlOpener& _opener;
};

}  // namespace utils::services::Impl
