#pragma once
// Runs one task on a background thread of its own and hands its outcome back on the main
// thread.
//
// ISeparateThreadExecutor<T>::Execute(func, mainThreadAction, onFailure): func runs on a new
// thread; mainThreadAction receives its result on the main thread. ISeparateThreadExecutor<>
// (T = void) does the same for an action without result. If the task throws, the error is
// logged at error level and onFailure (when given) runs on the main thread instead, so a
// caller that waits for a completion always gets one.
#include <functional>

namespace storage {

template <class T = void>
class ISeparateThreadExecutor {
public:
    virtual ~ISeparateThreadExecutor() = default;
    virtual void Execute(std::function<T()> func, std::function<void(T)> mainThreadAction,
                         std::function<void()> onFailure = {}) = 0;
};

template <>
class ISeparateThreadExecutor<void> {
public:
    virtual ~ISeparateThreadExecutor() = default;
    virtual void Execute(std::function<void()> action, std::function<void()> mainThreadAction,
                         std::function<void()> onFailure = {}) = 0;
};

}  // namespace storage
