/*
 * Keeps bindings from contract types to the objects that satisfy them, and creates those objects
 * on demand. A request walks from this container up through its parents, and the nearest one with
 * a match decides; Produce then reuses the stored instance or runs the factory, and a caster turns
 * the result into the contract asked for. A ResolveState travels through the nested calls to
 * record what is being built. _bindings owns the bindings, while _byContract only points at them,
 * so both must change together.
 */
#include "engine/di/Container.h"

#include <algorithm>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace engine::di {

using engine::signals::DemangledName;
using Impl::Binding;
using Impl::ErasedPtr;

namespace Impl {
void ThrowNotCreatable(const std::type_info& type) {
    throw ResolveError(ErrorPrefix<Container>() + "'" + DemangledName(type) +
                       "' cannot be created: it is abstract or has no constructor the container "
                       "can call; bind it To<> a class, FromInstance or FromMethod");
}
}  // namespace Impl

BindingHandle& BindingHandle::AsTransient() {
    // An existing instance has no factory run to repeat, so it cannot give a new object per
    // request.
    if (_binding->Instance)
        throw ResolveError(ErrorPrefix<Container>() + "A binding made FromInstance of '" +
                           DemangledName(*_binding->ConcreteInfo) + "' cannot be transient");
    _binding->Lifetime = Scope::Transient;
    return *this;
}

Container::Container(Container* parent, std::string name)
    : _parent(parent), _name(std::move(name)) {}

Container::~Container() {
    Clear();
}

Binding& Container::AddBinding(const std::type_info& concrete) {
    auto b = std::make_unique<Binding>();
    b->Concrete = std::type_index(concrete);
    b->ConcreteInfo = &concrete;
    b->Order = _bindings.size();
    // Each binding has its own allocation, so the pointers in _byContract and the returned
    // reference stay valid while the vector grows.
    _bindings.push_back(std::move(b));
    return *_bindings.back();
}

void Container::AddContract(Binding& binding, std::type_index contract, Impl::Caster caster) {
    // A second entry for the same contract would list the binding twice and make a single resolve
    // look ambiguous.
    for (auto& entry : binding.Contracts)
        if (entry.first == contract)
            return;
    binding.Contracts.emplace_back(contract, caster);
    _byContract[contract].push_back(&binding);
}

bool Container::UnbindContract(std::type_index contract) {
    auto it = _byContract.find(contract);
    if (it == _byContract.end())
        return false;
    // The bindings themselves stay and still answer for their other contracts. Parents are not
    // touched.
    for (Binding* b : it->second)
        std::erase_if(b->Contracts, [&](const auto& e) { return e.first == contract; });
    _byContract.erase(it);
    return true;
}

// Looks at neither identifiers nor injection conditions, so true does not promise that a given
// request will resolve.
bool Container::HasContract(std::type_index contract) const {
    for (const Container* c = this; c; c = c->_parent)
        if (auto it = c->_byContract.find(contract);
            it != c->_byContract.end() && !it->second.empty())
            return true;
    return false;
}

// The nearest container with an entry wins. Within one container the concrete type is tried before
// the contracts, and those in the order they were added; with no entry at all the order is 0.
int Container::ExecutionOrderOf(const Binding& binding) const {
    for (const Container* c = this; c; c = c->_parent) {
        if (auto it = c->_executionOrder.find(binding.Concrete); it != c->_executionOrder.end())
            return it->second;
        for (const auto& [contract, cast] : binding.Contracts)
            if (auto it = c->_executionOrder.find(contract); it != c->_executionOrder.end())
                return it->second;
    }
    return 0;
}

std::string Container::Where(const std::type_info* requester) const {
    std::string text =
        requester ? " while building '" + DemangledName(*requester) + "'" : " (requested directly)";
    if (!_name.empty())
        text += " in " + _name;
    return text;
}

std::vector<Binding*> Container::Matches(const Impl::Request& request) const {
    std::vector<Binding*> out;
    auto it = _byContract.find(request.Contract);
    if (it == _byContract.end())
        return out;
    for (Binding* b : it->second) {
        // Identifiers must agree both ways: a request without one skips bindings that have one,
        // and the reverse.
        if (b->HasId != request.HasId || (b->HasId && b->IdValue != request.IdValue))
            continue;
        // A conditional binding needs a known requester, so direct requests pass over it. It does
        // not displace an unconditional binding: when both fit, both are returned.
        if (!b->WhenInjectedInto.empty()) {
            if (!request.Requester)
                continue;
            std::type_index requester(*request.Requester);
            if (std::find(b->WhenInjectedInto.begin(), b->WhenInjectedInto.end(), requester) ==
                b->WhenInjectedInto.end())
                continue;
        }
        out.push_back(b);
    }
    return out;
}

ErasedPtr Container::Produce(Binding& binding, Impl::ResolveState& state) {
    if (binding.Instance)
        return binding.Instance;
    // Still being created means its factory is running further up the call stack. If X needs Y and
    // Y needs X, the message reads X -> Y -> X.
    if (binding.Creating) {
        std::string chain;
        auto first = std::find(state.Building.begin(), state.Building.end(), &binding);
        for (auto it = first; it != state.Building.end(); ++it)
            chain += DemangledName(*(*it)->ConcreteInfo) + " -> ";
        chain += DemangledName(*binding.ConcreteInfo);
        throw ResolveError(ErrorPrefix<Container>() + "Circular dependency: " + chain);
    }
    if (!binding.Factory)
        Impl::ThrowNotCreatable(*binding.ConcreteInfo);

    // Undoes the marks on an exception too, so a failed creation is not mistaken for a cycle on
    // the next attempt.
    struct Guard {
        Binding& B;
        Impl::ResolveState& S;
        Guard(Binding& b, Impl::ResolveState& s) : B(b), S(s) {
            B.Creating = true;
            S.Building.push_back(&B);
        }
        ~Guard() {
            B.Creating = false;
            S.Building.pop_back();
        }
    } guard(binding, state);

    Impl::InjectContext ctx{*this, &binding.Args, binding.ConcreteInfo, state};
    ErasedPtr made = binding.Factory(ctx);
    // Stored before the callbacks run: one that resolves this binding again gets the instance,
    // because Produce checks for it before the Creating mark. A transient binding stores nothing
    // and runs its factory on each request.
    if (binding.Lifetime == Scope::Single)
        binding.Instance = made;
    for (auto& cb : binding.OnCreated)
        cb(made);
    return made;
}

ErasedPtr Container::ResolveErased(const Impl::Request& request, Impl::ResolveState& state,
                                   bool optional) {
    // A match here hides those of the parents. The object is produced by the container that holds
    // the binding, not by the one that was asked, and that container goes into the factory's
    // context.
    for (Container* c = this; c; c = c->_parent) {
        auto matches = c->Matches(request);
        if (matches.empty())
            continue;
        if (matches.size() > 1)
            throw ResolveError(
                ErrorPrefix<Container>() + "Found " + std::to_string(matches.size()) +
                " bindings of '" + DemangledName(*request.ContractInfo) + "'" +
                Where(request.Requester) + "; resolve them as a list or give them identifiers");
        Binding& b = *matches.front();
        return b.CasterFor(request.Contract)(c->Produce(b, state));
    }
    // Optional covers only the absence of a match; ambiguity and failures during creation still
    // throw.
    if (optional)
        return nullptr;
    std::string id = request.HasId ? " with id " + std::to_string(request.IdValue) : "";
    throw ResolveError(ErrorPrefix<Container>() + "Unable to resolve '" +
                       DemangledName(*request.ContractInfo) + "'" + id + Where(request.Requester));
}

// Uses the same nearest-container rule as a single resolve: lists from child and parent are not
// merged. No match gives an empty list, not an error.
std::vector<ErasedPtr> Container::ResolveAllErased(const Impl::Request& request,
                                                   Impl::ResolveState& state) {
    std::vector<ErasedPtr> out;
    for (Container* c = this; c; c = c->_parent) {
        auto matches = c->Matches(request);
        if (matches.empty())
            continue;
        for (Binding* b : matches)
            out.push_back(b->CasterFor(request.Contract)(c->Produce(*b, state)));
        break;
    }
    return out;
}

// Finds a binding by one contract but returns it cast to another that it must also carry. The cast
// is checked before Produce, so a wrong type creates nothing.
ErasedPtr Container::ResolveAsErased(std::type_index contract, std::type_index as,
                                     const std::type_info* asInfo, Impl::ResolveState& state) {
    for (Container* c = this; c; c = c->_parent) {
        auto it = c->_byContract.find(contract);
        if (it == c->_byContract.end() || it->second.empty())
            continue;
        std::vector<Binding*> plain;
        for (Binding* b : it->second)
            if (!b->HasId && b->WhenInjectedInto.empty())
                plain.push_back(b);
        // None or several unconditional bindings end the search here, without asking the parents,
        // and lead to the error below.
        if (plain.size() != 1)
            break;
        Binding& b = *plain.front();
        Impl::Caster cast = b.CasterFor(as);
        if (!cast)
            throw ResolveError(ErrorPrefix<Container>() + "'" + DemangledName(contract) +
                               "' is bound, but not as '" + DemangledName(*asInfo) + "'");
        return cast(c->Produce(b, state));
    }
    throw ResolveError(ErrorPrefix<Container>() + "Unable to resolve '" + DemangledName(contract) +
                       "'" + Where(nullptr));
}

void Container::ThrowMissingArgument(const std::type_info& argument,
                                     const std::type_info* requester) const {
    // The requester may be null, in which case the text shows a question mark.
    throw ResolveError(ErrorPrefix<Container>() + "'" +
                       (requester ? DemangledName(*requester) : std::string("?")) +
                       "' needs an argument of type '" + DemangledName(argument) +
                       "' that its binding does not supply");
}

void Container::Clear() {
    // Taken out first, so a Dispose that reaches back into the container cannot disturb this loop.
    // Disposal also runs newest first, and while the bindings still exist.
    auto owned = std::move(_owned);
    _owned.clear();
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        it->Dispose();
    // Release newest first, so later objects that hold earlier ones go before them.
    for (auto it = _bindings.rbegin(); it != _bindings.rend(); ++it)
        (*it)->Instance.reset();
    // The index goes before the bindings it points at. Both end up empty, so the destructor can
    // call Clear again after an explicit call.
    _byContract.clear();
    _bindings.clear();
}

}  // namespace engine::di
