/*
 * Runs the registered passes in stage order and turns their exceptions into log lines. AddPass
 * keeps the list sorted, so RunFrame just walks it. Each entry remembers its last failure, so a
 * pass that breaks the same way frame after frame is logged once and then counted; the count is
 * told when the error changes, the pass recovers, or FlushRepeats runs.
 */
#include "app/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "app/FrameProfile.h"

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"

using engine::core::ErrorPrefix;

namespace app {

std::string_view ToString(FrameStage stage) {
    switch (stage) {
        case FrameStage::PlatformEvents:
            return "PlatformEvents";
        case FrameStage::FixedUpdate:
            return "FixedUpdate";
        case FrameStage::UiEvents:
            return "UiEvents";
        case FrameStage::Update:
            return "Update";
        case FrameStage::Animation:
            return "Animation";
        case FrameStage::Tweens:
            return "Tweens";
        case FrameStage::LateUpdate:
            return "LateUpdate";
        case FrameStage::EndOfFrame:
            return "EndOfFrame";
        case FrameStage::Render:
            return "Render";
    }
    return "?";
}

void FrameLoop::AddPass(FrameStage stage, std::string name, Pass pass) {
    // upper_bound finds the place after the last pass of an equal stage: an Update pass added to a
    // list of Update, Render lands between them. Add passes outside RunFrame, since inserting can
    // move the entries it is walking.
    auto at = std::upper_bound(_passes.begin(), _passes.end(), stage,
                               [](FrameStage s, const Entry& e) { return s < e.Stage; });
    _passes.insert(at, Entry{stage, std::move(name), std::move(pass), {}, 0});
}

int FrameLoop::RunFrame(const engine::time::FrameTime& time) {
    int failed = 0;
    using Clock = std::chrono::steady_clock;
    for (Entry& e : _passes) {
        std::string error;
        const Clock::time_point started = _profile ? Clock::now() : Clock::time_point{};
        try {
            e.Run(time);
        } catch (const std::exception& ex) {
            error = ex.what();
        } catch (...) {
            error = "unknown exception";
        }
        // Measured after the catch blocks, so a pass that threw is timed too.
        if (_profile)
            _profile->Add(
                e.Stage, e.Name,
                std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        if (error.empty()) {
            // Told before LastError is cleared, because the message quotes it. A pass that fails
            // alike on five frames and then recovers logs the failure once, then "4 more times".
            ReportRepeats(e);
            e.LastError.clear();
            continue;
        }
        ++failed;
        if (error == e.LastError) {
            ++e.Repeats;  // said once already; the count is told when it changes or ends
            continue;
        }
        ReportRepeats(e);
        e.LastError = error;
        engine::core::Log::Error(ErrorPrefix<FrameLoop>() + "pass '" + e.Name +
                                 "' failed: " + error);
    }
    if (_profile)
        _profile->EndFrame();
    return failed;
}

void FrameLoop::ReportRepeats(Entry& e) {
    if (e.Repeats == 0)
        return;
    engine::core::Log::Error(ErrorPrefix<FrameLoop>() + "pass '" + e.Name + "' failed " +
                             std::to_string(e.Repeats) + " more time" +
                             (e.Repeats == 1 ? "" : "s") + " with: " + e.LastError);
    // Without the reset a second flush would tell the same count again.
    e.Repeats = 0;
}

void FrameLoop::FlushRepeats() {
    for (Entry& e : _passes)
        ReportRepeats(e);
}

FrameLoop::~FrameLoop() {
    FlushRepeats();
}

std::vector<std::string> FrameLoop::PassNames() const {
    std::vector<std::string> names;
    for (const Entry& e : _passes)
        names.push_back(std::string(ToString(e.Stage)) + "/" + e.Name);
    return names;
}

}  // namespace app
