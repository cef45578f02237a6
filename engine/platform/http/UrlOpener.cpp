#include "engine/platform/http/UrlOpener.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine::platform::http {

bool SdlUrlOpener::Open(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::core::Log::Error(std::string("[SdlUrlOpener] Can't open address: ") +
                                 SDL_GetError());
        return false;
    }
    return true;
}

bool LoggingUrlOpener::Open(const std::string& url) {
    // The address is shown without its query: a mail body or a token may sit there.
    engine::core::Log::Info("[LoggingUrlOpener] headless run, not opening " +
                            url.substr(0, url.find('?')));
    return true;
}

}  // namespace engine::platform::http
