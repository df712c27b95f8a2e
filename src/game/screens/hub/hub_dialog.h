#pragma once

#include "engine/ui/builder.h"
#include "game/menu/hud_buttons.h"
#include "game/screens/hub/hub_panels.h"
#include "game/ui/base_dialog.h"
#include "rules/model/activities/hub_service.h"

namespace vm::game {

class ShopRewardsDialog;

/// A tab of the hub: its title and a badge on a face that is bright while the tab has something to do, dimmed when
/// not, and sunk while the finger is on it; a gold rim marks the tab that is shown.
class TabButton : public Component, public IPressHandler {
public:
    explicit TabButton(std::string key = {}) : _key(std::move(key)) {}

    ui::Element Build();
    void Assign(bool active, bool selected, bool notification);
    void Refresh();

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

    Ref<UIButton> m_Button;
    Ref<Image> m_Image;
    Ref<Node> m_Selection;
    Ref<Node> m_Notification;
    Ref<TextLabel> m_Title;
    std::string m_ActiveNormalRefSprite = "UI/Hub/tab_active";
    std::string m_ActivePressedRefSprite = "UI/Hub/tab_active_pressed";
    std::string m_InactiveNormalRefSprite = "UI/Hub/tab_inactive";
    std::string m_InactivePressedRefSprite = "UI/Hub/tab_inactive_pressed";
    std::string m_ClickSound = "UI/ButtonPress";
    Event<TabButton&> Clicked;

protected:
    void OnCreated() override;

private:
    std::string _key;
    bool _isActiveState = false;
    bool _isSelected = false;
    bool _isPressed = false;
    bool _isNotification = false;
};

/// The hub: contracts, the daily bonus and the daily quests under three tabs.
class HubDialog : public BaseDialog {
public:
    ui::Element Build();
    static Prefab& Template();

    void HidePanels();
    void ShowSelectBonusMap(const std::vector<BonusMapPtr>& maps, bool hadNotification);
    void ShowOpenBonusMap(const BonusMapDataSave& map, const std::optional<std::vector<VOCost>>& rewards,
                          int energyCost);
    void ShowDailyBonus();
    void ShowDailyQuest(const std::vector<DailyQuestData>& quests, LevelRewardChestState chestState,
                        bool glide = false);
    /// Keeps the side blessing button of the screen below and lifts it over the hub while the hub is shown.
    void Init(Ref<HudBlessingButton> button);
    /// As long as the quest list may be while the hub's top stays clear of the lifted blessing button.
    float QuestListHeightUnderBlessing() const;
    /// The hub's height with the quest page shown, measured while no page is.
    float QuestPageHeight() const;
    void HoldQuestPageHeight();
    /// Lays the shown page out and ends the frame under it.
    void FitFrameToPage();
    /// A page taller than the held window would raise the hub's top into the lifted blessing button: the hub keeps
    /// its top and reaches lower instead, above the bottom bar.
    void KeepUnderBlessing();
    void BlessingMoveToDefault();

    Ref<TabButton> m_ContractsTabButton, m_DailyBonusTabButton, m_DailyQuestTabButton;
    Ref<SelectContractPanel> m_SelectContractPanel;
    Ref<OpenContractPanel> m_OpenContractPanel;
    Ref<DailyBonusPanel> m_DailyBonusPanel;
    Ref<DailyQuestPanel> m_DailyQuestPanel;
    Ref<TextLabel> m_DialogHeader;
    Ref<UIButton> m_PrevButton, m_NextButton;
    /// Goes back from an open contract to the list, else closes.
    Ref<PushButton> m_CloseButton;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    Ref<HudBlessingButton> _hudBlessingButton;
};

enum class ContractVariant { SelectBonusMap, OpenBonusMap };

/// The hub's logic: which tab and contract are shown, and what each button code does.
class HubMediator : public DialogMediatorOf<HubDialog> {
public:
    using HubType = HubButton::Type;

    explicit HubMediator(HubType type) : _hubButtonType(type) {}

    void OnInit(HubDialog& dialog) override;
    void OnShow() override;
    void OnRemove() override;
    void OnVariance(int code, const std::any& data);

    void Refresh();
    void RefreshBase(const std::string& headerKey);
    void ShowContract();
    void ShowSelectContracts();
    void ShowDailyBonus();
    /// With `glide`, the rows that change places glide into the new order.
    void ShowDailyQuest(bool glide = false);
    /// The quests after a reward of theirs, shown in `rewards` unless null, has been taken.
    void ShowQuestsAfter(ShopRewardsDialog* rewards);
    void RefreshTabButtons();
    void OnTabButtonClicked(TabButton& tab);
    void UpdatePrevNextButtons();
    int GetBonusMapIndex(int mapId) const;
    void SetOpenBonusMapData();
    void HelpWithDailyQuestTask(DailyQuestTask task);
    void HelpHandler(const DailyQuestTaskHelper& help);
    HubType HubButtonType() const { return _hubButtonType; }
    ContractVariant Variant() const { return contractVariant; }

    static void ShowShop(const std::string& section);
    static void ShowRegion();
    /// Lists the rewards that were credited.
    static ShopRewardsDialog* ShowRewards(const std::vector<VOCost>& rewards, const std::string& titleKey = {});

private:
    void OnBonusMapUpdate();
    void Enter(ContractEntry entry);

    BonusMapPtr map;
    int currentMapIndex = 0;
    int maxMapIndex = -1;
    ContractVariant contractVariant = ContractVariant::SelectBonusMap;
    HubType _hubButtonType;
    std::vector<Connection> _connections;
};

} // namespace vm::game
