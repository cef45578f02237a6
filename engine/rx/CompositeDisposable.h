#pragma once
// CompositeDisposable: a bag of disposables ended together (an owner's subscriptions).
//
// Dispose() disposes every member in the order added and makes the bag disposed: anything
// added afterwards is disposed at once. Clear() disposes the members but keeps the bag usable.
// The destructor disposes what is still held. Main-thread only; members may be added or the
// bag disposed from inside a member's dispose action.
#include <cstddef>
#include <vector>

#include "engine/rx/Disposable.h"

namespace engine::rx {

class CompositeDisposable {
public:
    CompositeDisposable() = default;
    ~CompositeDisposable();
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;

    void Add(Disposable disposable);
    void Dispose();
    void Clear();
    bool IsDisposed() const { return _disposed; }
    /// Members not yet disposed.
    std::size_t Count() const;

private:
    void DisposeMembers();
    std::vector<Disposable> _items;
    bool _disposed = false;
};

}  // namespace engine::rx
