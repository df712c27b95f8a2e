#include "game/combat/screen/board_ui.h"

#include "base/log.h"
#include "base/text.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "game/combat/board/cell_drop.h"
#include "game/combat/board/enemy_bar.h"
#include "game/combat/screen/icons.h"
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

namespace vm::game {

using namespace ui;

namespace {

constexpr int MaxCells = 3;
constexpr int MaxHand = 7;
constexpr Vec2 CardSize{176, 262};
constexpr Vec2 CellSize{300, 250};
/// How far above its place a card must be let go to count as played on the board.
constexpr float PlayHeight = 260;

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

Element PileButton(std::string icon, std::string name, Ref<PushButton>& bound, Ref<TextLabel>& count) {
    return ButtonWith({Icon(std::move(icon), theme::IconSmall), Literal("0", theme::Number).Bind(count)}, theme::Quiet)
        .Name(std::move(name))
        .Bind(bound)
        .Width(150);
}

} // namespace

void HandCard::OnPointerDown(PointerEvent&) {
    if (_screen && !_screen->IsHandLocked() && _screen->CardPicked)
        _screen->CardPicked(_cardIndex);
}

void HandCard::OnPointerUp(PointerEvent& event) {
    // A press that never became a drag still ends the preview.
    if (!_dragging)
        Release(event);
}

void HandCard::OnBeginDrag(PointerEvent&) {
    _dragging = true;
    _restPosition = GetNode().AnchoredPosition();
    // The card moves under the finger: let the hits find what lies below it.
    GetNode().GetOrAdd<CanvasGroup>().BlocksRaycasts = false;
}

void HandCard::OnDrag(PointerEvent& event) {
    if (!_dragging || !_screen || _screen->IsHandLocked())
        return;
    GetNode().SetAnchoredPosition(GetNode().AnchoredPosition() + event.delta);
}

void HandCard::OnEndDrag(PointerEvent& event) {
    // The drag always ends here, locked or not, so the next one starts clean.
    _dragging = false;
    GetNode().GetOrAdd<CanvasGroup>().BlocksRaycasts = true;
    GetNode().SetAnchoredPosition(_restPosition);
    Release(event);
}

void HandCard::Release(const PointerEvent& event) {
    if (_screen)
        _screen->Release(_cardIndex, event);
}

Element BoardUI::Build() {
    Elements cells, cards;
    _cellButtons.resize(MaxCells);
    for (int i = 0; i < MaxCells; ++i)
        cells.push_back(CellButton(i).Bind(_cellButtons[static_cast<std::size_t>(i)]).Hidden());
    for (int i = 0; i < MaxHand; ++i)
        cards.push_back(CardTemplate().Name(fmt::format("Card {}", i + 1)).Hidden());

    Element top = Row({HudButton("Combat/Hud/Pause", "PauseBt", PauseButton),
                       RowPanel(theme::Pill, {Icon("Icons/Rares/rares_small.spriteatlas[gold]", theme::IconSmall),
                                              Literal("0", theme::Number).Name("GoldLabel").Bind(_goldLabel)})
                           .AlignMiddle()
                           .Gap(theme::GapSmall),
                       Spacer(), HudButton("Combat/Hud/Drops", "DropBt", DropButton),
                       HudButton("Combat/Hud/Exit", "ExitBt", ExitButton)})
                      .AlignMiddle()
                      .Gap(theme::Gap)
                      .Pad(Insets::Sides(theme::Gap, theme::Gap));

    // The enemies' bars float over their figures, under the rest of the screen.
    Element arena = Box({}).Stretch().Name("Arena").Bind(ArenaPanel).Hidden();
    Element path = Column({Label("board_path_title", theme::Heading).Bind(_pathTitle),
                           Row(std::move(cells)).Gap(theme::GapLarge).AlignBottom()})
                       .Gap(theme::Gap)
                       .AlignMiddle()
                       .Name("Path")
                       .Bind(PathPanel);

    Element hero =
        RowPanel(theme::Band,
                 {Tappable(Icon("Combat/Hud/Hero", 120)).Name("HeroAvatar").Bind(HeroAvatarBt),
                  Column({Literal("", theme::Strong).Name("HeroName").Bind(_heroName),
                          Box({Bar(theme::Red, 1).Bind(_heroHealthBar).FillWidth().Height(theme::BarHeight),
                               Literal("", theme::Small).Name("HeroHealth").Bind(_heroHealth)})
                              .FillWidth()
                              .Height(theme::BarHeight),
                          Row({Icon("UI/Combat/status/status_atlas.spriteatlas[defence_buff]", theme::IconSmall),
                               Literal("0", theme::Number).Name("HeroShield").Bind(_heroShield), Space(theme::Gap),
                               Icon("Icons/Rares/rares_small.spriteatlas[energy]", theme::IconSmall),
                               Literal("", theme::Number).Name("HeroPoints").Bind(_heroPoints), Spacer(),
                               Literal("", theme::Caption).Name("Incoming").Bind(_incoming)})
                              .AlignMiddle()
                              .Gap(theme::GapSmall)})
                      .FillWidth()
                      .Gap(theme::GapSmall),
                  IconButton("UI/Combat/status/status_atlas.spriteatlas[magick_buff]", 120)
                      .Name("AbilityBt")
                      .Bind(AbilityBt)})
            .AlignMiddle()
            .Gap(theme::Gap)
            .Name("HeroPanel")
            .Bind(HeroPanel);

    Element hand = Row(std::move(cards)).Gap(theme::GapSmall).Height(CardSize.y).Name("Hand").Bind(HandRow);
    Element buttons =
        Row({PileButton("Combat/Hud/Deck", "DeckBt", DeckBt, _deckCount),
             PileButton("Combat/Hud/Discard", "DiscardBt", DiscardBt, _discardCount),
             PileButton("Combat/Hud/Exile", "ExileBt", ExileBt, _exileCount), Spacer(),
             Button("bt_update_cards", theme::Secondary).Name("UpdateCardsBt").Bind(UpdateCardsBt).Width(260).Hidden(),
             Button("bt_end_turn", theme::Primary).Name("EndTurnBt").Bind(EndTurnBt).Width(300)})
            .AlignMiddle()
            .Gap(theme::GapSmall);
    Element bottom = Panel(theme::Well, {std::move(hero),
                                         Box({std::move(hand), Button("bt_end_turn_big", theme::Premium)
                                                                   .Name("EndTurnBigBt")
                                                                   .Bind(EndTurnBigBt)
                                                                   .Size({520, 150})
                                                                   .Hidden()})
                                             .FillWidth()
                                             .Height(CardSize.y),
                                         std::move(buttons)})
                         .Gap(theme::Gap)
                         .Name("BottomBlock")
                         .Bind(BottomBlock);

    return Box({std::move(arena),
                SafeBox({std::move(top).DockTop(0, theme::GapSmall),
                         Box({std::move(path)}).Stretch(Insets{0, 760, 0, 180}),
                         std::move(bottom).DockBottom(theme::GapSmall, theme::GapSmall)}),
                Box({}).Stretch().Name("Loot").Bind(_lootLayer).PassThrough(),
                PauseDialogTemplate(PauseLeaveBt, PauseCloseBt).Bind(PauseDialog).Hidden()})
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

Element BoardUI::CardTemplate() {
    return BoxPanel(theme::Card,
                    {Column({Row({Literal("", theme::Number).Name("CardCost"), Spacer()}), Icon(96).Name("CardArt"),
                             Literal("", theme::Small).Name("CardName").NoWrap(),
                             Literal("", theme::Small).Name("CardText").FontSize(22).Width(CardSize.x - 20)})
                         .Gap(4)
                         .AlignMiddle()})
        .Size(CardSize)
        .Hittable();
}

Element BoardUI::PauseDialogTemplate(Ref<PushButton>& leave, Ref<PushButton>& close) {
    return DialogFrame("pause_title", {.close = &close},
                       {Label("pause_desc", theme::Body), Button("bt_leave_combat", theme::Danger).Bind(leave)})
        .Name("PauseDialog");
}

void BoardUI::OnShow() {
    SectionDialog::OnShow();
    CreateLayers();
    PauseCloseBt->Clicked.Add(this, [this] { PauseDialog->SetActive(false); });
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
}

void BoardUI::CreateLayers() {
    if (!_enemyBars)
        _enemyBars = ArenaPanel->Add<EnemyBarsLayer>();
    if (!_loot) {
        _loot = _lootLayer->Add<LootFlight>();
        _loot->Landed = [this](const VOCost& reward) {
            if (reward.Kind == VOCost::Gold)
                UpdateResourceLabels(VOCost::Gold, _goldValue + reward.Count());
        };
    }
}

void BoardUI::SetBoard(CombatBoard* board) {
    CreateLayers();
    _enemyBars->SetBoard(board);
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

void BoardUI::UpdateHero(const UpdateHeroData& hero, int incoming) {
    _heroName->SetText(Lang::GetString(hero.HeroKind));
    _heroHealth->SetText(fmt::format("{}/{}", hero.CurrentHealth, hero.MaxHealth));
    _heroHealthBar->SetFillAmount(
        hero.MaxHealth > 0 ? static_cast<float>(hero.CurrentHealth) / static_cast<float>(hero.MaxHealth) : 0.f);
    _heroShield->SetText(std::to_string(hero.CurrentShield));
    _heroPoints->SetText(fmt::format("{}/{}", hero.CurrentActionPoints, hero.MaxActionPoints));
    _incoming->SetText(incoming < 0
                           ? Lang::getReplaceString("lb_incoming_damage", "__VALUE__", std::to_string(-incoming))
                           : std::string());
}

void BoardUI::SetHand(const std::vector<SpellCardData>& cards) {
    _hand = cards;
    for (int i = 0; i < HandRow->ChildCount(); ++i) {
        Node& slot = HandRow->Child(i);
        auto* card = &slot.GetOrAdd<HandCard>();
        if (i >= static_cast<int>(cards.size())) {
            slot.SetActive(false);
            continue;
        }
        const SpellCardData& face = cards[static_cast<std::size_t>(i)];
        slot.SetActive(true);
        card->SetCard(*this, face.PlayerSpellIndex);
        const VOCombatPlayerSpell& row = *face.SpellData;
        SetLabel(slot, "CardCost", std::to_string(row.Cost));
        SetLabel(slot, "CardName", Lang::GetString(row.Kind));
        SetLabel(slot, "CardText", face.CreateHint());
        if (Node* art = slot.Find("CardArt"))
            ShowIcon(*art->Get<Image>(), "UI/Card/spell_cards_small.spriteatlas[" + row.Kind + "]");
        if (auto* image = slot.Get<Image>())
            image->SetColor(face.CanCast == CanCastVariance::CanCast ? theme::RarityColor(static_cast<int>(row.Rarity))
                                                                     : theme::Locked);
    }
    RefreshUpdateCardsBt(false);
}

void BoardUI::SetPileCounts(int deck, int discard, int exile) {
    _deckCount->SetText(std::to_string(deck));
    _discardCount->SetText(std::to_string(discard));
    _exileCount->SetText(std::to_string(exile));
}

void BoardUI::ShowCardBlock(bool show) {
    HandRow->SetActive(show);
}

void BoardUI::RefreshEndTurn(int mode, bool bigAllowed) {
    EndTurnBt->SetInteractable(mode > 0);
    EndTurnBt->GetNode().SetActive(mode == 1);
    _bigEndTurn = mode >= 2 && bigAllowed;
    EndTurnBigBt->GetNode().SetActive(_bigEndTurn);
    RefreshUpdateCardsBt(mode != 1);
    HandRow->SetActive(mode != 2 && _combatMode);
}

void BoardUI::RefreshUpdateCardsBt(bool forceHide) {
    const bool show = !forceHide && !_hand.empty() && std::ranges::none_of(_hand, [](const SpellCardData& card) {
        return card.CanCast == CanCastVariance::CanCast;
    });
    UpdateCardsBt->GetNode().SetActive(show);
}

void BoardUI::UpdateResourceLabels(std::string_view kind, int value) {
    if (kind != VOCost::Gold)
        return;
    _goldValue = value;
    _goldLabel->SetText(std::to_string(value));
}

void BoardUI::FloatText(Node* over, const std::string& text, Color color) {
    // Texts float inside the screen, over the fighter's bar or in the middle of the board.
    UIFactory::FlightOptions options;
    options.textColor = color;
    options.parent = Ref<Node>(GetNode());
    const Rect rect = GetNode().LocalRect();
    Vec3 at(rect.min.x + rect.Size().x * 0.5f, rect.min.y + rect.Size().y * 0.6f, 0);
    if (over)
        at = GetNode().InverseTransformPoint(over->Position());
    at.z = 0;
    options.customPosition = at;
    UIFactory::FlightText(text, options);
}

void BoardUI::ShowTutorialHint(const std::string& text, std::function<void()> dismiss) {
    // The words stand in the shared hint above the hand; a hint that waits to be read takes the next tap anywhere.
    HintPanel* hint = HintPanel::Instance();
    if (text.empty()) {
        if (hint)
            hint->Hide();
        return;
    }
    if (hint)
        hint->Show({}, text, HintYAnchor::Bottom, TutorialHintY);
    if (!dismiss)
        return;
    if (TutorialPanel* tutorial = GameEnv::TutorialPanel(); tutorial && tutorial->GetNode().IsActive())
        tutorial->ShowTutorialButton(std::move(dismiss));
}

void BoardUI::Release(int cardIndex, const PointerEvent& event) {
    if (!CardReleased)
        return;
    std::optional<CombatUnitPosition> slot = EnemyBars().SlotAt(event.hovered.Get());
    const bool overBoard = event.position.y - event.pressPosition.y > PlayHeight;
    if (!slot && overBoard)
        slot = CombatUnitPosition::Hero;
    CardReleased(cardIndex, slot);
}

} // namespace vm::game
