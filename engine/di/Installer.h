#pragma once
// Installer: one unit of bindings. A context runs its installers' InstallBindings in the order
// they were added, then starts its services.
namespace engine::di {

class Container;

class Installer {
public:
    virtual ~Installer() = default;
    virtual void InstallBindings(Container& container) = 0;
};

}  // namespace engine::di
