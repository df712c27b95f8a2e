#include "game/screens/barracks/class_passives_dialog.h"

#include "base/collections.h"
#include "base/error.h"
#include "base/frame_loop.h"
#include "base/text.h"
#include "engine/assets/catalogue.h"
#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/virtual_grid.h"
#include "game/screens/barracks/barracks_mediator.h"
#include "game/screens/castle/widgets/stat_prefab.h"
#include "game/shell/game_env.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/dialogs.h"
#include "game/ui/hint_panel.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/config/player_records.h"
#include "rules/model/barracks_env.h"
#include "rules/model/user_env.h"
#include "rules/util/lang_helper.h"

#include <fmt/format.h>

#include <algorithm>

namespace vm::game {

using namespace ui;

namespace {

// Tall enough for three lines of a step's effect, as a long Russian one wraps to.
constexpr Vec2 CellSize{500, 140};
/// The bar along a step's foot that fills as it is bought.
constexpr float FillerHeight = 12;
/// The room between two steps: the chain runs through it, and every third step a level line crosses it.
constexpr float StepGap = 56;
/// The price and effect of the next step stand to the right of the steps, beside the next one.
constexpr float UpgradePanelWidth = theme::ButtonSize.x + 2 * theme::GapSmall;
constexpr float UpgradePanelLeft = CellSize.x + theme::Gap;
/// Room right of the panel for the scroll bar.
constexpr float ListWidth = UpgradePanelLeft + UpgradePanelWidth + 20;
constexpr float ShortestList = 920;
/// What the dialog takes of the screen's height besides its list, with the top and bottom bars' room kept clear.
constexpr float Chrome = 1000;
/// A taller screen shows more of the track rather than a band of empty screen under a list that scrolls.
float ListHeight() {
    return std::max(ShortestList, static_cast<float>(Screen::Height()) - Chrome);
}
/// Below the last step the list runs on far enough for the panel beside it.
constexpr float ListBottomRoom = 260;
constexpr float FillSeconds = 0.5f;
constexpr float TailFillSeconds = 0.25f;
/// After a purchase the list glides on to the next step in 1/speed seconds.
constexpr float AfterUpgradeFocusOnCellSpeed = 2.5f;
constexpr float TutorialShift = 50;
/// How faint the upgrade button is while the player is short of a price.
constexpr float NotEnoughUpgradeButtonAlpha = 0.6f;
/// The chain that joins a step to the next runs down from the middle of the step's icon.
constexpr float IconLeft = 84;
constexpr float TailWidth = 14;
constexpr float MarkerLineHeight = 4;
/// The lock of a level not reached stands left of the level's name.
constexpr float MarkerLockSize = 36;
constexpr float MarkerLockRoom = MarkerLockSize + theme::GapSmall;
/// Room in the middle of the line for the longest level text and its lock.
constexpr float MarkerTextRoom = 300;

// The stat each passive effect raises, by the name of its icon.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> HeroPassiveToHeroStatIconMap{{
    {"health_passive", "heal"},
    {"damage_passive", "damage"},
    {"defence_passive", "shield"},
    {"magick_passive", "magic"},
    {"critdamage_passive", "crit"},
    {"critchance_passive", "crit_rate"},
}};

std::string_view StepStat(std::string_view effectKind) {
    for (const auto& [kind, stat] : HeroPassiveToHeroStatIconMap)
        if (kind == effectKind)
            return stat;
    return {};
}

bool IsPassiveTutorial() {
    return GameEnv::ActiveTutorial() == TutorialFlag::PassiveUpgradeHero;
}

std::string AvatarKey(const std::string& heroClass) {
    return fmt::format("UI/Avatars1/{}.png", heroClass);
}

/// The fill image of a bar of the cell: "Filler" along the step, "Tail" down to the next one.
Image& FillOf(const Node& cell, const char* bar) {
    return *Require(Require(cell.Find(bar), bar).Find("Fill"), "Fill").Get<Image>();
}

int RequiredUserLevel(int step) {
    return (step - 1) / ClassPassivesDialog::StepsPerUserLevel + 1;
}

/// Hints of the track point at what is held, below it.
void PointHintAt(Node& node, std::function<void(std::string&, std::string&)> texts) {
    HintComponent& hint = *node.Get<HintComponent>();
    hint.Init(std::move(texts));
    hint.YAnchor = HintYAnchor::Bottom;
    hint.SetTarget(HintTarget{Ref<Node>(node), 0.57f});
}

/// The level line above every third step: the player level that the next three steps need, named once in the
/// middle of the line, with a lock while the player is below it.
Element UserLevelMarker() {
    const auto half = [](const char* name, float from, float to, Insets insets) {
        return Solid(theme::Gold).Name(name).Span({from, 0.5f}, {to, 0.5f}, insets).Height(MarkerLineHeight);
    };
    return Box({Box({half("LineLeft", 0, 0.5f, {.left = theme::Gap, .right = MarkerTextRoom / 2}),
                     half("LineRight", 0.5f, 1, {.left = MarkerTextRoom / 2, .right = theme::Gap})})
                    .Name("Line")
                    .Stretch(),
                Literal("", theme::Small)
                    .Name("Level")
                    .NoWrap()
                    .At(anchor::Center, MarkerLockRoom / 2, 0)
                    .Add({Icon(theme::art::Lock, MarkerLockSize)
                              .Name("LevelLock")
                              .CenterAt(anchor::Left, -MarkerLockRoom / 2, 0)
                              .Hidden()})})
        .Name("UserLevel")
        .Size(CellSize.x, StepGap)
        .At(anchor::Top, 0, StepGap)
        .Hittable()
        .With<HintComponent>();
}

Element CellTemplate() {
    return BoxPanel(theme::Card,
                    {Bar(theme::Gold, 0)
                         .Name("Tail")
                         .Size(TailWidth, StepGap)
                         .At(anchor::BottomLeft, IconLeft + theme::IconSmall / 2 - TailWidth / 2, -StepGap)
                         .Do([](Image& fill) { fill.FillOrigin = Image::FillFrom::Top; }),
                     Literal("", theme::Number).Name("Step").At(anchor::Left, 24, 0),
                     Icon(theme::IconSmall).Name("Icon").At(anchor::Left, IconLeft, 0),
                     Literal("", theme::Small).Name("Desc").Stretch({150, 20, 80, 6}),
                     Bar(theme::Gold, 0).Name("Filler").Stretch({16, 8, 16, CellSize.y - 8 - FillerHeight}),
                     Icon(theme::art::Check, theme::IconSmall).Name("Bought").At(anchor::Right, -20, 0),
                     Icon(theme::art::Lock, theme::IconSmall).Name("Locked").At(anchor::Right, -20, 0),
                     UserLevelMarker()})
        .Size(CellSize)
        .With<HintComponent>();
}

} // namespace

std::vector<std::string> ClassPassivesDialog::ClassOrder() {
    const BarracksEnv& barracks = GameEnv::BarracksEnv();
    std::vector<std::string> unlocked, locked;
    for (const std::string& heroClass : Conf::HeroClassList)
        (barracks.IsUnlockedClass(heroClass) ? unlocked : locked).push_back(heroClass);
    unlocked.insert(unlocked.end(), locked.begin(), locked.end());
    return unlocked;
}

std::string ClassPassivesDialog::StepDescription(const VOHeroPassiveUpgrade& step) {
    std::string text = LangHelper::GetEffect(step.Effect);
    if (step.PassiveLevel % ForAllEveryN == 0)
        text += "\n" + Lang::GetString("lb_hero_passive_to_all_heroes");
    return text;
}

Element ClassPassivesDialog::Build() {
    // A neighbour class is drawn smaller and faint, with the lock of a class the player has not opened.
    const auto side = [](Ref<Node>& panel, Ref<Image>& avatar, Ref<Image>& lock, const char* name) {
        return Box({Icon("", theme::IconMedium).Name(fmt::format("{}Avatar", name)).Bind(avatar).Opacity(0.7f),
                    Icon(theme::art::Lock, theme::IconSmall / 2)
                        .Name(fmt::format("{}Lock", name))
                        .Bind(lock)
                        .At(anchor::BottomRight, 0, 0)})
            .Size(theme::IconMedium, theme::IconMedium)
            .Name(fmt::format("{}Panel", name))
            .Bind(panel);
    };
    return DialogFrame(
               "class_passives_title", {.close = &CloseBt},
               {Row({IconButton(theme::art::ArrowLeft, theme::IconSmall).Name("PrevClass").Bind(m_PrevClassButton),
                     side(m_PrevClassPanel, m_PrevAvatar, m_PrevLock, "PrevClass"),
                     Box({Icon("", theme::IconLarge).Name("ClassAvatar").Bind(m_CurAvatar),
                          Icon(theme::art::Lock, theme::IconSmall)
                              .Name("ClassLock")
                              .Bind(m_CurLock)
                              .At(anchor::BottomRight, 0, 0)})
                         .Size(theme::IconLarge, theme::IconLarge),
                     side(m_NextClassPanel, m_NextAvatar, m_NextLock, "NextClass"),
                     IconButton(theme::art::ArrowRight, theme::IconSmall).Name("NextClass").Bind(m_NextClassButton)})
                    .Gap(theme::Gap)
                    .AlignMiddle(),
                Row({Literal("", theme::Heading).Name("ClassName").Bind(m_ClassLabel).FillWidth(),
                     Icon(theme::IconSmall).Bind(m_TokenIcon),
                     Literal("", theme::Strong).Name("HeroTokens").Bind(m_TokenText)})
                    .AlignMiddle()
                    .FillWidth(),
                // The panel is moved into the list when the dialog is created, to stand beside the next step.
                Box({VirtualScroll(CellSize, 1).Bind(m_Cells).Name("PassiveCells").Stretch(),
                     Panel(theme::Well, {Literal("", theme::Body).Name("NextStepDesc").Bind(m_DescText).FillWidth(),
                                         Row({Icon(theme::IconSmall).Bind(m_Price1Icon),
                                              Literal("", theme::Strong).Name("Price1").Bind(m_Price1Text).NoWrap()})
                                             .Gap(6)
                                             .AlignMiddle()
                                             .Bind(m_Price1Panel),
                                         Row({Icon(theme::IconSmall).Bind(m_Price2Icon),
                                              Literal("", theme::Strong).Name("Price2").Bind(m_Price2Text).NoWrap()})
                                             .Gap(6)
                                             .AlignMiddle()
                                             .Bind(m_Price2Panel),
                                         Box({Button("bt_passive_upgrade").Name("PassiveUpgrade").Bind(m_UpgradeButton),
                                              Button("bt_passive_upgrade", theme::Quiet)
                                                  .Name("PassiveUpgradeLocked")
                                                  .Bind(m_LockedUpgradeButton)})
                                             .Size(theme::ButtonSize)})
                         .Pad(theme::GapSmall)
                         .Gap(theme::GapSmall)
                         .Width(UpgradePanelWidth)
                         .At(anchor::TopLeft, UpgradePanelLeft, 0)
                         .Name("PassiveUpgradePanel")
                         .Bind(m_UpgradePanel)})
                    .Size(ListWidth, ListHeight()),
                Label("class_passives_done", theme::Caption).Name("PassivesDone").Bind(m_DoneLabel).Hidden(),
                // While a bought step fills and the list glides on, nothing in the dialog takes a press.
                Solid(Color::Clear())
                    .Name("FullScreenLocker")
                    .Bind(m_FullScreenLocker)
                    .Stretch(-theme::Gap)
                    .Hittable()
                    .Hidden()})
        .Name("ClassPassivesDialog");
}

ClassPassivesDialog* ClassPassivesDialog::Open(const std::string& heroClass) {
    const Prefab prefab("ClassPassivesDialog",
                        [heroClass](Node& node) { View<ClassPassivesDialog>(heroClass).blueprint.BuildInto(node); });
    return Dialogs::ShowDialog<ClassPassivesDialog>(prefab, nullptr, 0, false);
}

void ClassPassivesDialog::OnCreated() {
    m_PrevClassButton->Clicked.Add(this, [this] { OnChangeClassButtonClicked(-1); });
    m_NextClassButton->Clicked.Add(this, [this] { OnChangeClassButtonClicked(1); });
    m_UpgradeButton->Clicked.Add(this, [this] {
        if (!_purchasing)
            Purchase().Forget();
    });
    m_LockedUpgradeButton->Clicked.Add(this, [this] { TryShowCannotUpgrade(); });
    // Why a step was refused is told of this dialog: left to fly on as it closes, the words would stand over the
    // barracks' ability buttons under it.
    OnHideAnimMethodStarted.Add(this, [] { UIFactory::ClearNotices(); });
    m_Cells->Spacing = {0, StepGap};
    // Room above the first step for its level line.
    m_Cells->Padding.top = StepGap;
    m_Cells->Padding.bottom = ListBottomRoom;
    // The panel rides in the list's content, so that it scrolls with the step it stands beside.
    if (Node* content = m_Cells->GetNode().Get<ScrollView>()->Content.Get()) {
        Node& panel = *m_UpgradePanel;
        panel.SetParent(NodeRef(*content));
        panel.SetAnchors({0, 1}, {0, 1});
        panel.SetPivot({0, 1});
        panel.SetAnchoredPosition({UpgradePanelLeft, -m_Cells->Padding.top});
    }
    Assign(_curHeroClass);
}

void ClassPassivesDialog::OnDestroyed() {
    // The hand on the close goes with it, unless a new step has taken the overlay meanwhile.
    if (TutorialPanel* panel = GameEnv::TutorialPanel();
        panel && _pointsAtClose && GameEnv::ActiveTutorial() == TutorialFlag::None) {
        panel->HideTutorial();
        if (!_overlayWasActive)
            panel->GetNode().SetActive(false);
    }
    BaseDialog::OnDestroyed();
}

void ClassPassivesDialog::OnChangeClassButtonClicked(int dir) {
    if (dir != 1 && dir != -1)
        Fail("bad dir: '{}'", dir);
    if (_classes.empty() || _purchasing)
        return;
    const auto count = static_cast<int>(_classes.size());
    const auto at = static_cast<int>(std::find(_classes.begin(), _classes.end(), _curHeroClass) - _classes.begin());
    Assign(_classes[static_cast<std::size_t>(((at + dir) % count + count) % count)]);
}

void ClassPassivesDialog::Assign(std::string heroClass) {
    UserEnv& user = GameEnv::UserEnv();
    const BarracksEnv& barracks = GameEnv::BarracksEnv();
    if (GameEnv::ActiveTutorial() == TutorialFlag::PassiveUpgradeHero)
        user.TrySendStatisticsStageFlag(StatisticsStage::StartPassiveUpgradeHero);
    _purchasing = false;
    m_FullScreenLocker->GetNode().SetActive(false);
    _curHeroClass = heroClass;
    _classes = ClassOrder();
    // A class the tables lack shows an empty track.
    _counter = Contains(Conf::HeroClassList, heroClass) ? user.GetPassiveUpgradeLevel(heroClass) : 0;
    const PassiveUpgradeCheck check = user.CanClassPassiveUpgrade(heroClass);
    _canUpgrade = check.ok;
    _errorKey = check.errorKey;

    const auto count = static_cast<int>(_classes.size());
    const auto at = static_cast<int>(std::find(_classes.begin(), _classes.end(), heroClass) - _classes.begin());
    const std::string previous = count > 1 ? _classes[static_cast<std::size_t>((at - 1 + count) % count)] : "";
    const std::string next = count > 1 ? _classes[static_cast<std::size_t>((at + 1) % count)] : "";
    const bool locked = !barracks.IsUnlockedClass(heroClass);
    m_CurAvatar->GetNode().SetActive(Catalogue::Exists<Sprite>(AvatarKey(heroClass)));
    if (Catalogue::Exists<Sprite>(AvatarKey(heroClass)))
        m_CurAvatar->SetSpriteByKey(AvatarKey(heroClass));
    m_CurAvatar->SetColor(locked ? theme::Locked : Color::White());
    m_CurLock->GetNode().SetActive(locked);
    for (const auto& [panel, image, lock, kind] : {std::tuple{&m_PrevClassPanel, &m_PrevAvatar, &m_PrevLock, previous},
                                                   std::tuple{&m_NextClassPanel, &m_NextAvatar, &m_NextLock, next}}) {
        (*panel)->SetActive(!kind.empty());
        if (kind.empty())
            continue;
        const bool sideLocked = !barracks.IsUnlockedClass(kind);
        (*lock)->GetNode().SetActive(sideLocked);
        (*image)->GetNode().SetActive(Catalogue::Exists<Sprite>(AvatarKey(kind)));
        if ((*image)->GetNode().IsActive()) {
            (*image)->SetSpriteByKey(AvatarKey(kind));
            (*image)->SetColor(sideLocked ? theme::Locked : Color::White());
        }
    }
    // A locked class is shown, never browsed to.
    m_PrevClassButton->SetInteractable(!previous.empty() && barracks.IsUnlockedClass(previous));
    m_NextClassButton->SetInteractable(!next.empty() && barracks.IsUnlockedClass(next));
    m_ClassLabel->SetText(Lang::GetString(heroClass));
    styles::LoadIcon(*m_TokenIcon, VOCost::GetCostPath(VOCost::TokenHero, true));
    m_TokenText->SetText(std::to_string(user.GetCost(VOCost::TokenHero)));

    _steps.clear();
    for (const VOHeroPassiveUpgrade& row : Conf::HeroPassiveUpgrades)
        if (row.Class == heroClass)
            _steps.push_back(&row);
    static const Prefab cell("PassiveCell", [](Node& node) { CellTemplate().blueprint.BuildInto(node); });
    m_Cells->Init(cell, [this](Node& node, int index) { FillCell(node, index); }, static_cast<int>(_steps.size()));
    if (!_steps.empty())
        m_Cells->ScrollTo(FocusIndex());
    RefreshUpgradePanel();
    RefreshTutorial().Forget();
}

Task<> ClassPassivesDialog::RefreshTutorial() {
    const bool tutorial = IsPassiveTutorial();
    if (CloseBt)
        CloseBt->SetInteractable(!tutorial);
    if (!tutorial)
        co_return;
    // The buttons have their places once the panel is laid out.
    co_await NextFrame();
    if (TutorialPanel* panel = GameEnv::TutorialPanel(); panel && m_UpgradeButton->GetNode().IsActiveInHierarchy())
        panel->ShowTapScreenOn(TutorialTapStyle::SoftSquare, m_UpgradeButton->GetNode(), TutorialShift);
}

void ClassPassivesDialog::FillCell(Node& cell, int index) {
    const VOHeroPassiveUpgrade& step = *_steps.at(static_cast<std::size_t>(index));
    cell.SetName(fmt::format("Passive{}", step.PassiveLevel));
    const bool bought = _counter >= step.PassiveLevel;
    const bool gated = GameEnv::UserEnv().HeroLevel < RequiredUserLevel(step.PassiveLevel);
    cell.Find("Step")->Get<TextLabel>()->SetText(std::to_string(step.PassiveLevel));
    // The cell names the effect; its gold frame and its hint tell that it reaches every hero.
    cell.Find("Desc")->Get<TextLabel>()->SetText(LangHelper::GetEffect(step.Effect));
    std::string desc = StepDescription(step);
    PointHintAt(cell, [desc](std::string& title, std::string& text) {
        title.clear();
        text = desc;
    });
    cell.Find("Bought")->SetActive(bought);
    Image& icon = *cell.Find("Icon")->Get<Image>();
    const std::string_view stat = StepStat(step.Effect.Kind);
    icon.GetNode().SetActive(!stat.empty());
    if (!stat.empty())
        styles::LoadIcon(icon, StatIconKey(stat));
    icon.SetColor(gated ? theme::Locked : Color::White());
    // The last step has nothing to lead to.
    const int last = _steps.back()->PassiveLevel;
    cell.Find("Tail")->SetActive(step.PassiveLevel < last);
    // A step that is filling keeps its tweens; the list refills a cell as it scrolls into view.
    if (index != _fillingIndex) {
        FillOf(cell, "Filler").SetFillAmount(bought ? 1.0f : 0.0f);
        FillOf(cell, "Tail").SetFillAmount(bought ? 1.0f : 0.0f);
    }
    cell.Find("Locked")->SetActive(!bought && gated);
    if (Image* frame = cell.Get<Image>())
        frame->SetColor(step.PassiveLevel % ForAllEveryN == 0 ? theme::Gold : Color::White());
    FillUserLevel(*cell.Find("UserLevel"), index);
}

int ClassPassivesDialog::FocusIndex() const {
    return std::min(_counter, static_cast<int>(_steps.size()) - 1);
}

void ClassPassivesDialog::FillUserLevel(Node& marker, int index) {
    // Every third step opens the next player level; its line is left out over the step that is next to buy.
    marker.SetActive(index % StepsPerUserLevel == 0);
    if (index % StepsPerUserLevel != 0)
        return;
    const int level = index / StepsPerUserLevel + 1;
    // A level the player has reached is drawn in gold; one still ahead is greyed and locked.
    const bool reached = GameEnv::UserEnv().HeroLevel >= level;
    const Color colour = reached ? theme::Gold : theme::Locked;
    TextLabel& label = *marker.Find("Level")->Get<TextLabel>();
    label.SetText(Lang::getReplaceString("barracks_level", "__VALUE__", std::to_string(level)));
    label.SetColor(colour);
    marker.Find("Level")->Find("LevelLock")->SetActive(!reached);
    Node& line = *marker.Find("Line");
    line.SetActive(index != FocusIndex());
    for (const char* side : {"LineLeft", "LineRight"})
        line.Find(side)->Get<Image>()->SetColor(colour);
    PointHintAt(marker, [level](std::string& title, std::string& text) {
        title.clear();
        text = Lang::getReplaceString(
            "hero_passives_user_level_hint",
            {{"__REQ__", std::to_string(level)}, {"__CUR__", std::to_string(GameEnv::UserEnv().HeroLevel)}});
    });
}

void ClassPassivesDialog::RefreshUpgradePanel() {
    const VOHeroPassiveUpgrade* next = nullptr;
    for (const VOHeroPassiveUpgrade* step : _steps)
        if (step->PassiveLevel == _counter + 1)
            next = step;
    m_UpgradePanel->SetActive(next != nullptr);
    m_DoneLabel->GetNode().SetActive(next == nullptr && !_steps.empty());
    PositionUpgradePanel().Forget();
    if (!next)
        return;
    const UserEnv& user = GameEnv::UserEnv();
    const std::vector<VOCost> prices = UserEnv::GetClassPassiveUpgradesCost(_counter + 1);
    const std::array<std::tuple<Ref<Node>*, Ref<Image>*, Ref<TextLabel>*>, 2> slots{
        std::tuple{&m_Price1Panel, &m_Price1Icon, &m_Price1Text},
        std::tuple{&m_Price2Panel, &m_Price2Icon, &m_Price2Text}};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const auto& [panel, icon, label] = slots[i];
        (*panel)->SetActive(i < prices.size());
        if (i < prices.size()) {
            const VOCost& price = prices[i];
            styles::LoadIcon(**icon, VOCost::GetCostPath(price.Kind, true));
            (*label)->SetText(std::to_string(price.Count()));
            (*label)->SetColor(user.CheckCost(price) ? theme::Cream : theme::Bad);
        }
    }
    m_DescText->SetText(StepDescription(*next));
    const bool notEnough = _errorKey.starts_with(LangHelper::lb_not_enough_);
    const bool offered = _canUpgrade || notEnough;
    m_UpgradeButton->GetNode().SetActive(offered);
    m_LockedUpgradeButton->GetNode().SetActive(!offered);
    // The tint too, or the first press or hover would bring the button back to full strength.
    const float alpha = notEnough ? NotEnoughUpgradeButtonAlpha : 1.0f;
    m_UpgradeButton->NormalColor.a = alpha;
    if (Image* image = m_UpgradeButton->GetNode().Get<Image>())
        image->SetAlpha(alpha);
    m_UpgradeButton->SetInteractable(true);
}

Task<> ClassPassivesDialog::PositionUpgradePanel() {
    const Ref<ClassPassivesDialog> self(*this);
    co_await NextFrame();
    if (!self || self->_steps.empty())
        co_return;
    // Beside the next step, or the last one once the track is done, with the list brought round to it.
    const int target = self->FocusIndex();
    Node& panel = *self->m_UpgradePanel;
    const Vec2 place = self->m_Cells->PlaceOf(target);
    panel.SetAnchoredPosition({panel.AnchoredPosition().x, -place.y});
    self->m_Cells->ScrollTo(target);
}

bool ClassPassivesDialog::TryShowCannotUpgrade() {
    if (_canUpgrade)
        return false;
    std::string text = Lang::GetString(_errorKey);
    if (_errorKey == "hero_passive_upgrade_err_required_user_level")
        text = Lang::getReplaceString(_errorKey, "__LEVEL__", std::to_string(RequiredUserLevel(_counter + 1)));
    UIFactory::FlightText(text, true);
    return true;
}

Task<> ClassPassivesDialog::GlideTo(int index) {
    auto* view = m_Cells->GetNode().Get<ScrollView>();
    if (!view || index < 0)
        co_return;
    const Vec2 start = view->NormalizedPosition();
    m_Cells->ScrollTo(index);
    const Vec2 target = view->NormalizedPosition();
    view->SetNormalizedPosition(start);
    // Near the ends of the list the next step may already be where it would go.
    if (std::abs(target.y - start.y) < 1e-4f && std::abs(target.x - start.x) < 1e-4f)
        co_return;
    view->StopMovement();
    // Fast at first, then easing into place; on real time, so that a paused game glides alike.
    for (float t = 0; t < 1;) {
        co_await NextFrame();
        t = std::min(1.0f, t + AfterUpgradeFocusOnCellSpeed * FrameLoop::UnscaledDeltaTime());
        const float eased = 1 - (1 - t) * (1 - t);
        view->SetNormalizedPosition(start + (target - start) * eased);
    }
}

Task<> ClassPassivesDialog::Purchase() {
    if (TryShowCannotUpgrade())
        co_return;
    const int index = _counter;
    UserEnv& user = GameEnv::UserEnv();
    user.PerformClassPassiveUpgrade(_curHeroClass);
    // A refusal of an earlier press no longer holds.
    UIFactory::ClearNotices();
    const bool endsTutorial = IsPassiveTutorial();
    if (endsTutorial) {
        GameEnv::CompleteTutorialFlag(TutorialFlag::PassiveUpgradeHero);
        user.TrySendStatisticsStageFlag(StatisticsStage::FinishPassiveUpgradeHero);
        if (TutorialPanel* panel = GameEnv::TutorialPanel())
            panel->HideTutorial();
    }
    // Every press waits while the bought step fills.
    _purchasing = true;
    m_FullScreenLocker->GetNode().SetActive(true);
    for (PushButton* button : {m_UpgradeButton.Get(), m_PrevClassButton.Get(), m_NextClassButton.Get(), CloseBt.Get()})
        if (button)
            button->SetInteractable(false);
    SoundManager::PlayOneShotIfStarted("Sounds/UI/Click");
    // The bought step fills, then the list moves on to the next one.
    m_Cells->ScrollTo(index);
    co_await NextFrame();
    if (Node* cell = m_Cells->CellAt(index)) {
        // The step fills, then the chain down to the next one.
        Image& filler = FillOf(*cell, "Filler");
        Image& tail = FillOf(*cell, "Tail");
        const bool hasTail = cell->Find("Tail")->IsActive();
        filler.SetFillAmount(0);
        if (hasTail)
            tail.SetFillAmount(0);
        _fillingIndex = index;
        co_await Tweens::Fill(Ref<Image>(filler), 1, FillSeconds).SetOwner(this).Play();
        if (hasTail)
            co_await Tweens::Fill(Ref<Image>(tail), 1, TailFillSeconds).SetOwner(this).Play();
        _fillingIndex = -1;
    }
    co_await GlideTo(std::min(index + 1, static_cast<int>(_steps.size()) - 1));
    SoundManager::PlayOneShotIfStarted("Sounds/UI/LevelUp");
    Assign(_curHeroClass);
    if (const auto barracks = Dialogs::FindMediator<BarracksMediator>())
        barracks->UpdateHero();
    if (endsTutorial) {
        co_await NextFrame();
        // The step is over, so the overlay was put away; it comes back for the close alone.
        if (TutorialPanel* panel = GameEnv::TutorialPanel(); panel && CloseBt) {
            _overlayWasActive = panel->GetNode().IsActive();
            panel->GetNode().SetActive(true);
            panel->ShowTapScreenOn(TutorialTapStyle::SoftSquare, CloseBt->GetNode(), TutorialShift);
            _pointsAtClose = true;
        }
    }
}

} // namespace vm::game
