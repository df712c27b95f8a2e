#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/config/cost.h"
#include "rules/config/enums.h"
#include "rules/model/level_entry.h"
#include "rules/model/map_progress.h"

#include <functional>
#include <optional>

namespace vm::game {

class DifficultySelector;
class HudBlessingButton;
class RewardPrefab;

/// The offer of one level: its number and region, the difficulty it is played at, what it pays and how much of that
/// is taken, its chest, and the energy price; the enter button pays and starts the fight. A won level of a replayable
/// region waits for midnight, which an advert cuts short.
class EnterLevelDialog : public BaseDialog {
public:
    ui::Element Build();
    int MapId() const { return _mapId; }
    CombatDifficulty Difficulty() const { return _difficulty; }
    bool ChestRewardsMode() const { return m_ChestRewardsMode; }
    /// Whether the wait for a replay is shown in place of the enter button.
    bool IsShowReplayElems() const;

    static EnterLevelDialog* Open(int mapId, CombatDifficulty difficulty);
    /// Shows another level, or the same at another difficulty, on this dialog.
    void Refresh(int mapId, CombatDifficulty difficulty);
    void ChangeChestLootVisible(bool value);
    /// The side button of blessings stands over this dialog while it is open, so that one may be taken first.
    void SetBlessingButton(Ref<HudBlessingButton> button);
    DifficultySelector& Selector() { return *m_DifficultySelector; }

    /// The map shows another difficulty; the dialog follows it.
    std::function<void(CombatDifficulty difficulty, int mapId)> OnDifficultyChange;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void AssignRewards(float progress);
    void AssignLevelRewards(const std::vector<VOCost>& rewards);
    void AssignDifficultyButtons();
    void RefreshEnterAndTimeoutElems();
    bool RefreshReplayTimerText(bool activate);
    void OnSecondPassed();
    void OnDifficultyClicked(CombatDifficulty difficulty);
    void OnChestClicked();
    void TakeChest();
    void ShowAds();
    void ClearCompletedLevel(const std::string& reason);
    void Step(int delta);
    void Enter();
    void CloseOrLeaveLoot();
    RewardPrefab& GetRewardPrefab(Node& row);
    void ClearPrefabs();
    void BlessingMoveToFront();
    void BlessingMoveToDefault();
    /// Keeps the frame off the blessing button lifted over it: narrower, with its ribbon, wherever the button stands
    /// within its width, at the one width for every level.
    void KeepClearOfBlessing();
    /// The title ribbon's full width.
    float _ribbonWidth = 0;

    Ref<TextLabel> m_TitleLb;
    Ref<TextLabel> m_NumberLb;
    Ref<TextLabel> m_DifficultyLb;
    Ref<TextLabel> m_EnergyCostLb;
    Ref<TextLabel> m_ProgressLabel;
    Ref<Image> m_ProgressBarFiller;
    Ref<TextLabel> m_ReplayTimerText;
    Ref<TextLabel> m_CellsRewardLabel;
    Ref<TextLabel> m_RewardsCaption;
    Ref<TextLabel> m_ChestState;
    Ref<Node> m_Rewards1;
    Ref<Node> m_Rewards2;
    Ref<Node> m_CellRewards;
    Ref<Node> m_GlowImagesContainer;
    Ref<Node> m_ChestTakenIcon;
    Ref<Node> m_ControlsContainer;
    Ref<Node> m_DifficultyRow;
    Ref<PushButton> m_ChestButton;
    Ref<PushButton> m_TakeChestButton;
    Ref<PushButton> m_EnterButton;
    Ref<PushButton> m_PrevButton;
    Ref<PushButton> m_NextButton;
    Ref<PushButton> m_AdvertisingButton;
    Ref<PushButton> m_HintButton;
    Ref<PushButton> m_CloseButton;
    Ref<DifficultySelector> m_DifficultySelector;
    Ref<Image> m_DifficultyForeground;
    Ref<TextLabel> m_DebugReplayTimerText;
    Ref<HudBlessingButton> _hudBlessingButton;
    std::vector<Ref<RewardPrefab>> activeRewards;
    std::vector<Ref<RewardPrefab>> cachedRewards;
    Connection _second;

    int _mapId = 1;
    CombatDifficulty _difficulty = CombatDifficulty::Normal;
    int _maxId = 1;
    LevelRewardData _rewardData;
    bool m_ChestRewardsMode = false;
    /// The fight is asked for: a second tap on the way out pays nothing.
    bool _entered = false;
};

} // namespace vm::game
