#pragma once

#include "base/event.h"
#include "engine/input/long_press.h"
#include "engine/ui/builder.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vm {
class Signal;
}

namespace vm::game {

/// The side-button sprite of that name.
std::string HudSideButtonSprite(std::string_view name);

/// Where a rectangle must move sideways, towards the middle of the screen, to stand clear of every blocked one.
Vec2 ClearOfSideButtons(Rect rect, const std::vector<Rect>& blocked, float middle);

/// The blessing button of the left column: opens the blessings once they are unlocked, wears the icon of the active
/// one, and tells the unlock requirement while held when locked. A dialog that covers the side buttons can lift it.
class HudBlessingButton : public Component {
public:
    static constexpr const char* DefaultIconName = "hud_blessing_button";
    static constexpr int LiftedOrder = 500;
    static const std::map<std::string, std::string, std::less<>>& KindIconMap();

    ui::Element Build();
    void Refresh();
    void MoveToFront(Object& requester);
    void MoveToDefault(Object& requester);

    bool IsOpened() const { return m_IsOpened; }
    const std::string& IconName() const { return _iconName; }
    int SortingOrder() const;
    /// What it draws on the screen: the button with its shine and its info mark, which reach past its edge.
    Rect DrawnBounds() const;

    Ref<PushButton> m_Button;
    Ref<Image> m_Icon;
    Ref<Node> m_Shine, m_InfoIcon;
    Ref<LongPress> m_PointerLongPressHandler;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnLateUpdate() override;

private:
    void RefreshSorting();

    bool m_IsOpened = false;
    std::string _iconName;
    std::vector<Ref<Object>> _sortingRequesters;
    std::vector<Connection> _connections;
};

/// The dice event's button of the right column: a badge and a fan of four sub-buttons over a catcher that folds it.
class DiceEventButton : public Component {
public:
    ui::Element Build();

    void Show(bool showSeasonPassButton);
    void Hide();
    bool IsOpen() const;
    void OnMainClicked();
    void CloseFan();
    void RefreshMainNotification();

    Ref<PushButton> m_MainButton;
    Ref<Node> m_MainNotification, m_ButtonsContainer, m_Catcher;
    Ref<PushButton> m_SeasonPassButton, m_MapDailyButton, m_BoardButton, m_ShopButton;
    Ref<Node> m_SeasonPassNotification, m_MapDailyNotification, m_BoardNotification, m_ShopNotification;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void RefreshSubNotifications();
    static bool SeasonPassNotification();

    bool _showSeasonPassButton = false;
    std::vector<Connection> _connections;
};

/// The button that leads to the most pressing daily activity: the daily bonus, then the contracts, then the quests.
class HubButton : public Component {
public:
    enum class Type { Inactive, Empty, Contract, DailyReward, DailyQuest };
    static constexpr int MinMapId = 4;

    ui::Element Build();
    void Refresh();
    void RefreshNotification();
    void OnClicked();
    Type GetType() const { return _type; }
    bool IsNotificationActive() const { return m_IsNotificationActive; }
    static std::string SpriteOf(Type type);

    static bool HasActiveDailyReward();
    static bool HasActiveBonusMaps();
    static bool HasRewardBonusMaps();
    static bool HasActiveDailyQuest();
    static bool HasContractsNotification();
    static bool HasDailyBonusNotification();
    static bool HasDailyQuestNotification();

    Ref<PushButton> m_Button;
    Ref<Image> m_Image;
    Ref<Node> m_Notification;

private:
    Type _type = Type::Inactive;
    bool m_IsNotificationActive = false;
};

/// A column of side buttons over a section: each opens a feature, and shows only while that feature is unlocked.
/// A button that appears while the column is in view goes to its end, so that none moves under a finger about to
/// tap; the column takes its own order again when its section is next shown.
class HudButtonsPanel : public Component {
public:
    /// When the section is shown: the column in its own order, each button shown as its feature says.
    void Init(bool showPaidItems);
    bool ShowPaidItems() const { return _showPaidItems; }
    /// The buttons of the column that are shown now, top first.
    std::vector<Node*> ShownButtons() const;

protected:
    virtual void RefreshAll() = 0;
    /// The buttons shown now keep their places; one shown after this goes to the end.
    void Settle();
    void OnChildrenChanged() override;

    bool _showPaidItems = false;
    std::vector<Connection> _connections;

private:
    std::vector<Ref<Node>> _order, _settled;
    bool _isSettled = false;
};

/// The left column: blessings, VIP, no adverts, the offer and the bonuses subscription.
class HudButtonsLeftPanel : public HudButtonsPanel {
public:
    ui::Element Build();
    void RefreshOfferButton();
    static std::string GetVipButtonIconPath(int vipLevel);
    static bool IsShowNoAdsButton();
    static bool CanShowOffers();
    static bool HasPendingRewardsSubscription();

    Ref<HudBlessingButton> m_HudBlessingButton;
    Ref<PushButton> m_NoAdsButton, m_OfferButton, m_VipButton, m_BonusesSubscriptionButton,
        m_BonusesSubscriptionRewardsButton;
    Ref<Image> m_VipButtonIcon;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void RefreshSubscriptionButtons();
    void RefreshNoAdsButton();
    void RefreshVipButton();
    void RefreshAll() override;
};

/// The right column: the hub, the dice event, the hero passes, the mailbox and the rating competition.
class HudButtonsRightPanel : public HudButtonsPanel {
public:
    ui::Element Build();
    static Event<>& UpgradeDailyBonusInvoked();
    /// Takes the first mailbox parcel and shows what it held.
    void TakeMailbox();
    bool HasDailyBonusTimer() const { return _dailyBonusSignal != nullptr; }

    Ref<DiceEventButton> m_DiceEventButton;
    Ref<HubButton> m_HubButton;
    Ref<PushButton> m_HeroSeasonPassButton, m_MailboxPendingRewardsButton, m_RatingCompetitionButton;
    Ref<Node> m_HeroSeasonPassButtonInfoIcon;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void RefreshAll() override;
    void RefreshDiceEvent();
    void RefreshHeroSeasonPass();
    void RefreshMailbox();
    void RefreshRating();
    void ArmDailyBonusTimer();
    void StopDailyBonusTimer();

    std::shared_ptr<Signal> _dailyBonusSignal;
};

} // namespace vm::game
