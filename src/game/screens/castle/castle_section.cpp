#include "game/screens/castle/castle_section.h"

#include "base/log.h"
#include "engine/platform/app.h"
#include "engine/script/script_driver.h"
#include "engine/ui/controls.h"
#include "game/menu/hud_buttons.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/castle/castle_upgrade_dialog.h"
#include "game/shell/rate_app_dialog.h"
#include "game/ui/dialogs.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/resource_view.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/model/castle_env.h"
#include "rules/model/castle_upgrades.h"
#include "rules/model/shop/entity_ads_views_helper.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/save/signal.h"
#include "rules/util/utils.h"

namespace vm::game {

using namespace ui;

namespace {

/// The grounds' order, town hall first: the order a visitor walks them in.
constexpr std::array BuildingKinds{"bl_town_hall",  "bl_camp",        "bl_forge", "bl_library",
                                   "bl_mine_power", "bl_store_mdust", "bl_portal"};
constexpr float TileWidth = 300;
constexpr float TileIcon = 210;
/// Room that the grounds leave under them for the bottom bar.
constexpr float MenuRoom = theme::IconLarge + 2 * theme::Gap;

int BonusPercent() {
    return castle_rules::MiningBonusPercent(GameEnv::UserEnv(), GameEnv::ShopEnv().IsBonusesSubscriptionActive());
}

struct TutorialStep {
    const char* kind;
    int level;
    TutorialFlag step;
    StatisticsStage stage;
    TutorialFlag next;
};

constexpr std::array LevelReached{
    TutorialStep{CastleEnv::BL_CAMP, 1, TutorialFlag::BuildCamp, StatisticsStage::FinishCampUpgradeL1,
                 TutorialFlag::DressEquipment},
    TutorialStep{CastleEnv::BL_LIBRARY, 1, TutorialFlag::BuildLibrary, StatisticsStage::FinishLibraryUpgradeL1,
                 TutorialFlag::UpgradeLibraryCardFirst},
    TutorialStep{CastleEnv::BL_FORGE, 1, TutorialFlag::BuildForge, StatisticsStage::FinishForgeUpgradeL1,
                 TutorialFlag::UseFusion},
    TutorialStep{CastleEnv::BL_FORGE, 2, TutorialFlag::UpgradeForgeL2, StatisticsStage::FinishForgeUpgradeL2,
                 TutorialFlag::UseDismantle},
    TutorialStep{CastleEnv::BL_CAMP, 2, TutorialFlag::UpgradeCampL2, StatisticsStage::FinishCampUpgradeL2,
                 TutorialFlag::SelectHeroMage},
};

int ScriptNumber(const ScriptDriver::Arguments& args, std::size_t index, const char* command) {
    if (args.size() <= index)
        throw std::runtime_error(fmt::format("{}: a number is missing", command));
    return std::stoi(args[index]);
}

/// For scripts: a player who has come so far, with the maps up to that one won.
Task<> CastleProgress(ScriptDriver::Arguments args) {
    if (!GameEnv::Exists())
        throw std::runtime_error("castle_progress: the game has not started");
    const int won = ScriptNumber(args, 1, "castle_progress");
    GameEnv::UserEnv().GetProgress(CombatDifficulty::Normal).SetMapId(won + 1);
    GameEnv::Saves().Save(SaveProgress::Primary);
    if (auto* castle = dynamic_cast<CastleSection*>(GameEnv::CurrentSection()))
        castle->UpdateBuildingPanels(GameEnv::GameTime());
    co_return;
}

/// For scripts: sets what the player holds of a resource.
Task<> CastleResource(ScriptDriver::Arguments args) {
    if (!GameEnv::Exists() || args.size() < 2)
        throw std::runtime_error("castle_resource: needs the game and a kind");
    GameEnv::UserEnv().SetCost(args[1], ScriptNumber(args, 2, "castle_resource"));
    GameEnv::Saves().Save(SaveProgress::Primary);
    co_return;
}

} // namespace

Element CastleBuildingPanel::Build() {
    Element picture = Box({Icon(TileIcon).Bind(m_Icon).Name("BuildingPicture"),
                           Icon(theme::art::ArrowUp, theme::IconSmall)
                               .Tint(theme::Good)
                               .Bind(m_UpgradeBadge)
                               .Name("UpgradeBadge")
                               .At(anchor::TopRight)
                               .Hidden(),
                           Icon(theme::art::Check, theme::IconSmall)
                               .Tint(theme::Gold)
                               .Bind(m_ReadyBadge)
                               .Name("ReadyBadge")
                               .At(anchor::TopRight)
                               .Hidden()})
                          .Size(TileIcon);
    Element tile = Column({std::move(picture), Label(theme::Strong).Bind(m_NameLabel).Name("BuildingName"),
                           Label(theme::Small).Bind(m_StateLabel).Name("BuildingState"),
                           Box({Bar(theme::Blue).Bind(m_UpgradeBar).FillWidth()})
                               .Height(theme::GapLarge)
                               .Width(TileWidth - 2 * theme::GapLarge)
                               .Bind(m_UpgradeBarPanel)
                               .Name("UpgradeBar")
                               .Hidden()})
                       .Gap(theme::GapSmall * 0.5f);
    return Column({Tappable(std::move(tile)).Bind(m_Button).Name("Building_" + Kind),
                   ButtonWith({Icon(VOCost::GetCostPath(VOCost::MagicDust, true), theme::IconSmall),
                               Label("bt_collect", theme::ButtonText).Bind(m_MiningLabel)},
                              theme::Primary)
                       .Bind(m_MiningButton)
                       .Name("Collect_" + Kind)
                       .Hidden()})
        .Width(TileWidth)
        .Gap(theme::GapSmall);
}

void CastleBuildingPanel::Refresh(const Building& building, bool canUpgrade, double time) {
    const auto [stage, path] = CastleUpgradeDialog::GetIconPath(building.Kind, building.Level);
    if (stage != ShownStage || !m_Icon->GetSprite()) {
        ShownStage = stage;
        styles::LoadIcon(*m_Icon, path);
    }
    // A building site is drawn faded until its first level is up.
    m_Icon->SetColor(building.Level > 0 ? Color::White() : Color::White().WithAlpha(0.55f));
    m_NameLabel->SetKey(building.Kind);
    const bool upgrading = building.IsUpgrading();
    const bool ready = upgrading && building.ReadyToComplete;
    m_UpgradeBadge->SetActive(canUpgrade);
    m_ReadyBadge->SetActive(ready);
    m_UpgradeBarPanel->SetActive(upgrading && !ready);
    if (ready) {
        m_StateLabel->SetText(Lang::GetString("lb_ready"));
    } else if (upgrading) {
        const VOBuilding* next = castle_rules::NextRow(building);
        const double duration = next ? next->UpgradeTime : 0;
        const double left = std::max(0.0, castle_rules::UpgradeEnd(building) - time);
        m_StateLabel->SetText(Utils::GetTimeLeftFormat1String(left));
        m_UpgradeBar->SetFillAmount(duration > 0 ? static_cast<float>(1 - left / duration) : 1.0f);
    } else if (building.Level <= 0) {
        m_StateLabel->SetText(Lang::GetString("lb_not_built"));
    } else {
        m_StateLabel->SetText(fmt::format("{} {}", Lang::GetString("lb_level"), building.Level));
    }
    const bool canCollect = castle_rules::CanCollect(building, time);
    m_MiningButton->GetNode().SetActive(canCollect);
}

CastleSection::CastleSection() = default;
CastleSection::~CastleSection() = default;

Element CastleSection::Build() {
    Elements tiles;
    _panels.resize(BuildingKinds.size());
    for (std::size_t i = 0; i < BuildingKinds.size(); ++i)
        tiles.push_back(View<CastleBuildingPanel>(std::string(BuildingKinds[i])).Bind(_panels[i]));
    Element top =
        Row({Tappable(Icon("UI/MainMenu/settings", theme::IconMedium + theme::Gap))
                 .Name("SettingsButton")
                 .Bind(SettingsButton),
             Spacer(), ResourceView::Template(VOCost::MagicDust).Bind(MagicDustResourceView).Name("MagicDustView"),
             ResourceView::Template(VOCost::Crystal).Bind(CrystalResourceView).Name("CrystalView")})
            .Gap(theme::Gap)
            .FillWidth()
            .Pad(theme::Gap, theme::GapSmall);
    Element grounds = Grid(3, Vec2(TileWidth, TileIcon + 250), std::move(tiles)).Name("CastleGrounds");
    constexpr float Below = -150 - theme::Gap;
    return Box({Picture(theme::art::Backdrop, Image::Fit::Cover).Stretch(),
                SafeBox({Column({std::move(top), TitleRibbon("section_castle"), Spacer(), std::move(grounds), Spacer(),
                                 Space(MenuRoom)})
                             .Stretch(),
                         View<HudButtonsLeftPanel>().Bind(LeftPanel).At(anchor::TopLeft, theme::Gap, Below),
                         View<HudButtonsRightPanel>().Bind(RightPanel).At(anchor::TopRight, -theme::Gap, Below)})})
        .Name("CastleUI");
}

void CastleSection::OnCreated() {
    ScriptDriver::AddCommand("castle_progress", CastleProgress);
    ScriptDriver::AddCommand("castle_resource", CastleResource);
    SettingsButton->Clicked.Add(this, [] { GameEnv::ShowSettings(); });
    for (const Ref<CastleBuildingPanel>& panel : _panels) {
        const std::string kind = panel->Kind;
        panel->m_Button->Clicked.Add(this, [this, kind] { OnClickBuilding(kind); });
        panel->m_MiningButton->Clicked.Add(this, [this, kind] { OnClickBuildingUI(kind); });
    }
}

void CastleSection::OnDestroyed() {
    ClearBuildingSignals();
    _ended.clear();
}

Task<> CastleSection::ShowSection(int) {
    GetNode().SetActive(true);
    _shown = true;
    if (LeftPanel)
        LeftPanel->Init(true);
    if (RightPanel)
        RightPanel->Init(true);
    if (GameEnv::Exists()) {
        InitBuildingSignals();
        _secondPassed = Signal::Env().OnSecondPassed.Subscribe([this](double time) { OnSecondPassed(time); });
        _costChanged = GameEnv::UserEnv().CostChanged.Subscribe(
            [this](const std::string&, int, int) { UpdateBuildingPanels(GameEnv::GameTime()); });
        UpdateBuildingPanels(GameEnv::GameTime());
        if (MagicDustResourceView)
            MagicDustResourceView->Refresh();
    }
    // Back home after a won fight, the player may be asked for stars.
    RateAppDialog::TryShow();
    co_return;
}

void CastleSection::HideSection() {
    _shown = false;
    ClearBuildingSignals();
    _secondPassed.Disconnect();
    _costChanged.Disconnect();
    if (CastleUpgradeDialog* dialog = OpenDialog())
        dialog->WeakClose();
    GetNode().SetActive(false);
}

void CastleSection::OnBackClick() {
    if (Dialogs::Back())
        return;
    Dialogs::ShowExitGameAsk([] { App::Quit(0); });
}

CastleBuildingPanel* CastleSection::Panel(const std::string& kind) const {
    for (const Ref<CastleBuildingPanel>& panel : _panels)
        if (panel && panel->Kind == kind)
            return panel.Get();
    return nullptr;
}

CastleUpgradeDialog* CastleSection::OpenDialog() const {
    return _dialog ? _dialog.Get() : nullptr;
}

void CastleSection::UpdateBuildingPanels(double time) {
    if (!GameEnv::Exists())
        return;
    const vm::UserEnv& user = GameEnv::UserEnv();
    for (const Ref<CastleBuildingPanel>& panel : _panels) {
        if (!panel)
            continue;
        const Building& building = *GameEnv::CastleEnv().GetBuilding(panel->Kind);
        panel->Refresh(building, castle_rules::CanUpgradeBuilding(user, building), time);
    }
}

void CastleSection::OnSecondPassed(double time) {
    _ended.clear();
    GameEnv::UserEnv().TryProcessEnergy(time);
    UpdateBuildingPanels(time);
    if (CastleUpgradeDialog* dialog = OpenDialog())
        dialog->OnSecondPassed(time);
}

void CastleSection::InitBuildingSignals() {
    ClearBuildingSignals();
    for (const BuildingPtr& building : GameEnv::CastleEnv().BuildingList())
        InitBuildingSignal(*building);
}

void CastleSection::ClearBuildingSignals() {
    for (auto& [kind, signal] : _signals)
        signal->StopWithoutHandler();
    _signals.clear();
}

void CastleSection::TryClearBuildingSignal(const std::string& kind) {
    const auto it = _signals.find(kind);
    if (it == _signals.end())
        return;
    it->second->StopWithoutHandler();
    _ended.push_back(std::move(it->second));
    _signals.erase(it);
}

void CastleSection::InitBuildingSignal(Building& building) {
    if (!building.IsUpgrading() || building.ReadyToComplete)
        return;
    const double end = castle_rules::UpgradeEnd(building);
    if (GameEnv::GameTime() >= end) {
        UpgradeComplete(building.Kind, false);
        return;
    }
    if (_signals.contains(building.Kind))
        Fail("Building already have upgrade signal");
    auto signal = std::make_unique<Signal>(
        [this](Signal& ended) {
            const std::string kind = std::any_cast<std::string>(ended.Context);
            UpgradeComplete(kind, false);
        },
        std::any(building.Kind));
    signal->RunOne(end, false);
    _signals.emplace(building.Kind, std::move(signal));
}

void CastleSection::UpgradeComplete(const std::string& kind, bool byCompleteButton) {
    TryClearBuildingSignal(kind);
    Building& building = *GameEnv::CastleEnv().GetBuilding(kind);
    if (!byCompleteButton) {
        building.ReadyToComplete = true;
        UpdateBuildingData(building);
        // An open dialog of that building turns to its Complete mode.
        if (CastleUpgradeDialog* dialog = OpenDialog(); dialog && _dialogKind == kind)
            RefreshDialog();
        return;
    }
    castle_rules::CompleteUpgrade(building, GameEnv::GameTime());
    UpdateBuildingData(building);
    if (SoundManager::IsStarted())
        SoundManager::PlayGeneral(GeneralSound::PressUpgrade);
}

void CastleSection::UpdateBuildingData(Building& building) {
    if (CastleBuildingPanel* panel = Panel(building.Kind))
        panel->Refresh(building, castle_rules::CanUpgradeBuilding(GameEnv::UserEnv(), building), GameEnv::GameTime());
    RunTutorialHook(building);
    GameEnv::Saves().Save(SaveProgress::Secondary);
    if (building.BuildingData) {
        const auto& storage = building.BuildingData->Storage;
        const bool dust = std::any_of(storage.begin(), storage.end(),
                                      [](const VOCost& cost) { return cost.Kind == VOCost::MagicDust; });
        if (dust) {
            if (MagicDustResourceView)
                MagicDustResourceView->Refresh();
            else
                Log::Warning("not found magicDustPanel");
        }
    }
}

void CastleSection::RunTutorialHook(const Building& building) {
    if (building.IsUpgrading() || (building.Level != 1 && building.Level != 2))
        return;
    if (building.Level == 1)
        if (MainMenuPanel* menu = Main::Instance ? Main::Instance->Menu() : nullptr)
            menu->SetUnlock(building.Kind).Forget();
    for (const TutorialStep& row : LevelReached) {
        if (row.kind != building.Kind || row.level != building.Level || !GameEnv::TutorialFlagIncomplete(row.step))
            continue;
        GameEnv::CompleteTutorialFlag(row.step);
        GameEnv::UserEnv().TrySendStatisticsStageFlag(row.stage, true);
        GameEnv::SetActiveTutorial(row.next);
        return;
    }
}

void CastleSection::OnClickBuilding(const std::string& kind) {
    ShowDialog(kind);
    if (SoundManager::IsStarted())
        SoundManager::PlayGeneral(GeneralSound::PressButton);
}

void CastleSection::ShowDialog(const std::string& kind) {
    if (CastleUpgradeDialog* open = OpenDialog()) {
        if (_dialogKind == kind)
            return;
        open->WeakClose();
    }
    CastleUpgradeDialog* dialog = Dialogs::ShowDialog<CastleUpgradeDialog>(CastleUpgradeDialog::Template());
    if (!dialog)
        return;
    _dialog = Ref<CastleUpgradeDialog>(*dialog);
    _dialogKind = kind;
    dialog->UpgradeClicked = [this, kind] { OnUpgradePressed(kind); };
    dialog->CompleteClicked = [this, kind] { OnCompletePressed(kind); };
    dialog->ResSpeedupClicked = [this, kind] { OnResSpeedupPressed(kind); };
    dialog->AdsSpeedupClicked = [this, kind] { OnAdsSpeedupPressed(kind); };
    // Costs shown in the dialog follow what the player holds.
    GameEnv::UserEnv().CostChanged.Add(dialog, [this](const std::string&, int, int) {
        if (CastleUpgradeDialog* open = OpenDialog(); open && open->CurrentMode() == CastleUpgradeDialog::Mode::Upgrade)
            RefreshDialog();
    });
    RefreshDialog();
}

void CastleSection::RefreshDialog() {
    CastleUpgradeDialog* dialog = OpenDialog();
    if (!dialog)
        return;
    const Building& building = *GameEnv::CastleEnv().GetBuilding(_dialogKind);
    const VOBuilding* next = castle_rules::NextRow(building);
    CastleUpgradeDialog::Mode mode = CastleUpgradeDialog::Mode::Empty;
    if (building.IsUpgrading())
        mode = building.ReadyToComplete ? CastleUpgradeDialog::Mode::Complete : CastleUpgradeDialog::Mode::Speedup;
    else if (next)
        mode = CastleUpgradeDialog::Mode::Upgrade;
    dialog->Assign(building, next, mode);
}

void CastleSection::OnUpgradePressed(const std::string& kind) {
    CastleUpgradeDialog* dialog = OpenDialog();
    Building& building = *GameEnv::CastleEnv().GetBuilding(kind);
    if (!castle_rules::CanUpgradeBuilding(GameEnv::UserEnv(), building)) {
        // A second press after the start finds the building upgrading: it pays nothing again.
        if (dialog && !building.IsUpgrading()) {
            dialog->HighlightMissing();
            UIFactory::FlightText(
                Lang::GetString(dialog->IsRequirementOk() ? "lb_not_enough_resources" : "lb_requirement_not_met"),
                true);
        }
        return;
    }
    StartUpgradeBuilding(kind);
    // The dialog stays on the building and shows its timer and speed-ups.
    RefreshDialog();
}

void CastleSection::StartUpgradeBuilding(const std::string& kind) {
    Building& building = *GameEnv::CastleEnv().GetBuilding(kind);
    castle_rules::StartUpgradeBuilding(GameEnv::UserEnv(), building, GameEnv::GameTime());
    UpdateBuildingData(building);
    InitBuildingSignal(building);
    if (SoundManager::IsStarted())
        SoundManager::PlayGeneral(GeneralSound::PressUpgrade);
}

void CastleSection::OnCompletePressed(const std::string& kind) {
    const Building& building = *GameEnv::CastleEnv().GetBuilding(kind);
    // A late second press finds the level raised already.
    if (!building.IsUpgrading() || !building.ReadyToComplete) {
        RefreshDialog();
        return;
    }
    if (CastleUpgradeDialog* dialog = OpenDialog())
        dialog->WeakClose();
    UpgradeComplete(kind, true);
}

void CastleSection::OnResSpeedupPressed(const std::string& kind) {
    Building& building = *GameEnv::CastleEnv().GetBuilding(kind);
    // The timer may have run out between the dialog's ticks: show the Complete mode rather than fail.
    if (!building.IsUpgrading() || building.ReadyToComplete) {
        RefreshDialog();
        return;
    }
    const double now = GameEnv::GameTime();
    const int price = castle_rules::CalcSpeedupCost(castle_rules::UpgradeTimeLeft(building, now));
    if (!GameEnv::UserEnv().CheckCost(VOCost::Crystal, price)) {
        UIFactory::FlightText(Lang::GetString("lb_not_enough_crystals"), true);
        return;
    }
    TryClearBuildingSignal(kind);
    castle_rules::SpeedupUpgradeForCost(GameEnv::UserEnv(), building, now);
    UpdateBuildingData(building);
    RefreshDialog();
    if (SoundManager::IsStarted())
        SoundManager::PlayGeneral(GeneralSound::PressUpgrade);
}

void CastleSection::OnAdsSpeedupPressed(const std::string& kind) {
    Building& building = *GameEnv::CastleEnv().GetBuilding(kind);
    if (!building.IsUpgrading() || building.ReadyToComplete) {
        RefreshDialog();
        return;
    }
    const int level = building.Level;
    const Ref<CastleSection> self(*this);
    building.SpeedupUpgradeAdsViewsHelper().OnShowAdsButtonClicked(
        castle_rules::Placement,
        [self, kind, level] {
            if (!GameEnv::Exists())
                return;
            Building& target = *GameEnv::CastleEnv().GetBuilding(kind);
            bool applied = false;
            if (target.Level == level) {
                applied =
                    castle_rules::SpeedupUpgradeForFree(target, castle_rules::AdsSpeedupStep, GameEnv::GameTime());
            } else {
                target.SpeedupUpgradeAdsViewsHelper().ResetProgress();
            }
            GameEnv::Saves().Save(SaveProgress::None);
            GameEnv::SendFactToStat(castle_rules::Placement, applied ? "SpeedupUpgrade" : "SpeedupUpgradeFail",
                                    "btAdsRV", false, false, {{"kind", kind}});
            if (!self)
                return;
            // Re-arm the timer at the earlier end, or mark it ready.
            self->TryClearBuildingSignal(kind);
            self->InitBuildingSignal(target);
            self->UpdateBuildingData(target);
            if (self->OpenDialog())
                self->RefreshDialog();
            else
                Log::Warning("rv callback: null dialog");
        },
        [](const std::string& placement, std::function<void()> onReward) {
            GameEnv::ShowRewardedVideo(std::move(onReward), placement);
        });
}

void CastleSection::OnClickBuildingUI(const std::string& kind) {
    Building& building = *GameEnv::CastleEnv().GetBuilding(kind);
    const double now = GameEnv::GameTime();
    if (!castle_rules::CanCollect(building, now))
        Fail("Cant collect resource from building {}, but UI Element is active", kind);
    const MiningCollect result = castle_rules::CollectMining(GameEnv::UserEnv(), building, now, BonusPercent());
    if (result.Shown > 0 && SoundManager::IsStarted())
        SoundManager::PlayGeneral(GeneralSound::PressCollect);
    UIFactory::FlightText(std::to_string(result.Shown), true);
    if (result.Left > 0)
        UIFactory::FlightText(Lang::GetString("desc_warehouse_full"), true);
    UpdateBuildingData(building);
}

} // namespace vm::game
