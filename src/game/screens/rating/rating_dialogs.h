#pragma once

#include "base/event.h"
#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/model/rating/rating_competition_env.h"

namespace vm {
class TextLabel;
class Image;
class ScrollView;
class TextField;
} // namespace vm

namespace vm::game {

class UserRow;
class CardPresetsPanel;
class HintComponent;

/// What the competition dialog and the room's table share: the room fetched when it opens, the season's countdown,
/// the attempt check, and a fresh fetch whenever the season starts, finishes or is replaced.
class BaseRatingDialog : public BaseDialog {
public:
    /// Fetches the room and shows it; a second call drops the wait of the first.
    Task<> Assign(bool showBackButton);

    Ref<Node> m_DialogBlocker;
    Ref<PushButton> m_BackButton, m_CloseButton;
    Ref<TextLabel> m_TimerText;
    /// Developer parts, shown in developer mode only; this build gives them nothing to do.
    Ref<PushButton> m_CheatInfoButton;
    Ref<Node> m_CheatForwardTimePanel;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

    virtual void OnBeforeGetRoom();
    virtual void OnSecondPassedInternal();
    /// The per-second step; the dialogs draw themselves after it.
    virtual void Refresh();

    void OnSecondPassed();
    void CalcAttempt();
    void RefreshTimer();
    std::string GetUnknownLeftStr() const;
    void SetDialogBlockerActive(bool active);
    void CancelCts();
    void OnCheatInfoButtonClicked() {}

    bool _isAssigning = false;
    std::shared_ptr<bool> _cts = std::make_shared<bool>(false);
    bool _showBackButton = false;
    RoomPtr _getRoomResponse;
    CompConf _curConf;
    CanApplyAttemptRes _attemptRes;
    std::optional<SeasonStateType> _startedState;

private:
    Connection _secondPassed;
};

/// The season's boss with its immunities, the player's own row, the deck preset and the start of a fight.
class RatingCompetitionDialog : public BaseRatingDialog {
public:
    ui::Element Build();
    static Prefab& Template();
    static void Open();

    Ref<Node> m_CompetitionInfoPanel, m_ActivePanel, m_EndedPanel, m_ImmunityContainer;
    Ref<TextLabel> m_NameText;
    Ref<Image> m_Banner;
    Ref<Node> m_MyInfoPanel;
    Ref<UserRow> m_MyUserRow;
    Ref<PushButton> m_MyUserRowTableButton;
    Ref<CardPresetsPanel> m_CardPresetsPanel;
    Ref<Node> m_StartPanel, m_NoAttemptsTimerPanel, m_NoAttemptsLock, m_StartCombatPricePanel;
    Ref<TextLabel> m_NoAttemptsTimerText, m_StartCombatText, m_StartCombatPriceText;
    Ref<PushButton> m_StartCombatButton, m_AdsStartCombatButton;
    Ref<Image> m_StartCombatPriceIcon;

protected:
    void OnCreated() override;
    void OnBeforeGetRoom() override;
    void OnSecondPassedInternal() override;
    void Refresh() override;

private:
    void RefreshCompetitionInfo();
    void RefreshImmunities(const RatingBossInfo& boss);
    void RefreshMyInfo();
    void RefreshStartInfo();
    void RefreshStartCombatButton(const PriceData& price);
    void OnStartClicked();
    void CallBegin();

    std::vector<Ref<HintComponent>> _immunityViews;
    std::optional<int> _refreshStartInfoMode;
    std::optional<int> _refreshStartInfoAttempt;
    std::function<void()> _beginRatingCombatAction;
};

/// Every player of the room in order, scrolled to the player's own row.
class RatingTableDialog : public BaseRatingDialog {
public:
    ui::Element Build();
    static Prefab& Template();
    static void Open(bool showBackButton);

    Ref<Node> m_RewardInfoPanel;
    Ref<TextLabel> m_RewardsHint;
    Ref<PushButton> m_RewardInfoButton;
    Ref<ScrollView> m_UserRowsScrollRect;
    Ref<Node> m_UserRowsContainer;
    /// Developer parts, shown in developer mode only; this build gives them nothing to do.
    Ref<TextField> m_CheatInputField;
    Ref<PushButton> m_CheatBeginCombatButton, m_CheatAddDamageButton, m_CheatEndCombatButton,
        m_CheatEndServerEventButton, m_CheatCanApplyAttemptButton, m_CheatChangeNicknameButton,
        m_CheatResetContentButton;

    static constexpr float FocusOnRowSpeed = 3;

protected:
    void OnCreated() override;
    void OnBeforeGetRoom() override;
    void OnSecondPassedInternal() override;
    void Refresh() override;

private:
    void RefreshTable(const BaseGetRoomResponse& room);
    void OnCheatButtonClicked(int /*button*/) {}
    Task<> TryFocusOnItem(std::optional<int> rowIndex);

    std::vector<Ref<UserRow>> _userRows;
};

} // namespace vm::game
