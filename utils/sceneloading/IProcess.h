#pragma once
// The contracts of a loading step and of the runner that plays steps one after another.
//
// A step is started once with Do(onComplete) and reports back exactly once through the
// ProcessCompletion it was given: onComplete() when it finished, onComplete.Fail(error) when
// it cannot finish. A step may report inside Do or in a later frame. A runner stops at the
// first failure: the steps after it never start.
//
// Steps are shared objects (std::make_shared): a step that waits for the engine keeps only
// a weak reference to itself in the engine's callbacks, so a step dropped before it finished
// (its runner was destroyed) is never called back. Main-thread only.
#include <functional>
#include <memory>
#include <string>

namespace utils::sceneloading {

/// How a step reports the end of its work. Empty completions do nothing.
class ProcessCompletion {
public:
    using Done = std::function<void()>;
    using Failed = std::function<void(const std::string&)>;

    ProcessCompletion() = default;
    ProcessCompletion(Done done, Failed failed)
        : _done(std::move(done)), _failed(std::move(failed)) {}

    /// The step has finished.
    void operator()() const {
        if (_done)
            _done();
    }
    /// The step cannot finish; `error` says why (it starts with the step's class in brackets).
    void Fail(const std::string& error) const {
        if (_failed)
            _failed(error);
    }
    explicit operator bool() const { return static_cast<bool>(_done); }

private:
    Done _done;
    Failed _failed;
};

class IProcess {
public:
    virtual ~IProcess() = default;
    /// Starts the step; it reports once through `onComplete`.
    virtual void Do(ProcessCompletion onComplete) = 0;
};

/// A step whose advance can be read while it runs.
class IProgressable {
public:
    virtual ~IProgressable() = default;
    /// 0 (not started) to 1 (done).
    virtual float Progress() const = 0;
};

class IProcessor {
public:
    virtual ~IProcessor() = default;
    /// Appends a step (not null); returns the processor so calls chain.
    virtual IProcessor& AddProcess(std::shared_ptr<IProcess> process) = 0;
    /// Starts the first step.
    virtual void DoProcess() = 0;
};

class ILoadingProcessor : public IProcessor {
public:
    /// Mean progress of the progressable steps added, 0 when there is none.
    virtual float Progress() const = 0;
};

/// The base of every step: lets a step hand weak references to itself to the engine.
class Process : public IProcess, public std::enable_shared_from_this<Process> {
protected:
    template <class Self>
    std::weak_ptr<Self> WeakSelf(Self*) {
        return std::static_pointer_cast<Self>(shared_from_this());
    }
};

}  // namespace utils::sceneloading
