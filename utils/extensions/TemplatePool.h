#pragma once
// TemplatePool<H>: reuses copies of one scene template instead of creating and destroying
// them (list items, markers, floating texts).
//
// The pool is written over a small set of operations so that it does not depend on how a
// scene makes copies: `H` is the handle of one copy (a pointer, a Ref<T>, an id), and
// TemplatePoolOps says how to make a copy under the pool's parent, how to read and set a
// copy's activity and how to set its local scale. The pool owns no copies: they belong to
// the scene under the parent, and the pool only remembers their handles in creation order.
#include <functional>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "engine/core/ErrorText.h"
#include "engine/core/Vector3.h"

namespace utils::extensions {

template <class H>
struct TemplatePoolOps {
    /// Makes one copy of the template under the parent and returns its handle.
    std::function<H()> Instantiate;
    std::function<bool(const H&)> IsActive;
    std::function<void(const H&, bool)> SetActive;
    std::function<void(const H&, engine::core::Vector3)> SetLocalScale;
    /// Optional: false once a copy no longer exists (destroyed by someone else). Such copies
    /// are dropped from the pool before every operation.
    std::function<bool(const H&)> IsAlive;
};

template <class H>
class TemplatePool {
public:
    /// Deactivates `templateHandle` and makes `capacity` inactive copies. Every operation in
    /// `ops` must be set (std::invalid_argument otherwise).
    TemplatePool(H templateHandle, TemplatePoolOps<H> ops, int capacity)
        : _template(std::move(templateHandle)), _ops(std::move(ops)) {
        if (!_ops.Instantiate || !_ops.IsActive || !_ops.SetActive || !_ops.SetLocalScale)
            throw std::invalid_argument(engine::core::ErrorPrefix<TemplatePool>() +
                                        "every pool operation must be given");
        _ops.SetActive(_template, false);
        for (int i = 0; i < capacity; ++i) {
            H copy = _ops.Instantiate();
            _ops.SetActive(copy, false);
            _instantiatedTemplates.push_back(std::move(copy));
        }
    }

    /// The first inactive copy in creation order, returned still inactive (the caller
    /// activates it). When every copy is active a new one is made, activated and returned.
    H GetFirstAvailable() {
        Prune();
        for (const H& copy : _instantiatedTemplates)
            if (!_ops.IsActive(copy))
                return copy;
        H copy = _ops.Instantiate();
        _ops.SetActive(copy, true);
        _instantiatedTemplates.push_back(copy);
        return copy;
    }

    /// Deactivates `copy` if it belongs to the pool; anything else is left alone.
    void Release(const H& copy) {
        Prune();
        for (const H& own : _instantiatedTemplates)
            if (own == copy) {
                _ops.SetActive(own, false);
                return;
            }
    }

    void ReleaseAll() {
        Prune();
        for (const H& copy : _instantiatedTemplates)
            _ops.SetActive(copy, false);
    }

    void SetAllToScaleOne() {
        Prune();
        for (const H& copy : _instantiatedTemplates)
            _ops.SetLocalScale(copy, engine::core::Vector3::One());
    }

    /// A view of the active copies in creation order. It is lazy: each copy's activity is
    /// read when the walk reaches it, so copies released during the walk are skipped.
    class ActiveView {
    public:
        class iterator {
        public:
            using value_type = H;
            using difference_type = std::ptrdiff_t;
            iterator() = default;
            const H& operator*() const { return _pool->_instantiatedTemplates[_index]; }
            iterator& operator++() {
                ++_index;
                Skip();
                return *this;
            }
            iterator operator++(int) {
                iterator old = *this;
                ++*this;
                return old;
            }
            bool operator==(const iterator& o) const { return _index == o._index; }

        private:
            friend class ActiveView;
            iterator(const TemplatePool* pool, std::size_t index) : _pool(pool), _index(index) {
                Skip();
            }
            void Skip() {
                while (_index < _pool->_instantiatedTemplates.size() &&
                       !_pool->Usable(_pool->_instantiatedTemplates[_index]))
                    ++_index;
            }
            const TemplatePool* _pool = nullptr;
            std::size_t _index = 0;
        };
        iterator begin() const { return iterator(_pool, 0); }
        iterator end() const { return iterator(_pool, _pool->_instantiatedTemplates.size()); }

    private:
        friend class TemplatePool;
        explicit ActiveView(const TemplatePool* pool) : _pool(pool) {}
        const TemplatePool* _pool;
    };

    ActiveView GetActiveTemplates() const { return ActiveView(this); }

    /// Every copy in creation order (copies destroyed elsewhere stay listed until the next
    /// operation drops them).
    const std::vector<H>& InstantiatedTemplates() const { return _instantiatedTemplates; }

private:
    void Prune() {
        if (_ops.IsAlive)
            std::erase_if(_instantiatedTemplates, [&](const H& h) { return !_ops.IsAlive(h); });
    }
    bool Usable(const H& h) const { return (!_ops.IsAlive || _ops.IsAlive(h)) && _ops.IsActive(h); }

    H _template;
    TemplatePoolOps<H> _ops;
    std::vector<H> _instantiatedTemplates;
};

}  // namespace utils::extensions
