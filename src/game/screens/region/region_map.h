#pragma once

#include "engine/ui/builder.h"
#include "game/shell/game_env.h"
#include "game/shell/main_object.h"
#include "rules/model/level_entry.h"

namespace vm::game {

class DifficultySelector;
class EnergyBlock;
class HudButtonsLeftPanel;
class HudButtonsRightPanel;
class RegionsDialog;

/// The region map: one region at a time, its levels along the road with their numbers, the map chests and the bonus
/// maps beside them, the difficulty switch and the energy at hand. The map scrolls by dragging; a tap on a level asks
/// the rules whether it is open, then offers the fight.
class RegionMap : public Component, public IGameSection, public IBackClickHandler {
public:
    ui::Element Build();
    /// The scripts' commands that play levels to a win off screen and set the player's progress.
    static void AddScriptCommands();
    GameSectionId GetSectionId() const override { return GameSectionId::Region; }
    Task<> ShowSection(int variance) override;
    void HideSection() override;
    void OnBackClick() override;

    /// The region shown, and the difficulty it is shown at.
    int RegionId() const { return _regionId; }
    CombatDifficulty Difficulty() const { return _difficulty; }

    void ShowRegionOf(int regionId, CombatDifficulty difficulty);
    /// To the region before or after this one.
    void ChangeRegion(int delta);
    void ChangeDifficulty(CombatDifficulty difficulty, int regionId, bool tryKeepScroll);
    DifficultySelector& Selector() { return *_selector; }
    void OnClickPoint(int mapId);
    void OnClickChest(int mapId);
    void OnClickBonusPoint(int mapId);
    void ShowRegionsDialog();

    /// Moves the map along its road, within its two walls.
    void Drag(float deltaZ);
    /// The map's place along the road; 0 with no map.
    float Scroll() const;
    void SetScroll(float value);
    /// The chests that stand on the map, the bonus points and the level points, by level.
    std::vector<int> ShownChests() const;
    std::vector<int> ShownBonusPoints() const;

    Ref<PushButton> SettingsButton;
    Ref<HudButtonsLeftPanel> LeftPanel;
    Ref<HudButtonsRightPanel> RightPanel;

protected:
    void OnCreated() override;
    void OnDestroyed() override;
    void OnLateUpdate() override;

private:
    struct PointView {
        int mapId = 0;
        NodeRef anchor;
        Ref<Node> label;
    };
    struct PlacedView {
        int mapId = 0;
        NodeRef node;
    };

    void BuildWorld();
    void AssignPoint(Node& point, int mapId, int current, int last);
    void PlaceChest(Node& anchor, const RegionChestData& chest);
    void PlaceBonusPoint(Node& anchor, int mapId);
    void RemoveChest(int mapId);
    void ChangeBonusMap(int mapId, int chestIndex, bool hasBonusMap);
    void OnBonusMapUpdate();
    /// The tutorial's hand on the level or chest that its step is about.
    void TryShowTutorialUI();
    void OnChangeTutorial();
    void TakeChest(int mapId);
    void ClearWorld();
    void RefreshHeader();
    void OnDifficultyClicked(CombatDifficulty difficulty);
    /// To another difficulty from the open switch, which folds before it shows the new one.
    Task<> SwitchDifficulty(CombatDifficulty difficulty);
    void CloseSelector();
    void AssignDifficultySelector();
    void RefreshRegionsDialog();
    /// What a tap on a closed region says: that it is closed, and what opens it.
    static std::string ClosedRegionText(const RegionViewData& region);
    void SubscribeWhileShown();
    /// While a level's or the regions' dialog is open the bar hides its arrows and regions button.
    void SyncBackMode(bool wanted);
    Node* ChestAnchor(int index) const;
    std::vector<int> BonusPositions() const;

    NodeRef _world;
    NodeRef _map;
    Ref<Node> _labels;
    Ref<TextLabel> _title;
    Ref<TextLabel> _regionName;
    Ref<Node> _header;
    Ref<Node> _controls;
    Ref<EnergyBlock> _energy;
    Ref<DifficultySelector> _selector;
    Ref<PushButton> _closeSelector;
    std::vector<PointView> _points;
    std::vector<PlacedView> _chests;
    std::vector<PlacedView> _bonusPoints;
    std::vector<Connection> _whileShown;
    Ref<RegionsDialog> _regionsDialog;
    std::size_t _dialogsOpen = 0;
    bool _backMode = false;
    /// The bar's arrows going away; they come back only once they have gone.
    Task<> _backModeChange;
    float _minZ = 0;
    float _maxZ = 0;
    int _regionId = 1;
    CombatDifficulty _difficulty = CombatDifficulty::Normal;
};

} // namespace vm::game
