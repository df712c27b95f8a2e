#pragma once

#include "engine/scene/node.h"

namespace vm {

/// A template: a function that fills in a new node. No hook but OnAttached runs until it has returned.
class Prefab {
public:
    using Builder = std::function<void(Node&)>;

    Prefab() = default;
    Prefab(std::string name, Builder builder) : _name(std::move(name)), _builder(std::move(builder)) {}

    explicit operator bool() const { return _builder != nullptr; }
    const std::string& Name() const { return _name; }

    /// Builds it as the parent's last child, lays it out, then runs OnCreated and OnEnabled.
    Node& Instantiate(const NodeRef& parent = {}) const;
    /// The same, returning the first component of that class; throws if it has none.
    template <class T>
    T& Instantiate(const NodeRef& parent = {}) const {
        T* component = Instantiate(parent).template GetInChildren<T>();
        if (!component)
            Fail("The template \"{}\" lacks the component that was asked for", _name);
        return *component;
    }
    /// Runs the builder on a node of a larger template.
    void BuildInto(Node& node) const;

private:
    std::string _name;
    Builder _builder;
};

/// A template that is known to make a T.
template <class T>
class PrefabOf : public Prefab {
public:
    PrefabOf() = default;
    explicit PrefabOf(Prefab prefab) : Prefab(std::move(prefab)) {}
    template <class U>
        requires(!std::same_as<U, T>) && std::convertible_to<U*, T*>
    PrefabOf(PrefabOf<U> derived) : Prefab(std::move(derived)) {}

    T& Instantiate(const NodeRef& parent = {}) const { return Prefab::Instantiate<T>(parent); }
};

} // namespace vm
