/*
 * Turns a mail into a mailto address and hands it to the platform's opener. BuildUrl escapes the
 * three parts separately, so a '?' or '&' inside one cannot pass for a separator.
 */
#include "utils/services/MailService.h"

namespace utils::services::Impl {

std::string MailService::Escape(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string formEncoded;
    // Unsigned, so bytes from 0x80 up give valid indexes into HEX. Encoding goes byte by byte: the
    // UTF-8 pair C3 A9 becomes %C3%A9.
    for (unsigned char c : text) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '*';
        if (keep) {
            formEncoded += static_cast<char>(c);
        } else if (c == ' ') {
            formEncoded += '+';
        } else {
            formEncoded += '%';
            formEncoded += HEX[c >> 4];
            formEncoded += HEX[c & 15];
        }
    }
    // A literal '+' was encoded as %2B above, so only the spaces turn into %20 here.
    std::string out;
    for (char c : formEncoded) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

std::string MailService::BuildUrl(const Mail& mail) {
    return "mailto:" + Escape(mail.Email) + "?subject=" + Escape(mail.Subject) +
           "&body=" + Escape(mail.Body);
}

void MailService::Open(const Mail& mail) {
    _opener.Open(BuildUrl(mail));
}

}  // namespace utils::services::Impl
