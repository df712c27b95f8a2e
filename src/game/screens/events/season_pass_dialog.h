#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/model/events/season_pass_env.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm::game {

class RewardPrefab;

/// Whose pass is shown: a hero, or the dice event with its points towards the next level.
struct SeasonPassOwnerInfo {
    std::string Kind;
    bool IsDiceEvent = false;
    int ProgressCur = 0;
    int ProgressReq = 0;

    std::string TitleKey() const { return IsDiceEvent ? "dice_event_season_pass_title" : "hero_season_pass_title"; }
};

/// What differs between the heroes' passes and the dice event's, chosen by the prefix of the pass's kind.
struct SeasonPassDialogVariance {
    std::string_view SeasonPassPrefix;
    int TotalTracksCount;
    bool ShowOwners;
    std::string_view TitlePanelPrefix;
    /// The papyrus of each column, under "UI/SeasonPass/papyr_bg_".
    std::array<std::string_view, 3> ColumnBgTypes;
    /// Without colours the papyrus keeps its own.
    bool HasColumnBgColors;
    std::array<std::string_view, 3> ColumnBgColors;
    std::array<float, 3> ColumnBgPos;
    float ColumnBgWidth;
    float RowNumberPos;
    float RowChestPanelPos;
    float ButtonSize;
    std::array<float, 3> ButtonPos;
    /// The poster's key under "UI/SeasonPass/", followed by the owner's kind where it is added.
    std::string_view DialogPoster;
    bool AddKindToDialogPoster;

    static const SeasonPassDialogVariance& For(std::string_view kind);
    std::string PosterKey(std::string_view ownerKind) const;
    Color ColumnColor(std::size_t column) const;
};

/// One level of the ladder as shown: a reward cell per track.
struct SeasonPassRowRewardData {
    std::vector<VOCost> Reward;
    bool IsLocked = false;
    bool IsTaken = false;
};
struct SeasonPassRowData {
    int Number = 0;
    bool IsPassed = false;
    std::array<std::optional<SeasonPassRowRewardData>, 3> Rewards;
    bool IsLastRow = false;
    bool IsChest = false;
    bool IsLongTail = false;

    bool ContainsReward(std::string_view kind) const;
};

/// A level's row: its number on the ladder's tail and its rewards, filled in once passed.
class SeasonPassRow : public Component {
public:
    ui::Element Build();
    void Assign(const SeasonPassRowData& data, const SeasonPassDialogVariance& settings);
    const SeasonPassRowData& Data() const { return _data; }

    Ref<TextLabel> m_NumberText;
    Ref<Image> m_Bg, m_Tail;
    std::array<Ref<RewardPrefab>, 3> m_Rewards;
    std::array<Ref<Node>, 3> m_LockIcons;

private:
    SeasonPassRowData _data;
};

/// The one screen of both kinds of season pass: the ladder of levels with a column per track, the owners to switch
/// between, the time left of an event's pass, and one button to take, to go and earn, or to say that all is done.
class SeasonPassDialog : public BaseDialog {
public:
    using OwnerInfoFn = std::function<SeasonPassOwnerInfo(const std::string&)>;
    using TimerFn = std::function<std::optional<double>()>;
    using RunFn = std::function<void(SeasonPassDialog&)>;

    struct Arguments {
        std::string seasonPassKind;
        std::string eventId;
        OwnerInfoFn getOwnerInfo;
        TimerFn getTimer;
        std::vector<std::string> possibleKinds;
        RunFn onRunButtonClicked;
        std::string scrollToRewardKind;
    };

    ui::Element Build();
    static SeasonPassDialog* OpenHero(const std::string& customKind, const std::string& scrollToRewardKind);
    static SeasonPassDialog* OpenDiceEvent(const std::string& customKind, const std::string& scrollToRewardKind);
    /// What the running fair's pass is shown with; fails without a fair that has a pass.
    static Arguments DiceEventArguments(const std::string& customKind, const std::string& scrollToRewardKind);
    /// The given kind, else the current hero when it may be shown, else the first.
    static std::string CalcSeasonPassKind(const std::vector<std::string>& possibleKinds, const std::string& customKind);
    /// Where the action button stands: over the unlocked columns, or in the middle when all are.
    static float ButtonX(const SeasonPassDialogVariance& settings, const std::vector<SeasonPassTrackData>& tracks);
    /// The level to bring into view among the shown ones: the first to offer that kind of reward, or without a kind
    /// the first not passed, else the last passed.
    static std::optional<std::size_t> FocusRowIndex(const std::vector<SeasonPassRowData>& rows,
                                                    std::string_view scrollToRewardKind);

    void Assign(Arguments arguments);
    void Refresh(const std::string& seasonPassKind);
    void RefreshTimer();
    void CloseByTimer(std::optional<double> seconds);
    void OnTake();
    /// For admins: unlocks the paid tracks, as nothing in the game sells them.
    void OnDebugUnlockPaidTracks();
    const std::string& SeasonPassKind() const { return _args.seasonPassKind; }
    const std::string& OwnerKind() const { return _ownerInfo.Kind; }

    Ref<TextLabel> m_TitleText, m_HeroNameText, m_ProgressText, m_TimerText, m_ChestTitleText, m_ChestNumberText;
    Ref<Image> m_PosterIcon, m_ProgressFiller, m_ChestBg, m_ChestBgFilled;
    Ref<Node> m_RowChestInstanceChestPanel;
    Ref<Node> m_HeroTextPanel, m_DiceEventTextPanel, m_TimerPanel, m_OwnersPanel, m_RowChestInstance, m_DebugPanel;
    std::array<Ref<Node>, 3> m_TitlePanels;
    std::array<Ref<TextLabel>, 3> m_TitleTexts;
    /// A column's strip and its two rolled ends.
    struct ColumnBg {
        Ref<Image> Bg, Top, Bottom;
    };
    std::array<Ref<Node>, 3> m_ColumnBgs;
    std::array<ColumnBg, 3> m_ColumnBgImages;
    /// The levels before a closing chest, made as they are needed.
    std::vector<Ref<SeasonPassRow>> m_Rows;
    Ref<Node> m_RowsContent, m_OwnersContent;
    /// One per hero that may be shown, in the order given.
    std::vector<Ref<PushButton>> m_Owners;
    Ref<ScrollView> m_RowsScrollView;
    Ref<PushButton> m_TakeButton, m_RunButton, m_CompletedButton, m_ChestInfoButton, m_DebugButton;
    /// Developer parts, shown in developer mode only; this build gives them nothing to do.
    Ref<TextField> m_CheatCompleteCellInputField;
    Ref<PushButton> m_CheatCompleteCellButton;
    Ref<TextLabel> m_DebugText;
    Ref<Node> m_CheatForwardTimePanel;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void AssignOwners();
    void AssignRows();
    Task<> FocusOnRow(std::string scrollToRewardKind);
    void ShowChestRewards();
    /// An event's pass ends with its event; the ladder of an ended pass is not shown.
    bool IsShownPassGone() const;
    bool IsDiceEventPass() const;
    /// Shows the running fair's pass, which is another once the next fair has followed; closes when none runs.
    void FollowTheFair();

    Ref<PushButton> _closeButton;
    Arguments _args;
    SeasonPassOwnerInfo _ownerInfo;
    SeasonPassRowData _chestRow;
    std::vector<Connection> _enabledConnections;
};

} // namespace vm::game
