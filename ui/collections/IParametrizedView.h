#pragma once
// Item views that take their creation parameters from the collection that makes them.
//
// IParametrizedView<> is the common base of every arity; IParametrizedView<P1, ..., Pn>
// (1 to 7 parameters) receives them once, right after the view is made and before it is
// shown. IUniqueView<TKey> gives a view's key in keyed collections.
namespace ui::collections {

template <class... TParams>
class IParametrizedView;

template <>
class IParametrizedView<> {
public:
    virtual ~IParametrizedView() = default;
};

template <class TParam1, class... TParams>
class IParametrizedView<TParam1, TParams...> : public virtual IParametrizedView<> {
public:
    static_assert(sizeof...(TParams) < 7, "at most seven creation parameters");
    virtual void Parametrize(TParam1 param1, TParams... params) = 0;
};

template <class TKey>
class IUniqueView {
public:
    virtual ~IUniqueView() = default;
    /// The view's key; fixed once the view is parametrized.
    virtual TKey Key() const = 0;
};

}  // namespace ui::collections
