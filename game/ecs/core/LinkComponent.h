#pragma once
// The entity's view, held weakly: it reads empty once the view's scene object is gone.
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/ErrorText.h"
#include "engine/core/Ref.h"
#include "engine/ecs/TypeId.h"
#include "game/ecs/core/ILinkable.h"

namespace game::ecs::core {

struct LinkComponent {
    engine::core::Ref<ILinkable> View;

    /// The view as T; nullptr when there is no view or it has been destroyed. Throws
    /// std::logic_error when the view is of another type.
    template <class T>
    T* Get() const {
        ILinkable* view = View.Get();
        if (!view)
            return nullptr;
        // Systems ask for the view's own type every frame: a view of exactly that type is
        // told by its type_info, without the search of its bases a cast makes.
        if constexpr (std::is_base_of_v<ILinkable, T> && !std::is_abstract_v<T>)
            if (typeid(*view) == typeid(T))
                return static_cast<T*>(view);
        if (T* typed = dynamic_cast<T*>(view))
            return typed;
        throw std::logic_error(engine::core::ErrorPrefix<LinkComponent>() + "The view is not a " +
                               std::string(engine::ecs::TypeName<T>()));
    }
};

}  // namespace game::ecs::core
