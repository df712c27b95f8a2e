#pragma once

#include "game/screens/profile/hero_panels.h"

namespace vm::game {

/// The hero's six stats in the barracks, named two to a line. With an item chosen the lines drop their names and go
/// three to a line, keeping icon, value and change, so that they fit under the hero beside the open storage.
class BarracksHeroStats : public HeroStats {
public:
    static constexpr float Width = 996;
    /// The lines' icons stand a little over their height, into the gap between them.
    static constexpr float LineHeight = 40;
    static float LineWidth(int columns);

    ui::Element Build();
    void SetMinimize(bool minimize);
    bool IsMinimized() const { return _minimized; }

protected:
    void OnCreated() override;

private:
    bool _minimized = false;
};

} // namespace vm::game
