#pragma once
// Delivering HttpClient completions from the frame loop: one Poll() per frame during the
// update pass, through the main-thread scheduler.
#include "engine/platform/http/HttpClient.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/MainThreadScheduler.h"

namespace engine::platform::http {

/// Calls client.Poll() on every scheduler Tick until the returned handle is disposed. Both
/// must outlive the subscription.
inline engine::rx::Disposable PollEveryFrame(HttpClient& client,
                                             engine::rx::MainThreadScheduler& scheduler) {
    return scheduler.EveryUpdate().Subscribe([&client] { client.Poll(); });
}

}  // namespace engine::platform::http
