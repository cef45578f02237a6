#include "utils/sceneloading/LoadingProcessor.h"

#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"

using engine::core::ErrorPrefix;

namespace utils::sceneloading {

struct LoadingProcessor::State {
    std::deque<std::shared_ptr<IProcess>> Processes;
    std::vector<std::shared_ptr<IProgressable>> Progressables;
    /// The step running now (kept alive until it reports).
    std::shared_ptr<IProcess> Current;
    /// Number of the running step (1 for the first); a completion carries the number of the
    /// step it was made for, so late or repeated reports are recognised.
    long StepNumber = 0;
    bool Started = false;
    bool Done = false;
    bool Failed = false;
    std::string Error;
    /// The current step reported while its Do was still on the stack.
    bool CompletedInsideDo = false;
    bool InsideDo = false;
    FailureHandler OnFailed;
};

LoadingProcessor::LoadingProcessor() : _state(std::make_shared<State>()) {}

LoadingProcessor::~LoadingProcessor() = default;

LoadingProcessor& LoadingProcessor::AddProcess(std::shared_ptr<IProcess> process) {
    if (!process)
        throw std::invalid_argument(ErrorPrefix<LoadingProcessor>() + "A step to add is null");
    if (auto progressable = std::dynamic_pointer_cast<IProgressable>(process))
        _state->Progressables.push_back(std::move(progressable));
    _state->Processes.push_back(std::move(process));
    return *this;
}

void LoadingProcessor::DoProcess() {
    if (_state->Started)
        throw std::logic_error(ErrorPrefix<LoadingProcessor>() +
                               "The steps are already running or have run");
    _state->Started = true;
    Advance(_state);
}

float LoadingProcessor::Progress() const {
    if (_state->Progressables.empty())
        return 0.0f;
    float sum = 0.0f;
    for (const auto& p : _state->Progressables)
        sum += p->Progress();
    return sum / static_cast<float>(_state->Progressables.size());
}

void LoadingProcessor::SetFailureHandler(FailureHandler handler) {
    _state->OnFailed = std::move(handler);
}

bool LoadingProcessor::IsStarted() const {
    return _state->Started;
}
bool LoadingProcessor::IsDone() const {
    return _state->Done;
}
bool LoadingProcessor::Failed() const {
    return _state->Failed;
}
const std::string& LoadingProcessor::Error() const {
    return _state->Error;
}
std::size_t LoadingProcessor::Pending() const {
    return _state->Processes.size();
}

ProcessCompletion LoadingProcessor::MakeCompletion(const std::shared_ptr<State>& state, long step) {
    std::weak_ptr<State> weak = state;
    return ProcessCompletion(
        [weak, step] {
            auto s = weak.lock();
            if (!s || s->Done || s->StepNumber != step)
                return;
            if (s->InsideDo) {
                // Started from Advance's loop: let it move on once Do returns.
                s->CompletedInsideDo = true;
                return;
            }
            Advance(s);
        },
        [weak, step](const std::string& error) {
            auto s = weak.lock();
            if (!s || s->Done || s->StepNumber != step)
                return;
            FailRun(s, error);
        });
}

void LoadingProcessor::Advance(const std::shared_ptr<State>& state) {
    // A loop instead of recursion: steps that finish inside Do start the next one here.
    for (;;) {
        if (state->Done)
            return;
        if (state->Processes.empty()) {
            state->Current.reset();
            state->Done = true;
            return;
        }
        state->Current = std::move(state->Processes.front());
        state->Processes.pop_front();
        const long step = ++state->StepNumber;
        state->CompletedInsideDo = false;
        state->InsideDo = true;
        // Held here too: the step may drop the runner's last reference to itself.
        std::shared_ptr<IProcess> running = state->Current;
        try {
            running->Do(MakeCompletion(state, step));
        } catch (const std::exception& e) {
            state->InsideDo = false;
            if (!state->Done && state->StepNumber == step)
                FailRun(state, e.what());
            return;
        }
        state->InsideDo = false;
        if (!state->CompletedInsideDo || state->StepNumber != step)
            return;
    }
}

void LoadingProcessor::FailRun(const std::shared_ptr<State>& state, const std::string& error) {
    state->Done = true;
    state->Failed = true;
    state->Error = error;
    state->InsideDo = false;
    state->Processes.clear();
    state->Current.reset();
    engine::core::Log::Error(error);
    if (state->OnFailed) {
        // The handler may drop the processor; keep the state until it returns.
        auto keep = state;
        FailureHandler handler = keep->OnFailed;
        handler(error);
    }
}

}  // namespace utils::sceneloading
