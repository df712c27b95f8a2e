// The castle hub around the buildings: the player panel, the pop-ups shown on coming back to the castle, and the
// castle's part of the tutorial.
#include "base/log.h"
#include "engine/assets/catalogue.h"
#include "engine/assets/sprite.h"
#include "game/menu/hud_buttons.h"
#include "game/menu/main_menu_button.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/castle/castle_section.h"
#include "game/screens/castle/castle_upgrade_dialog.h"
#include "game/screens/castle/offer_dialog.h"
#include "game/screens/castle/widgets/returns_dialog.h"
#include "game/screens/hub/info_dialogs.h"
#include "game/settings/debug_element.h"
#include "game/shell/rate_app_dialog.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/dialogs.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/resource_view.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/activities/profile_task_env.h"
#include "rules/model/castle_env.h"
#include "rules/model/navigation.h"
#include "rules/model/shop/shop_service.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

namespace vm::game {

namespace {

/// At most this many rewards that waited for the castle are shown at one return.
constexpr int MaxLateActions = 11;

/// How long the castle looks again for the dialogs over it to close before it tells a task's rewards.
constexpr double DialogCheckSeconds = 0.25;

/// Tells a task's rewards in rising lines, one after another, once no dialog stands over the castle, so that they never
/// cross a dialog's words.
Task<> FlyTaskRewards(std::vector<VOCost> rewards) {
    // The wait comes before the first look, so a dialog opened right after this call is still
    // counted. The rewards are taken by value because the coroutine goes on after its caller has
    // returned.
    do
        co_await Delay(DialogCheckSeconds);
    while (Dialogs::OpenCount() > 0);
    // Under the dialogs' layer, so that one opened while they rise covers them.
    const Ref<Node>& under = UIFactory::InfoUI();
    // Without that layer there is nowhere to draw the lines, and they are dropped.
    if (!under)
        co_return;
    const Rect area = under->LocalRect();
    // All the flights are handed over in one go and only their delays space them: 0 for the first,
    // PopSeconds + 0.6 * RiseSeconds for the second, twice that for the third.
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        UIFactory::FlightOptions options;
        options.parent = under;
        options.customPosition = Vec3(area.Center(), 0);
        options.isScale = true;
        // Each starts once the one before has risen by more than a line.
        options.delay = static_cast<float>(i) * (UIFactory::PopSeconds + UIFactory::RiseSeconds * 0.6f);
        UIFactory::FlightText(fmt::format("+{} {}", rewards[i].Count(), Lang::GetString(rewards[i].Kind)), options);
    }
}

// The language key is built from the enumerator's own name, Hard giving "diff_hard", so a renamed
// or added difficulty needs a matching string.
std::string DifficultyName(CombatDifficulty difficulty) {
    return Lang::GetString(fmt::format("diff_{}", ToLower(EnumName(difficulty))));
}

/// The step that the campaign's position starts, first match first.
struct CampaignStep {
    // Compared for equality, so a step starts only while the campaign stands at exactly this map,
    // not past it.
    int mapId;
    TutorialFlag step;
};
// The map ids all differ, so the order of the rows has no effect yet; it would decide only between
// two rows for the same map.
constexpr std::array CampaignSteps{
    CampaignStep{2, TutorialFlag::BuildCamp}, CampaignStep{6, TutorialFlag::UpgradeCampL2},
    CampaignStep{4, TutorialFlag::BuildForge}, CampaignStep{5, TutorialFlag::UpgradeForgeL2},
    CampaignStep{3, TutorialFlag::BuildLibrary}};

/// Steps during which the way to the moors is closed.
constexpr std::array RegionClosedSteps{TutorialFlag::BuildCamp,
                                       TutorialFlag::DressEquipment,
                                       TutorialFlag::UpgradeEquipment,
                                       TutorialFlag::BuildLibrary,
                                       TutorialFlag::UpgradeLibraryCardFirst,
                                       TutorialFlag::DragLibraryCardIntoSlot,
                                       TutorialFlag::BuildForge,
                                       TutorialFlag::UseFusion,
                                       TutorialFlag::LevelUpHero,
                                       TutorialFlag::PassiveUpgradeHero,
                                       TutorialFlag::UpgradeForgeL2,
                                       TutorialFlag::UseDismantle,
                                       TutorialFlag::UseForging,
                                       TutorialFlag::UpgradeCampL2,
                                       TutorialFlag::SelectHeroMage};

// Null while Main has no instance, so callers check the result before using it.
MainMenuPanel* Menu() {
    return Main::Instance ? Main::Instance->Menu() : nullptr;
}

/// Canvas units to the right of a button at which the hand taps it, so that it leaves the button's words readable;
/// the hand keeps within the button however narrow it is.
constexpr float ButtonHandShift = 50;
// Used for the upgrade and speed-up buttons of the upgrade dialog; its complete button takes no
// shift.
constexpr float DialogHandShift = 140;

void TapButton(const Node& target, float shift) {
    TutorialPanel* tutorial = GameEnv::TutorialPanel();
    if (!tutorial)
        return;
    tutorial->ShowTapScreenOn(TutorialTapStyle::SoftSquare, target, shift);
}

} // namespace

// The one mapping from a step to its building, used by both PlaceBuildingHint and IsGuidedPair. A
// step added here also needs its case in SyncTutorial, whose default hides the hand, and in
// RunDialogTutorial for its statistics.
std::optional<std::string> CastleSection::GuidedBuilding(TutorialFlag step) {
    switch (step) {
    case TutorialFlag::BuildCamp:
    case TutorialFlag::UpgradeCampL2:
        return std::string(CastleEnv::BL_CAMP);
    case TutorialFlag::BuildLibrary:
        return std::string(CastleEnv::BL_LIBRARY);
    case TutorialFlag::BuildForge:
    case TutorialFlag::UpgradeForgeL2:
        return std::string(CastleEnv::BL_FORGE);
    default:
        return std::nullopt;
    }
}

// Outside the guided steps there is no building to match, so the answer is false for every kind.
// During BuildForge only BL_FORGE passes.
bool CastleSection::IsGuidedPair(const std::string& kind) {
    const std::optional<std::string> guided = GuidedBuilding(GameEnv::ActiveTutorial());
    return guided && *guided == kind;
}

// The Presenter set here keeps a bare pointer to this section, so DisconnectHub must run before
// the section goes.
void CastleSection::ConnectHub() {
    vm::UserEnv& user = GameEnv::UserEnv();
    // Dropping the old connections first keeps a repeated call from answering each event twice.
    _hubConnections.clear();
    // The event brings only the level; the progress for the bar is read from the user at that
    // moment.
    _hubConnections.push_back(
        user.HeroLevelUp.Subscribe([this](int level) { SetLevel(level, GameEnv::UserEnv().GetHeroProgress()); }));
    _hubConnections.push_back(user.AvatarChanged.Subscribe([this] { SetAvatar(); }));
    _hubConnections.push_back(user.NewsIdChanged.Subscribe([this] { RefreshInfoIcon(); }));
    // The VIP level changes the dust vault's size.
    _hubConnections.push_back(user.VipLevelChanged.Subscribe([this](int) { RefreshMagicDustPanel(); }));
    _hubConnections.push_back(GameEnv::UpdatePowerLevelEvent().Subscribe([this] { OnPowerLevelChanged(); }));
    _hubConnections.push_back(GameEnv::IsTutorialChanged().Subscribe([this](bool) { OnTutorialChanged(); }));
    // Only a menu that already exists is followed; one made later stays unheard until this runs
    // again.
    if (MainMenuPanel* menu = Menu())
        _hubConnections.push_back(menu->OnRegion.Subscribe([this] { SyncTutorial(); }));
    // Rewards of profile tasks are shown at once while the castle is up.
    GameEnv::ProfileTaskEnv().Presenter = [this](const ProfileTaskEnv::Rewards& rewards) {
        // While the castle is not up, the call is declined with false and nothing is drawn.
        // Rewards left in OnShowCastlePendingActions are told by TryLateProfileTaskActions on the
        // way back.
        if (!_shown)
            return false;
        ShowTaskRewards(rewards);
        return true;
    };
    // The event reports only later changes, so the first text is set by hand.
    OnPowerLevelChanged();
}

void CastleSection::DisconnectHub() {
    _hubConnections.clear();
    // The environment may be gone before the section is, and then there is no Presenter left to
    // clear.
    if (GameEnv::Exists())
        GameEnv::ProfileTaskEnv().Presenter = nullptr;
}

// Sets the panel from the user's present state without waiting for an event. The dust vault and
// the power text are not part of it; they have refreshes of their own.
void CastleSection::UpdatePlayerPanel() {
    const vm::UserEnv& user = GameEnv::UserEnv();
    SetAvatar();
    SetLevel(user.HeroLevel, user.GetHeroProgress());
    RefreshInfoIcon();
    // The campaign's positions and the tables' variant, for developers only.
    const bool developer = DebugElement::IsShowCheats();
    m_DeveloperLabels->SetActive(developer);
    if (developer) {
        MapTextNormal->SetText(std::to_string(user.GetMapId(CombatDifficulty::Normal)));
        MapTextHard->SetText(std::to_string(user.GetMapId(CombatDifficulty::Hard)));
        MapTextHeroic->SetText(std::to_string(user.GetMapId(CombatDifficulty::Heroic)));
        const std::string group = Main::Instance ? Main::Instance->ABTestingGroup() : std::string();
        ABTestingGroup->SetText(Conf::UseCSVOverride()
                                    ? fmt::format("AB: {}\nCSV Override: {}", group, Conf::csvOverride)
                                    : fmt::format("AB:{}", group));
    }
}

void CastleSection::SetAvatar() {
    // The chosen avatar, or the hero's own face while avatars have no pictures of their own.
    std::string avatar = VOCost::GetCostPath(GameEnv::GetProfileItemOrDefault("avatar_"), true);
    // A path without a sprite in the catalogue is swapped for the hero's picture, so UI/Avatars1
    // needs one for each hero kind.
    if (!Catalogue::Find<Sprite>(avatar))
        avatar = fmt::format("UI/Avatars1/{}.png", GameEnv::UserEnv().HeroKind);
    styles::LoadIcon(*m_Avatar, avatar);
    styles::LoadIcon(*m_AvatarFrame, VOCost::GetCostPath(GameEnv::GetProfileItemOrDefault("frame_"), true));
    AvatarButton->SetInteractable(true);
}

void CastleSection::SetLevel(int level, float progress) {
    m_LevelLabel->SetText(std::to_string(level));
    // Progress outside 0 to 1 is cut to it: 1.2 fills the bar whole, a negative value empties it.
    m_ExpProgressBarFiller->SetFillAmount(std::clamp(progress, 0.0f, 1.0f));
}

void CastleSection::RefreshInfoIcon() {
    const vm::UserEnv& user = GameEnv::UserEnv();
    // Either reason alone keeps the icon lit; it goes out once IsSettingsFbViewed is set and no
    // new news item is left.
    InfoIcon->SetActive(!user.IsSettingsFbViewed || user.HasNewNewsItem());
}

void CastleSection::OnPowerLevelChanged() {
    // With cheats off the text is left as it was, not cleared.
    if (DebugElement::IsShowCheats())
        PowerText->SetText(fmt::format("max: {}\n{}", GameEnv::UserEnv().MaxPower, GameEnv::PowerDebugStr()));
}

void CastleSection::RefreshMagicDustPanel() {
    if (MagicDustResourceView)
        MagicDustResourceView->Refresh();
    else
        Log::Warning("not found magicDustPanel");
}

// The order matters. The tutorial step is settled first, because the news and offer dialogs behave
// differently during a tutorial. Then at most one of contract, rating, news or offer is tried, and
// the alerts follow. Task rewards come last, and their lines wait in FlyTaskRewards until the
// dialogs have closed.
void CastleSection::ShowCastleDialogs() {
    CheckNewTutorialStep();
    NavigationState& navigation = GameEnv::Navigation();
    if (navigation.ShowContract) {
        // Moved out first: the action may set a new one.
        const std::function<void()> contract = std::move(navigation.ShowContract);
        // A moved-from std::function may still hold its target, so it is emptied explicitly. This
        // happens before the call, or a contract set by the action itself would be wiped.
        navigation.ShowContract = nullptr;
        contract();
    } else if (!RateAppDialog::TryShow()) {
        // The offer gets its turn when the news requirement is not met or no news dialog opened,
        // so the two do not come up together.
        if (!GameEnv::CheckRequirement(References::NEWS_AUTOSHOW_REQUIREMENT) || !TryShowNewNewsDialog())
            TryShowOfferDialog();
    }
    // The exchange empties the field as it is read, so the alert is shown for one return only.
    // With IsAlsoFinalLevel set the text names both difficulties, otherwise just the next one.
    if (const std::optional<NewDifficultyAlertData> alert =
            std::exchange(navigation.NewDifficultyAlert, std::nullopt)) {
        const std::string text = alert->IsAlsoFinalLevel
                                     ? Lang::getReplaceString("msg_try_next_difficulty",
                                                              {{"__VALUE1__", DifficultyName(alert->CurrentDifficulty)},
                                                               {"__VALUE2__", DifficultyName(alert->NextDifficulty)}})
                                     : Lang::getReplaceString("msg_unlocked_next_difficulty", "__VALUE__",
                                                              DifficultyName(alert->NextDifficulty));
        Dialogs::ShowAlert(text, nullptr, "bt_ok", Lang::GetString("msg_congrats"));
    }
    // Independent of the alert above: when both fields are set, both alerts are shown. With
    // IsAlsoFinalDifficulty set the text names no difficulty at all.
    if (const std::optional<FinalLevelAlertData> alert = std::exchange(navigation.FinalLevelAlert, std::nullopt)) {
        const std::string text = alert->IsAlsoFinalDifficulty
                                     ? Lang::GetString("msg_regions_coming_soon")
                                     : Lang::getReplaceString("msg_try_next_difficulty",
                                                              {{"__VALUE1__", DifficultyName(alert->CurrentDifficulty)},
                                                               {"__VALUE2__", DifficultyName(alert->NextDifficulty)}});
        Dialogs::ShowAlert(text, nullptr, "bt_ok", Lang::GetString("msg_congrats"));
    }
    TryLateProfileTaskActions();
    // Comes after the late rewards, so that those already waiting are started before any from
    // tasks processed now.
    GameEnv::ProfileTaskEnv().TryProcessTasks(true);
}

bool CastleSection::TryShowNewNewsDialog() {
    // Opening the news marks the newest item read, so it shows itself once.
    if (!GameEnv::UserEnv().GetNewNewsItemOrNull())
        return false;
    GameEnv::ShowNewsDialog(false);
    // The dialog is looked up because the call above hands nothing back here. Null means that it
    // did not open, and the caller then goes on to the offer.
    NewsDialog* news = Dialogs::FindDialog<NewsDialog>();
    // During a tutorial the hand is taken away while the news is read. SyncTutorial brings it back
    // once the hide animation has ended.
    if (news && GameEnv::IsTutorial()) {
        if (TutorialPanel* tutorial = GameEnv::TutorialPanel())
            tutorial->HideTutorial();
        news->OnHideAnimMethodFinished.Add(this, [this] { SyncTutorial(); });
    }
    return news != nullptr;
}

// A matching code opens an offer at once: none of the checks in TryShowOfferDialog apply, and
// neither the ShowOffer flag nor the show time is touched. Other codes are ignored.
void CastleSection::OnVariance(int code) {
    if (code == OfferButtonVariance)
        ShowOfferDialog(OfferDialog::GetRandomOfferData(OfferDialog::MaxOffers));
}

bool CastleSection::TryShowOfferDialog() {
    NavigationState& navigation = GameEnv::Navigation();
    if (!navigation.ShowOffer || GameEnv::IsTutorial() ||
        !GameEnv::CheckRequirement(References::OFFERS_LOCK_REQUIREMENT) || !GameEnv::CastleEnv().CanShowOffer())
        return false;
    // Picked before the flag is spent: when there is nothing to offer, ShowOffer stays set and the
    // next return tries again.
    RewardsPacksData offers = OfferDialog::GetRandomOfferData(OfferDialog::MaxOffers);
    if (offers.Items.empty())
        return false;
    // From here the offer counts as shown, even if the dialog then fails to open. The show time is
    // set before the save, so that the save can include it.
    navigation.ShowOffer = false;
    GameEnv::CastleEnv().SetOfferShowTime();
    GameEnv::Saves().Save(SaveProgress::None);
    return ShowOfferDialog(std::move(offers)) != nullptr;
}

// Returns null when nothing was opened, either because the list is empty or because the dialog
// could not be shown.
OfferDialog* CastleSection::ShowOfferDialog(RewardsPacksData offers) {
    // The button may outlive the last offer by a purchase made elsewhere.
    if (offers.Items.empty()) {
        RefreshOfferButton();
        return nullptr;
    }
    OfferDialog* dialog = Dialogs::ShowDialog<OfferDialog>(OfferDialog::Template());
    if (!dialog)
        return nullptr;
    dialog->Assign(std::move(offers));
    // Registered under this section as its key, which OnBuyOfferButton uses to remove it again.
    dialog->OnBuyButtonPressedEvent.Add(this, [this](const RewardsPackData& pack) { OnBuyOfferButton(pack); });
    return dialog;
}

void CastleSection::OnBuyOfferButton(const RewardsPackData& pack) {
    const std::string kind = pack.PackKind();
    const Receipt receipt = ShopService::BuyRewardsPack(kind);
    // A refusal that carries no key is silent: the dialog stays open and no text rises.
    if (!receipt) {
        // Short of crystals the dialog stays, so that the player may look at another pack.
        if (!receipt.refusalKey.empty())
            UIFactory::FlightText(Lang::GetString(receipt.refusalKey), true);
        return;
    }
    if (OfferDialog* dialog = Dialogs::FindDialog<OfferDialog>()) {
        // Removed before the dialog closes, so that another press on its way out does not buy a
        // second time.
        dialog->OnBuyButtonPressedEvent.Remove(this);
        dialog->WeakClose();
    }
    SoundManager::PlayGeneralIfStarted(GeneralSound::ChooseAmmunition);
    if (!receipt.rewards.empty())
        GameEnv::ShowShopRewardsDialog(receipt.rewards, "");
    // The purchase may have used up the last offer, so the button is brought up to date.
    RefreshOfferButton();
}

void CastleSection::RefreshOfferButton() {
    if (LeftPanel)
        LeftPanel->RefreshOfferButton();
}

void CastleSection::ShowTaskRewards(const std::vector<VOCost>& rewards) {
    // Told in rising lines rather than a pop-up, so that a finished task never stands in the player's way.
    FlyTaskRewards(rewards).Forget();
}

void CastleSection::TryLateProfileTaskActions() {
    // A reference to the live queue: what is taken out here is gone from it, and what is left
    // waits for the next return.
    std::deque<ProfileTaskEnv::Rewards>& pending = GameEnv::ProfileTaskEnv().OnShowCastlePendingActions;
    try {
        // With 14 entries waiting, 11 are shown, 3 stay queued and the error below is reported;
        // with exactly 11 the queue ends empty and nothing is reported.
        for (int i = 0; i < MaxLateActions && !pending.empty(); ++i) {
            // Taken out before it is shown, so that an entry whose showing throws does not come
            // back at every return.
            ProfileTaskEnv::Rewards rewards = std::move(pending.front());
            pending.pop_front();
            ShowTaskRewards(rewards);
        }
        if (!pending.empty())
            Quorvane::ReportError("CastleMediator",
                                  fmt::format("TryLateProfileTaskActions: failed, big i: '{}'", MaxLateActions));
    } catch (const std::exception& error) {
        Quorvane::ReportError("CastleMediator", "[CastleMediator] TryLateProfileTaskActions: failed, exception", error);
    }
}

void CastleSection::CheckNewTutorialStep() {
    const int mapId = GameEnv::UserEnv().NormalDifficultyMapId();
    // A step that is still running is not replaced by the next one.
    const TutorialFlag active = GameEnv::ActiveTutorial();
    // At map 4, with BuildForge incomplete and no step active, BuildForge becomes the active step.
    // If it is already complete, the search runs on, finds no other row for map 4 and changes
    // nothing.
    for (const CampaignStep& row : CampaignSteps) {
        if (row.mapId == mapId && GameEnv::TutorialFlagIncomplete(row.step)) {
            if (active == TutorialFlag::None)
                GameEnv::SetActiveTutorial(row.step);
            break;
        }
    }
    // Called even when no step was started, because the region button and the hand must match the
    // current step on each return.
    OnTutorialChanged();
}

void CastleSection::OnTutorialChanged() {
    // The shown flag has to be raised before ShowCastleDialogs runs, or the region button and the
    // hand are left as they were.
    if (!_shown)
        return;
    const TutorialFlag step = GameEnv::ActiveTutorial();
    // Both conditions count: once the tutorial is over the way is open, whatever step is still
    // named. The button is set in either case, so the call that closes it during one step opens it
    // again after the last.
    const bool closed = GameEnv::IsTutorial() && std::ranges::find(RegionClosedSteps, step) != RegionClosedSteps.end();
    if (MainMenuPanel* menu = Menu(); menu && menu->MainRegionButton() && menu->MainRegionButton()->Button)
        menu->MainRegionButton()->Button->SetInteractable(!closed);
    if (GameEnv::IsTutorial())
        SyncTutorial();
}

void CastleSection::PlaceBuildingHint() {
    TutorialPanel* tutorial = GameEnv::TutorialPanel();
    const std::optional<std::string> kind = GuidedBuilding(GameEnv::ActiveTutorial());
    // Leaves the hand as it is rather than hiding it; hiding is left to the default case of
    // SyncTutorial.
    if (!tutorial || !kind || !GameEnv::IsTutorial())
        return;
    // A building without a live model on the grounds gets no hint.
    const auto model = m_Buildings.find(*kind);
    if (model == m_Buildings.end() || !model->second)
        return;
    tutorial->ShowTapScreenWorldPosition(TutorialTapStyle::SoftSquare, Vec3(0),
                                         model->second->GetNode().Position() + Vec3(0, 0.2f, 0), 0, 0);
}

// Works out the hand's place from the present state alone, so it can be called again after any
// event that may have moved or hidden it. Without a tutorial panel, off the castle or outside a
// tutorial it changes nothing.
void CastleSection::SyncTutorial() {
    TutorialPanel* tutorial = GameEnv::TutorialPanel();
    if (!tutorial || !_shown || !GameEnv::IsTutorial())
        return;
    // A dialog over the castle takes the hand while it is open.
    if (OpenDialog())
        return;
    MainMenuPanel* menu = Menu();
    // The menu's buttons go by the same kinds as the buildings. When the menu or the button is
    // missing, the hand stays where it was.
    const auto tapMenu = [&](const char* kind) {
        if (!menu)
            return;
        if (MainMenuStateButton* button = menu->GetButton(kind))
            TapButton(button->GetNode(), ButtonHandShift);
    };
    switch (GameEnv::ActiveTutorial()) {
    case TutorialFlag::BuildCamp:
    case TutorialFlag::UpgradeCampL2:
    case TutorialFlag::BuildLibrary:
    case TutorialFlag::BuildForge:
    case TutorialFlag::UpgradeForgeL2:
        PlaceBuildingHint();
        return;
    // From here on the hand goes to the menu's button for the building, not to the model on the
    // grounds.
    case TutorialFlag::DressEquipment:
    case TutorialFlag::UpgradeEquipment:
    case TutorialFlag::LevelUpHero:
    case TutorialFlag::PassiveUpgradeHero:
    case TutorialFlag::SelectHeroMage:
        tapMenu(CastleEnv::BL_CAMP);
        return;
    case TutorialFlag::UpgradeLibraryCardFirst:
    case TutorialFlag::DragLibraryCardIntoSlot:
        tapMenu(CastleEnv::BL_LIBRARY);
        return;
    case TutorialFlag::UseFusion:
    case TutorialFlag::UseDismantle:
    case TutorialFlag::UseForging:
        tapMenu(CastleEnv::BL_FORGE);
        return;
    case TutorialFlag::StartSecondMap:
        if (menu && menu->MainRegionButton() && menu->MainRegionButton()->Button) {
            // A hand on a button that cannot be pressed would hold the player up, so it is opened
            // just before the hand is put there.
            menu->MainRegionButton()->Button->SetInteractable(true);
            TapButton(menu->MainRegionButton()->Button->GetNode(), ButtonHandShift);
        }
        return;
    default:
        // A step with nothing to tap in the castle must not keep the hand left by the one before.
        tutorial->HideTutorial();
        return;
    }
}

Task<> CastleSection::ShowCastleUpgradeDialogTutorial(bool isSpeedup) {
    // The dialog and the panel are looked up only after this wait, since either may have gone by
    // the next frame.
    co_await NextFrame();
    CastleUpgradeDialog* dialog = OpenDialog();
    TutorialPanel* tutorial = GameEnv::TutorialPanel();
    if (!dialog || !tutorial)
        co_return;
    const bool complete = isSpeedup && dialog->CurrentMode() == CastleUpgradeDialog::Mode::Complete;
    // Without isSpeedup the upgrade button is the target whatever the dialog's mode. With it,
    // Complete mode leads to the complete button and any other mode to the speed-up button.
    PushButton* target = !isSpeedup ? dialog->m_UpgradeButton.Get()
                         : complete ? dialog->m_CompleteButton.Get()
                                    : dialog->m_ResSpeedupButton.Get();
    // The last press of a building's step is the one word on its button: the hand presses its middle.
    if (target)
        TapButton(target->GetNode(), complete ? 0 : DialogHandShift);
}

// Opening another building than the step's own, such as the library during BuildForge, sends no
// statistics and places no hand.
void CastleSection::RunDialogTutorial(const std::string& kind, bool isSpeedup) {
    if (!IsGuidedPair(kind))
        return;
    // The speed-up pass sends no statistics, so only the upgrade pass is reported. The cases cover
    // the same five steps as GuidedBuilding, which is why the default is not reached; a new guided
    // step needs its own case to be counted.
    if (!isSpeedup) {
        switch (GameEnv::ActiveTutorial()) {
        case TutorialFlag::BuildCamp:
            GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::ClickCampUpgradeL1, true);
            break;
        case TutorialFlag::UpgradeCampL2:
            GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::ClickCampUpgradeL2, true);
            break;
        case TutorialFlag::BuildLibrary:
            GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::ClickLibraryUpgradeL1, true);
            break;
        case TutorialFlag::BuildForge:
            GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::ClickForgeUpgradeL1, true);
            break;
        case TutorialFlag::UpgradeForgeL2:
            GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::ClickForgeUpgradeL2, true);
            break;
        default:
            break;
        }
    }
    ShowCastleUpgradeDialogTutorial(isSpeedup).Forget();
}

} // namespace vm::game
