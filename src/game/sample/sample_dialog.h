#pragma once

#include "engine/ui/builder.h"
#include "game/sample/sample_world.h"

namespace vm::game {

/// The themed dialog over the sample scene: a parchment note with inline icons, a satchel of items that scrolls, a
/// field for the wayfarer's name and a button that makes them cheer.
class SampleDialog : public Component {
public:
    explicit SampleDialog(Ref<SampleWorld> world) : _world(std::move(world)) {}

    ui::Element Build();

protected:
    void OnCreated() override;

private:
    ui::Element Slot(int index);
    void Choose(int index);
    void Greet(const std::string& name);
    /// The map of the satchel opens in a pop-up of its own.
    void UnfoldMap();
    static constexpr std::string_view MapName = "Map of Vell";

    Ref<SampleWorld> _world;
    Ref<PushButton> _cheer;
    Ref<TextField> _name;
    Ref<TextLabel> _chosen;
    Ref<TextLabel> _greeting;
    Ref<TextLabel> _cheers;
    Ref<TextLabel> _cheerBadge;
    Ref<Node> _map;
};

} // namespace vm::game
