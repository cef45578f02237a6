#include "app/FrameLoop.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"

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
    auto at = std::upper_bound(_passes.begin(), _passes.end(), stage,
                               [](FrameStage s, const Entry& e) { return s < e.Stage; });
    _passes.insert(at, Entry{stage, std::move(name), std::move(pass)});
}

int FrameLoop::RunFrame(const engine::time::FrameTime& time) {
    int failed = 0;
    for (const Entry& e : _passes) {
        try {
            e.Run(time);
        } catch (const std::exception& ex) {
            ++failed;
            engine::core::Log::Error("[FrameLoop] pass '" + e.Name + "' failed: " + ex.what());
        } catch (...) {
            ++failed;
            engine::core::Log::Error("[FrameLoop] pass '" + e.Name + "' failed: unknown exception");
        }
    }
    return failed;
}

std::vector<std::string> FrameLoop::PassNames() const {
    std::vector<std::string> names;
    for (const Entry& e : _passes)
        names.push_back(std::string(ToString(e.Stage)) + "/" + e.Name);
    return names;
}

}  // namespace app
