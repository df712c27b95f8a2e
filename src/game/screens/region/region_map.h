#pragma once

#include "engine/ui/builder.h"
#include "game/shell/game_env.h"
#include "game/shell/main_object.h"

namespace vm::game {

class HudButtonsLeftPanel;
class HudButtonsRightPanel;

/// The region map: one region at a time, its levels along the road, the difficulty switch and the energy at hand. A
/// tap on a level asks the rules whether it is open, then offers the fight.
class RegionMap : public Component, public IGameSection, public IBackClickHandler {
public:
    ui::Element Build();
    GameSectionId GetSectionId() const override { return GameSectionId::Region; }
    Task<> ShowSection(int variance) override;
    void HideSection() override;
    void OnBackClick() override;

    /// The region shown, and the difficulty it is shown at.
    int RegionId() const { return _regionId; }
    CombatDifficulty Difficulty() const { return _difficulty; }

    void ShowRegionOf(int regionId, CombatDifficulty difficulty);
    void OnClickPoint(int mapId);

    Ref<PushButton> SettingsButton;
    Ref<HudButtonsLeftPanel> LeftPanel;
    Ref<HudButtonsRightPanel> RightPanel;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void BuildWorld();
    void AssignPoint(Node& point, int mapId, int current, int last);
    void ClearWorld();
    void RefreshHeader();

    NodeRef _world;
    NodeRef _map;
    Ref<TextLabel> _title;
    Ref<TextLabel> _regionName;
    Ref<PushButton> _prevRegion;
    Ref<PushButton> _nextRegion;
    std::vector<Ref<PushButton>> _difficultyButtons;
    int _regionId = 1;
    CombatDifficulty _difficulty = CombatDifficulty::Normal;
};

} // namespace vm::game
