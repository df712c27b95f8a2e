#pragma once

#include "base/math.h"
#include "engine/scene/component.h"

#include <map>
#include <string>

namespace vm {

/// What a model's recipe tells the game about a node with `set name=value`: sounds, timings, kinds.
class ModelProperties : public Component {
public:
    using Values = std::map<std::string, std::string, std::less<>>;

    explicit ModelProperties(Values values) : _values(std::move(values)) {}

    /// The node's properties, which are empty if it has none.
    static const ModelProperties& Of(const Node& node);

    bool Has(std::string_view name) const { return _values.contains(name); }
    std::string Text(std::string_view name, std::string_view fallback = "") const;
    float Number(std::string_view name, float fallback = 0) const;
    bool Flag(std::string_view name, bool fallback = false) const { return Number(name, fallback ? 1 : 0) != 0; }

private:
    Values _values;
};

} // namespace vm
