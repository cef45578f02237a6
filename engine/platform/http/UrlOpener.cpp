#include "engine/platform/http/UrlOpener.h"

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlLibrary.h"

using engine::core::ErrorPrefix;
using engine::platform::sdl::Sdl;

namespace engine::platform::http {

bool SdlUrlOpener::Open(const std::string& url) {
    if (!Sdl().Usable() || Sdl().OpenUrl(url.c_str()) != 0) {
        engine::core::Log::Error(ErrorPrefix<SdlUrlOpener>() +
                                 "Can't open address: " + Sdl().LastError());
        return false;
    }
    return true;
}

bool LoggingUrlOpener::Open(const std::string& url) {
    // The address is shown without its query: a mail body or a token may sit there.
    engine::core::Log::Info(ErrorPrefix<LoggingUrlOpener>() + "headless run, not opening " +
                            url.substr(0, url.find('?')));
    return true;
}

}  // namespace engine::platform::http
