#include "game/combat/screen/board_ui.h"

#include "base/log.h"
#include "base/text.h"
#include "engine/render/camera.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/cell_drop.h"
#include "game/combat/board/combat_board.h"
#include "game/combat/board/enemy_bar.h"
#include "game/combat/cards/active_spell_button.h"
#include "game/combat/cards/board_hero_panel.h"
#include "game/combat/cards/board_spells_panel.h"
#include "game/combat/cards/card_cast.h"
#include "game/combat/cards/cheat_add_card_dialog.h"
#include "game/combat/cards/enemy_hint_panel.h"
#include "game/combat/screen/hud_panels.h"
#include "game/combat/screen/icons.h"
#include "game/combat/screen/resources_global_panel.h"
#include "game/settings/debug_element.h"
#include "game/shell/camera_manager.h"
#include "game/shell/game_env.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/hint_panel.h"
#include "game/ui/ui_factory.h"
#include "kit/lang.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/units/combat_records.h"
#include "rules/config/cost.h"
#include "rules/config/enemies.h"
#include "rules/config/spells.h"
#include "rules/game_rules.h"

#include <algorithm>
#include <cmath>

namespace vm::game {

using namespace ui;

namespace {

constexpr int MaxCells = 3;
constexpr Vec2 CellSize{300, 250};
/// The part of the screen under the bottom block's top, where a card let go goes back to the hand.
constexpr float HandReach = 460 + BoardSpellsPanel::HandHeight;
/// The big end-turn button stands where the spent hand was, clear of the piles below it.
constexpr float BigEndTurnWidth = 420;
/// The rating's round and damage pill hangs from the top; the round's banner hangs just below it, above the foes at
/// the back of the arena, whose plates it crossed in the middle of the screen.
constexpr float RatingPillTop = 190;
constexpr float RoundBannerTop = RatingPillTop + 74;

TextLabel* LabelIn(Node& node, std::string_view name) {
    Node* found = node.Find(name);
    return found ? found->Get<TextLabel>() : nullptr;
}

void SetLabel(Node& node, std::string_view name, const std::string& text) {
    if (TextLabel* label = LabelIn(node, name))
        label->SetText(text);
}

std::string CellIcon(BoardCellType type) {
    switch (type) {
    case BoardCellType::Enemy:
        return "Combat/Hud/Fight";
    case BoardCellType::Chest:
    case BoardCellType::PrizeChest:
        return "Icons/Rares/rares.spriteatlas[prize_chest]";
    case BoardCellType::SpellBox:
    case BoardCellType::ShopSpell:
    case BoardCellType::CardLevelUp:
        return "Icons/Rares/rares.spriteatlas[card]";
    case BoardCellType::ShopSphere:
        return "Icons/Rares/rares.spriteatlas[crystal]";
    case BoardCellType::ClassBonus:
    case BoardCellType::Buff:
        return "Icons/Rares/rares.spriteatlas[exp]";
    case BoardCellType::Trap:
    case BoardCellType::Secret:
        return "Icons/Rares/rares.spriteatlas[mdust]";
    case BoardCellType::DeathToken:
        return "Combat/Defeat";
    default:
        return "Icons/Rares/rares.spriteatlas[token_hero]";
    }
}

/// What the player reads on a cell. A secret keeps its secret until the hero stands on it.
std::string CellTitle(const BoardCellData& cell) {
    return Lang::GetString("cell_" + VOBoardCell::ConvertCellType(cell.Cell.Type));
}

Element HudButton(std::string icon, std::string name, Ref<PushButton>& bound) {
    return IconButton(std::move(icon), 132).Name(std::move(name)).Bind(bound);
}

} // namespace

Element BoardUI::Build() {
    Elements cells;
    _cellButtons.resize(MaxCells);
    for (int i = 0; i < MaxCells; ++i)
        cells.push_back(CellButton(i).Bind(_cellButtons[static_cast<std::size_t>(i)]).Hidden());

    Element top =
        Row({HudButton("Combat/Hud/Pause", "PauseBt", PauseButton),
             // The actions set the gold as they play, so it does not follow the stock by itself. A dialog
             // over the screen that shows its own panel hides this one.
             View<ResourcesGlobalPanel>(ResourcesGlobalPanel::Options{.yieldToOthers = true}).Bind(_resources),
             Spacer(), HudButton("Combat/Hud/Drops", "DropBt", DropButton),
             HudButton("Combat/Hud/Exit", "ExitBt", ExitButton)})
            .AlignMiddle()
            .Gap(theme::Gap)
            .Pad(Insets::Sides(theme::Gap, theme::Gap))
            .Name("TopBar")
            .Bind(TopBar);

    // The enemies' bars float over their figures, under the rest of the screen.
    Element arena = Box({}).Stretch().Name("Arena").Bind(ArenaPanel).Hidden();
    Element path = Column({Label("board_path_title", theme::Heading).Bind(_pathTitle),
                           Row(std::move(cells)).Gap(theme::GapLarge).AlignBottom()})
                       .Gap(theme::Gap)
                       .AlignMiddle()
                       .Name("Path")
                       .Bind(PathPanel);

    Element bottom =
        Panel(theme::Well, {View<BoardHeroPanel>().Bind(HeroPanelView).Bind(HeroPanel),
                            Box({View<BoardSpellsPanel>().Bind(SpellsPanel).DockTop()})
                                .FillWidth()
                                .Height(BoardSpellsPanel::PileSize.y + theme::GapSmall + BoardSpellsPanel::HandHeight)
                                .Bind(_cardsBox)})
            .Gap(theme::Gap)
            .Name("BottomBlock")
            .Bind(BottomBlock);

    return Box({std::move(arena),
                SafeBox({std::move(top).DockTop(0, theme::GapSmall),
                         Box({std::move(path)}).Stretch(Insets{0, 760, 0, 180}),
                         // A card let go in here is aimed at the board; under it, it goes back to the hand.
                         Box({})
                             .Stretch(Insets{0, HandReach, 0, 150})
                             .Name("TargetingArea")
                             .Bind(TargetingArea)
                             .PassThrough(),
                         HudButton("Combat/Hud/ToHero", "ResetScrollBt", ResetScrollToPlayerButton)
                             .At(anchor::TopRight, -theme::Gap, -(132 + theme::Gap * 2))
                             .Hidden(),
                         std::move(bottom).DockBottom(theme::GapSmall, theme::GapSmall),
                         // A dragged card goes over the hand and under the marks, so that a card dragged onto a foe
                         // leaves its mark and damage preview readable.
                         Box({}).Stretch().Name("DragLayer").PassThrough(), View<CardTargetMarks>().Bind(TargetMarks)}),
                Box({}).Stretch().Name("Loot").Bind(_lootLayer).PassThrough(), View<EnemyHintPanel>().Bind(EnemyHint),
                View<ActiveSpellHintPanel>().Bind(ActiveSpellHint),
                View<CheatAddCardDialog>().Bind(m_CheatAddCardDialog),
                RowPanel(theme::Ribbon, {Literal("", theme::Banner).Name("RoundText").Bind(_roundText).NoWrap()})
                    .Name("RoundPanel")
                    .Bind(_roundNode)
                    .At(anchor::Top, 0, -RoundBannerTop)
                    .PassThrough()
                    .Hidden(),
                RowPanel(theme::Pill, {Literal("", theme::Small).Name("RatingRound").Bind(_ratingRound),
                                       Icon(VOCost::GetCostPath(VOCost::Gold, true), theme::IconSmall),
                                       Literal("0", theme::Number).Name("RatingDamage").Bind(_ratingDamage)})
                    .AlignMiddle()
                    .Gap(theme::GapSmall)
                    .Name("RatingInfoPanel")
                    .Bind(_ratingNode)
                    .At(anchor::Top, 0, -RatingPillTop)
                    .PassThrough()
                    .Hidden(),
                // Texts over the hero's panel ride with it as the hand brings it up or takes it down.
                Box({Box({}).Stretch().Name("HeroTexts").Bind(_heroTextLayer).PassThrough()})
                    .Stretch()
                    .Name("FloatingTexts")
                    .Bind(_textLayer)
                    .PassThrough(),
                PauseDialogTemplate().Bind(PauseDialog).Hidden(),
                TimeOverDialogTemplate(TimeOverLeaveBt).Bind(RatingTimeOverDialog).Hidden()})
        .Name("BoardUI");
}

Element BoardUI::CellButton(int index) {
    return Tappable(Panel(theme::Card, {Icon(theme::IconLarge).Name("CellIcon"),
                                        Literal("", theme::Strong).Name("CellTitle").NoWrap()})
                        .AlignMiddle()
                        .Gap(theme::GapSmall))
        .Size(CellSize)
        .Name(fmt::format("CellSlot{}", index));
}

Element BoardUI::PauseDialogTemplate() {
    // Going on is always at hand; leaving, while it is not open yet, says when it will be.
    return DialogFrame(
               "pause_title", {.close = &PauseCloseBt},
               {Label("pause_desc", theme::Body).Name("PauseDesc").Bind(PauseDesc),
                Row({Button("bt_leave_combat", theme::Danger).Bind(PauseLeaveBt),
                     Button("bt_resume", theme::Primary).Name("PauseContinueBt").Bind(PauseContinueBt)})
                    .Gap(theme::Gap)
                    .AlignMiddle(),
                Label("pause_leave_later", theme::Caption).Name("PauseLeaveNote").Bind(PauseLeaveNote).Hidden()})
        .Name("PauseDialog");
}

void BoardUI::OnCreated() {
    SectionDialog::OnCreated();
    _goldLabel = _resources->GoldText();
    // The turn's buttons stand beside the piles.
    Node& controls = *SpellsPanel->ControlsSlot;
    Button("bt_update_cards", theme::Secondary)
        .Name("UpdateCardsBt")
        .Bind(UpdateCardsBt)
        .Width(250)
        .Hidden()
        .Instantiate(controls);
    Button("bt_end_turn", theme::Primary).Name("EndTurnBt").Bind(EndTurnBt).Width(280).Instantiate(controls);
    // With no actions left the turn's button stands out, but where the normal one was, so that the tap a player
    // makes there still ends the turn: it covers the normal button's place and grows toward the piles.
    Button("bt_end_turn_big", theme::Premium)
        .Name("EndTurnBigBt")
        .Bind(EndTurnBigBt)
        .Width(BigEndTurnWidth)
        .Hidden()
        .Instantiate(controls);
    // Beside the turn's button there is room for two short lines, not for one; wide enough that the longer of
    // "Добавить карту" reads at the least size.
    ButtonWith({Label("bt_add_card", theme::ButtonText).WrapWhenCramped()}, theme::Quiet)
        .Name("CheatAddCardBt")
        .Bind(CheatAddCardBt)
        .Size(260, theme::ButtonSize.y)
        .Hidden()
        .Instantiate(controls);
    CheatAddCardBt->Clicked.Add(this, [this] { m_CheatAddCardDialog->Show(CheatAddCardDialog::AllCards()); });
    ActiveSpellHint->Holder = BottomBlock;
    HeroPanelView->ActiveSpell().HintRequested.Add(
        this, [this](ActiveSpellButton* button) { ActiveSpellHint->OnHint(button); });
}

Element BoardUI::TimeOverDialogTemplate(Ref<PushButton>& leave) {
    // No close button: the fight can only be left.
    return DialogFrame("lb_time_over", {},
                       {Label("lb_time_over_desc", theme::Body), Button("bt_leave_combat", theme::Danger).Bind(leave)})
        .Name("RatingTimeOverDialog");
}

void BoardUI::OnShow() {
    SectionDialog::OnShow();
    CreateLayers();
    if (!PauseDialog->Get<game::PauseDialog>()) {
        PauseDialog->Add<game::PauseDialog>();
        RatingTimeOverDialog->Add<game::RatingTimeOverDialog>();
        RatingTimeOverDialog->Add<HidesTutorial>();
        _roundPanel = _roundNode->Add<RoundPanel>();
        _roundPanel->Bind(_roundText);
        _ratingInfo = _ratingNode->Add<RatingInfoPanel>();
        _ratingInfo->Bind(_ratingRound, _ratingDamage);
        PauseCloseBt->Clicked.Add(this, [this] { PauseDialog->Get<game::PauseDialog>()->ClosePressed(); });
        PauseContinueBt->Clicked.Add(this, [this] { PauseDialog->Get<game::PauseDialog>()->ClosePressed(); });
        PauseLeaveBt->Clicked.Add(this, [this] { PauseDialog->Get<game::PauseDialog>()->LeavePressed(); });
        TimeOverLeaveBt->Clicked.Add(
            this, [this] { RatingTimeOverDialog->Get<game::RatingTimeOverDialog>()->LeavePressed(); });
        // The pause stands clear of the tutorial's marks.
        PauseDialog->Add<HidesTutorial>();
    }
    CreateBottomSequence();
    // A fight of the tutorial soon shows its hands: their pictures are painted as it opens, not in a cast's frame.
    if (GameRules::IsTutorial())
        if (TutorialPanel* tutorial = GameEnv::TutorialPanel())
            tutorial->PaintHandsAhead();
    // A card is aimed at the figure of the enemy at each place as the camera shows it, wherever the figure is now.
    SpellsPanel->SetTargeting(TargetingArea, {});
    SpellsPanel->SetDragArea(Require(GetNode().Find("DragLayer"), "The drag layer"));
    SpellsPanel->AimOf = [this](CombatUnitPosition slot, Vec2 point) { return AimOf(slot, point); };
    SpellsPanel->Assign();
    EnemyHint->OnHint(nullptr);
    ActiveSpellHint->OnHint(nullptr);
    m_CheatAddCardDialog->Hide();
    CheatAddCardBt->GetNode().SetActive(DebugElement::IsShowCheats());
}

void BoardUI::ShowPath(const std::vector<BoardCellData>& cells, MapPos hero, const std::vector<MapPos>& forward,
                       bool clickable) {
    std::vector<const BoardCellData*> shown;
    for (const MapPos& pos : forward)
        for (const BoardCellData& cell : cells)
            if (cell.Cell.PosX == pos.X && cell.Cell.PosY == pos.Y)
                shown.push_back(&cell);
    (void)hero;
    for (std::size_t i = 0; i < _cellButtons.size(); ++i) {
        Node& button = *_cellButtons[i];
        if (i >= shown.size()) {
            button.SetActive(false);
            continue;
        }
        const BoardCellData& cell = *shown[i];
        button.SetActive(true);
        button.SetName(fmt::format("Cell {},{}", cell.Cell.PosX, cell.Cell.PosY));
        SetLabel(button, "CellTitle", CellTitle(cell));
        if (Node* icon = button.Find("CellIcon"))
            ShowIcon(*icon->Get<Image>(), CellIcon(cell.Cell.Type));
        if (auto* push = button.Get<PushButton>()) {
            push->SetInteractable(clickable);
            push->Clicked.Clear();
            const MapPos pos{cell.Cell.PosX, cell.Cell.PosY};
            push->Clicked.Add(this, [this, pos] {
                if (CellTapped)
                    CellTapped(pos);
            });
        }
    }
    _pathTitle->SetText(Lang::GetString(shown.empty() ? "board_path_end" : "board_path_title"));
}

void BoardUI::SetCombatMode(bool inCombat) {
    _combatMode = inCombat;
    ArenaPanel->SetActive(inCombat);
    PathPanel->SetActive(!inCombat && !_boardShown);
    SyncCardBlock();
}

void BoardUI::CreateLayers() {
    if (!_enemyBars) {
        _enemyBars = ArenaPanel->Add<EnemyBarsLayer>();
        // No bar rises under the buttons at the top or under a hint there.
        _enemyBars->CeilingOf = [this]() -> std::optional<float> {
            std::optional<float> ceiling;
            const float gap = theme::GapSmall * GetNode().WorldScale().y;
            if (TopBar && TopBar->IsActiveInHierarchy())
                ceiling = TopBar->WorldRect().min.y - gap;
            if (const HintPanel* hint = HintPanel::Instance(); hint && hint->IsShown()) {
                const Rect shown = hint->Container().WorldRect();
                if (shown.Center().y > GetNode().WorldRect().Center().y)
                    ceiling = std::min(ceiling.value_or(shown.min.y - gap), shown.min.y - gap);
            }
            return ceiling;
        };
    }
    if (!_loot) {
        _loot = _lootLayer->Add<LootFlight>();
        _loot->Landed = [this](const VOCost& reward) {
            if (reward.Kind == VOCost::Gold)
                UpdateResourceLabels(VOCost::Gold, _goldValue + reward.Count());
        };
    }
}

void BoardUI::ShowPause(bool inFight) {
    PauseDesc->SetKey(inFight ? "pause_desc" : "pause_desc_board");
    PauseDialog->Get<game::PauseDialog>()->Show();
    PlaceInScreenDialog(*PauseDialog);
}

void BoardUI::SetPauseLeave(bool open, bool lockedByProgress) {
    PauseLeaveBt->SetInteractable(open);
    if (PauseLeaveNote->IsActive() != lockedByProgress) {
        PauseLeaveNote->SetActive(lockedByProgress);
        Layout::MarkDirty(*PauseDialog);
    }
}

void BoardUI::PlaceInScreenDialog(Node& dialog) const {
    // It lies inside the screen, away from the dialog stack and its shared dim, which takes the first veil it finds
    // in the screen for the screen's own and hides it: the dialog dims the fight itself.
    if (Node* veil = dialog.Find("Veil"))
        veil->SetActive(true);
    Layout::Rebuild(dialog);
    const Node* parent = dialog.Parent();
    const Node* topBar = PauseButton->GetNode().Parent();
    if (!parent || !topBar)
        return;
    // Measured unscaled, as the dialog stands once it has swollen in; its title ribbon rises over its frame.
    const float unit = parent->WorldScale().y;
    const Node* ribbon = dialog.Find("TitleRibbon");
    const float rise = ribbon && ribbon->IsActive() ? ribbon->Size().y / 2 + 4 : 0;
    const float height = (dialog.Size().y + rise) * unit;
    const float bottom = BottomBlock->WorldRect().max.y + theme::Gap * unit;
    const float top = topBar->WorldRect().min.y - theme::Gap * unit;
    const Rect screen = parent->WorldRect();
    const float centre = top - bottom >= height ? (top + bottom) / 2 : screen.Center().y;
    // The frame's middle lies half the ribbon's rise under the middle of the whole.
    const float target = centre - rise * unit / 2;
    const Vec2 at = dialog.AnchoredPosition();
    const float now = dialog.WorldRect().Center().y;
    dialog.SetAnchoredPosition({at.x, at.y + (target - now) / unit});
}

bool BoardUI::ShowTimeOver() {
    // The mediator first asks before the screen has shown and made the dialog's parts; it asks again at each refresh.
    game::RatingTimeOverDialog* dialog = RatingTimeOverDialog->Get<game::RatingTimeOverDialog>();
    if (!dialog || IsTimeOverShown())
        return false;
    dialog->Show();
    PlaceInScreenDialog(*RatingTimeOverDialog);
    return true;
}

bool BoardUI::IsPauseShown() const {
    return PauseDialog->IsActive();
}

bool BoardUI::IsTimeOverShown() const {
    return RatingTimeOverDialog->IsActive();
}

void BoardUI::ShowNewRound(const CombatEnv& env) {
    if (!env.IsRatingMap())
        return;
    _roundPanel->Show(RoundPanel::TextFor(env));
    if (_ratingInfo->TryShow(env, _combatMode))
        _ratingInfo->Refresh(env);
}

void BoardUI::ShowRatingDamage(const CombatEnv& env) {
    if (!_ratingInfo->TryShow(env, _combatMode))
        return;
    if (_ratingInfo->ShowedCounter == 1)
        _ratingInfo->RefreshRound(env);
    _ratingInfo->RefreshDamage();
}

void BoardUI::SyncRatingInfo(const CombatEnv& env) {
    if (!_ratingInfo)
        return;
    if (_ratingInfo->TryShow(env, _combatMode) && _ratingInfo->ShowedCounter == 1)
        _ratingInfo->Refresh(env);
}

void BoardUI::SetBoard(CombatBoard* board) {
    CreateLayers();
    _enemyBars->SetBoard(board);
    _board = board ? Ref<CombatBoard>(*board) : Ref<CombatBoard>();
    if (board)
        board->SetTextLayer(_textLayer);
}

int BoardUI::RunActionCounter() {
    return GameRules::CombatEnv().RunActionCounter();
}

Node* BoardUI::EnemySlot(CombatUnitPosition slot) const {
    if (!_enemyBars)
        return nullptr;
    for (BoardEnemyBar* bar : _enemyBars->Bars())
        if (bar->Data().UnitPosition == slot)
            return &bar->GetNode();
    return nullptr;
}

AimCandidate BoardUI::AimOf(CombatUnitPosition slot, Vec2 point) const {
    return AimOnBoard(_board.Get(), _enemyBars.Get(), Camera::Main(), slot, point);
}

Node* BoardUI::EnemyBarOf(int unitIndex) const {
    if (!_enemyBars)
        return nullptr;
    BoardEnemyBar* bar = _enemyBars->GetEnemyPanel(unitIndex);
    return bar ? &bar->GetNode() : nullptr;
}

bool BoardUI::HasEnemyBar(int unitIndex) const {
    return _enemyBars && _enemyBars->GetEnemyPanel(unitIndex) != nullptr;
}

void BoardUI::AddEnemyBar(const UpdateEnemyData& enemy) {
    EnemyBars().AddEnemyPanel(enemy, RunActionCounter());
}

void BoardUI::RemoveEnemyBar(int unitIndex) {
    EnemyBars().RemoveEnemyPanel(unitIndex);
}

void BoardUI::UpdateEnemyBar(const UpdateEnemyData& enemy, int incoming) {
    if (BoardEnemyBar* bar = EnemyBars().GetEnemyPanel(enemy.UnitIndex))
        bar->UpdateInterface(enemy, incoming, true, RunActionCounter());
}

void BoardUI::UpdateEnemyBarAtHit(const UpdateEnemyData& enemy) {
    if (BoardEnemyBar* bar = EnemyBars().GetEnemyPanel(enemy.UnitIndex))
        bar->UpdateInterface(enemy, 0, false, RunActionCounter());
}

void BoardUI::MarkTargets(const std::vector<int>& unitIndexes) {
    EnemyBars().MarkTargets(unitIndexes);
}

Task<> BoardUI::PlayDropAnimation(std::vector<VOCost> rewards, std::optional<Vec2> from) {
    const auto centre = [](const Node& node) {
        const Rect rect = node.WorldRect();
        return rect.min + rect.Size() * 0.5f;
    };
    LootFlight& loot = Loot();
    loot.GoldTarget = centre(_goldLabel->GetNode());
    loot.DropTarget = centre(DropButton->GetNode());
    co_await loot.PlayDropAnimation(std::move(rewards), from ? *from : centre(GetNode()));
}

void BoardUI::UpdateHero(const UpdateHeroData& hero, int incoming, const CombatEnv* env) {
    HeroPanelView->Assign(hero, incoming, env);
    HeroPanelView->SyncActionPoints();
    SpellsPanel->SyncFreezeHandBackground(hero.HaveFreezeHandEffect);
}

float BoardUI::HeroPanelDownY() {
    // The deck's stack reaches below its frame, into the hand's room: it stays in sight too.
    return -(theme::GapSmall + BoardSpellsPanel::HandHeight - BoardSpellsPanel::DeckStackDepth);
}

void BoardUI::CreateBottomSequence() {
    if (bottomSequence)
        return;
    _bottomBlockUp = BottomBlock->AnchoredPosition();
    BottomBlock->SetAnchoredPosition(_bottomBlockUp + Vec2(0, HeroPanelDownY()));
    bottomSequence = Tweens::NewSequence();
    bottomSequence.Append(Tweens::AnchoredMove(BottomBlock, _bottomBlockUp, BottomSlideSeconds).SetEase(Ease::OutCirc));
    // The hand, out of sight below the screen once the block is down, is put away until it comes up again.
    bottomSequence.SetAutoKill(false).SetOwner(this).OnUpdate([this] { SyncCardBlock(); });
    SyncCardBlock();
}

float BoardUI::BottomBlockShare() const {
    const float down = HeroPanelDownY();
    return Clamp01((BottomBlock->AnchoredPosition().y - _bottomBlockUp.y - down) / -down);
}

void BoardUI::ShowCardBlock(bool show) {
    _cardBlockShown = show;
    CreateBottomSequence();
    if (show)
        bottomSequence.PlayForward();
    else
        bottomSequence.PlayBackwards();
    SyncCardBlock();
}

void BoardUI::ShowCardBlockNow() {
    _cardBlockShown = true;
    CreateBottomSequence();
    bottomSequence.PlayForward();
    bottomSequence.Complete();
    SyncCardBlock();
}

void BoardUI::SyncCardBlock() {
    if (bottomSequence)
        _heroTextLayer->SetAnchoredPosition({0, BottomBlock->AnchoredPosition().y - _bottomBlockUp.y});
    const bool inSight = _cardBlockShown || (bottomSequence && bottomSequence.Position() > 0);
    Node& hand = SpellsPanel->SpellCardContainer();
    if (hand.IsActive() != (inSight && _endTurnMode != 2))
        hand.SetActive(inSight && _endTurnMode != 2);
}

void BoardUI::RefreshEndTurn(int mode, const CombatEnv* env) {
    _endTurnMode = mode;
    EndTurnBt->SetInteractable(mode > 0);
    EndTurnBt->GetNode().SetActive(mode == 1);
    _bigEndTurn = mode >= 2 && env && !env->IsResurrection() && env->RatingRoundAction == RatingRoundActionType::None;
    EndTurnBigBt->GetNode().SetActive(_bigEndTurn);
    RefreshUpdateCardsBt(mode != 1);
    SyncCardBlock();
}

void BoardUI::RefreshUpdateCardsBt(bool forceHide) {
    const auto& hand = SpellsPanel->SpellCards();
    const bool show = !forceHide && !hand.empty() && std::ranges::none_of(hand, [](const Ref<SpellCard>& card) {
        return card && card->Source().Data() && card->Source().Data()->CanCast == CanCastVariance::CanCast;
    });
    UpdateCardsBt->GetNode().SetActive(show);
}

void BoardUI::UpdateResourceLabels(std::string_view kind, int value) {
    if (kind != VOCost::Gold)
        return;
    _goldValue = value;
    _goldLabel->SetText(std::to_string(value));
}

namespace {

// The box around a node and its shown parts, in the world.
Rect ShownRect(const Node& node) {
    Rect rect = node.WorldRect();
    for (const Node* child : node.Children())
        if (child->IsActive()) {
            const Rect inner = ShownRect(*child);
            if (inner.Size().x > 0 && inner.Size().y > 0) {
                rect.min = glm::min(rect.min, inner.min);
                rect.max = glm::max(rect.max, inner.max);
            }
        }
    return rect;
}

// The size a floating text will take, from its style: texts are made and placed in one go, before any layout.
Vec2 FloatExtent(const std::string& text) {
    const float size = ui::theme::Outlined.size;
    const float width = size * (0.6f * static_cast<float>(CharacterCount(text)) + 0.5f);
    // A sentence longer than a line wraps.
    const float lines = std::ceil(width / UIFactory::LineWidth);
    return {std::min(width, UIFactory::LineWidth), size * 1.2f * lines};
}

} // namespace

void BoardUI::FloatText(Node* over, const std::string& text, Color color) {
    FloatText(over, text, color, TextRow{});
}

void BoardUI::FloatText(Node* over, const std::string& text, Color color, TextRow row) {
    // Texts float inside the screen, over the fighter's bar or in the middle of the board.
    Node& layer = over && over->IsInside(*BottomBlock) ? *_heroTextLayer : *_textLayer;
    const Vec2 extent = FloatExtent(text);
    const Rect rect = _textLayer->LocalRect();
    Vec3 at(rect.min.x + rect.Size().x * 0.5f, rect.min.y + rect.Size().y * 0.6f, 0);
    if (over) {
        // From just above the bar or the panel, clear of its labels even at the height of its pop.
        const Rect shown = ShownRect(*over);
        at = layer.InverseTransformPoint(Vec3(shown.Center().x, shown.max.y, 0));
        at.y += FloatGap + extent.y * 0.5f * UIFactory::PopScale;
    } else {
        // A word of no one fighter, such as why a card went back, must not hide what the foes' bars say meanwhile.
        at = ClearOfBars(at, extent);
    }
    // A text given a row stands that many steps up, as the flight would place it over a figure.
    at.y += row.heightFactor * UIFactory::StackStep * static_cast<float>(std::max(0, row.index));
    at.z = 0;
    FloatFrom(layer, at, extent, text, color, row);
}

void BoardUI::FloatUnitText(int unitIndex, Node* over, const std::string& text, Color color) {
    if (over) {
        FloatText(over, text, color);
        return;
    }
    const BoardUnit* unit = _board ? _board->GetUnitByIndex(unitIndex) : nullptr;
    const Camera* lens = Camera::Main();
    const std::optional<Vec3> top = unit && unit->IsLoaded() ? unit->FigureTop() : std::nullopt;
    if (!lens || !top) {
        FloatText(nullptr, text, color);
        return;
    }
    // The bar has gone with the foe: the text rises from over its figure, where the bar stood.
    const Vec3 seen = lens->WorldToScreenPoint(unit->GetNode().TransformPoint(*top));
    if (seen.z <= 0) {
        FloatText(nullptr, text, color);
        return;
    }
    const Vec2 extent = FloatExtent(text);
    Vec3 at = _textLayer->InverseTransformPoint(Vec3(seen.x, seen.y, 0));
    at.y += FloatGap + extent.y * 0.5f * UIFactory::PopScale;
    at.z = 0;
    FloatFrom(*_textLayer, at, extent, text, color, TextRow{});
}

void BoardUI::ShowNotice(const std::string& text) {
    if (_notice)
        _notice->Destroy();
    Node& layer = *_textLayer;
    // Where a finger turned away from the hand or the board looks first, and the same on every screen: a notice that
    // sought a clear place among the foes stood at another height each time.
    const Rect room = HintRoom();
    Vec3 at = layer.InverseTransformPoint(Vec3(room.Center().x, room.min.y, 0));
    at.y += FloatGap;
    at.z = 0;
    const std::size_t before = layer.Children().size();
    // It shows at once, as the fight's other texts do: a refusal is read the moment the finger lifts.
    UIFactory::FlightText(
        text,
        UIFactory::FlightOptions{.parent = Ref<Node>(layer), .customPosition = at, .notice = true, .pivot = {0.5f, 0}});
    if (layer.Children().size() > before)
        _notice = Ref<Node>(*layer.Children().back());
}

Vec3 BoardUI::ClearOfBars(Vec3 at, Vec2 extent) const {
    if (!_enemyBars || !_textLayer)
        return at;
    const Node& layer = *_textLayer;
    const auto local = [&](const Rect& world) {
        const Vec3 low = layer.InverseTransformPoint(Vec3(world.min, 0));
        const Vec3 high = layer.InverseTransformPoint(Vec3(world.max, 0));
        return Rect{glm::min(Vec2(low), Vec2(high)), glm::max(Vec2(low), Vec2(high))};
    };
    std::vector<Rect> bars;
    for (const BoardEnemyBar* bar : _enemyBars->Bars())
        if (bar->GetNode().IsActiveInHierarchy())
            bars.push_back(local(ShownRect(bar->GetNode())));
    if (bars.empty())
        return at;
    // The whole way that it takes, from its pop to the top of its rise.
    const Vec2 half = extent * 0.5f * UIFactory::PopScale;
    const auto path = [&](float y) {
        return Rect{{at.x - half.x, y - half.y}, {at.x + half.x, y + half.y + UIFactory::Rise}};
    };
    const auto isClear = [&](float y) {
        return std::ranges::none_of(bars, [&](const Rect& bar) { return bar.Overlaps(path(y)); });
    };
    const Rect room = local(HintRoom());
    const auto fits = [&](float y) { return y - half.y >= room.min.y && y + half.y + UIFactory::Rise <= room.max.y; };
    for (float step = 0; step <= room.Size().y; step += FloatGap)
        for (const float y : {at.y - step, at.y + step})
            if (fits(y) && isClear(y))
                return {at.x, y, at.z};
    return at;
}

void BoardUI::FloatFrom(Node& layer, Vec3 at, Vec2 extent, const std::string& text, Color color, TextRow row) {
    UIFactory::FlightOptions options;
    options.textColor = color;
    // Only a gain wears the green rim: a hit or a word rimmed in it read as a heal.
    options.outlineColor = color == theme::Good ? UIFactory::GreenOutlineColor() : theme::Outlined.outlineColor;
    options.delay = row.delay;
    options.parent = Ref<Node>(layer);
    // Texts rise at one pace, so one that starts clear of those still rising on its layer stays clear of them.
    std::erase_if(_rising, [](const RisingText& text) { return !text.node || text.node->IsDestroyed(); });
    for (std::size_t pass = 0; pass <= _rising.size(); ++pass) {
        bool moved = false;
        for (const RisingText& other : _rising) {
            if (other.node->Parent() != &layer)
                continue;
            const Vec3 there = other.node->LocalPosition();
            const float apart = (other.size.y + extent.y) * 0.5f + FloatGap;
            const bool across = std::abs(there.x - at.x) < (other.size.x + extent.x) * 0.5f;
            if (across && std::abs(there.y - at.y) < apart - 0.5f) {
                at.y = there.y + apart;
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    options.customPosition = at;
    const std::size_t before = layer.Children().size();
    UIFactory::FlightText(text, options);
    if (layer.Children().size() > before)
        _rising.push_back({Ref<Node>(*layer.Children().back()), extent});
}

Rect BoardUI::HintRoom() const {
    const float gap = theme::GapSmall * GetNode().WorldScale().y;
    const Rect screen = GetNode().WorldRect();
    const float top = TopBar && TopBar->IsActiveInHierarchy() ? TopBar->WorldRect().min.y - gap : screen.max.y;
    const float bottom =
        BottomBlock && BottomBlock->IsActiveInHierarchy() ? BottomBlock->WorldRect().max.y + gap : screen.min.y;
    return {{screen.min.x, std::min(bottom, top)}, {screen.max.x, top}};
}

void BoardUI::ShowTutorialHint(const std::string& text, std::function<void()> dismiss, bool inFight) {
    // The words stand in the shared hint; a hint that waits to be read takes the next tap anywhere.
    HintPanel* hint = HintPanel::Instance();
    if (text.empty()) {
        if (hint)
            hint->Hide();
        return;
    }
    if (hint && inFight)
        hint->Show({}, text, HintYAnchor::Top, CellHintTopY);
    else if (hint)
        hint->Show({}, text, HintYAnchor::Bottom, TutorialHintY);
    if (!dismiss)
        return;
    if (TutorialPanel* tutorial = GameEnv::TutorialPanel(); tutorial && tutorial->GetNode().IsActive())
        tutorial->ShowTutorialButton(std::move(dismiss));
}

void BoardUI::ShowCellHint(const std::string& text, std::optional<Vec3> above, const Node* cell) {
    HintPanel* hint = HintPanel::Instance();
    if (!hint)
        return;
    const Node* layer = hint->Container().Parent();
    if (!above || !layer) {
        hint->Show({}, text, HintYAnchor::Top, CellHintTopY);
    } else {
        const Vec3 local = CameraManager::WorldToLocalPosition(*layer, *above);
        hint->Show({}, text, HintYAnchor::Bottom, static_cast<int>(local.y - layer->LocalRect().min.y));
    }
    if (cell)
        hint->SpeaksOf(*cell);
}

} // namespace vm::game
