#include "game/combat/screen/screen_stage.h"

#include "base/log.h"
#include "base/text.h"
#include "engine/render/camera.h"
#include "game/combat/board/enemy_bar.h"
#include "game/combat/board/hexagonal_cell.h"
#include "game/ui/ui_factory.h"
#include "kit/lang.h"
#include "rules/combat/control/run_controller.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/conf.h"
#include "rules/model/user_env.h"

namespace vm::game {
namespace {

constexpr double StepSeconds = 0.3;
constexpr double HitSeconds = 0.35;

Color HitColor(VOSpellHitType type) {
    try {
        return UIFactory::GetTextColorByHitType(static_cast<int>(type));
    } catch (const std::exception&) {
        return UIFactory::WhiteTextColor;
    }
}

} // namespace

Node* ScreenStage::UnitNode(int unitIndex) const {
    const CombatEnv& env = _run->Env();
    if (env.PlayerHero() && env.PlayerHero()->UnitIndex() == unitIndex)
        return _screen->HeroPanel.Get();
    return _screen->EnemyBarOf(unitIndex);
}

void ScreenStage::SetBoard(Ref<CombatBoard> board) {
    _board = std::move(board);
    _screen->SetBoard(_board.Get());
}

std::optional<Vec2> ScreenStage::ScreenPointOf(LootOrigin from) const {
    if (from.unitIndex != CombatActionMessage::NoUnit) {
        if (const auto bar = _screen->EnemyBars().BarPosition(from.unitIndex))
            return bar;
        if (const auto fallen = _fallenAt.find(from.unitIndex); fallen != _fallenAt.end())
            return fallen->second;
    }
    const Camera* lens = Camera::Main();
    if (!_board || !lens)
        return std::nullopt;
    const HexagonalCell* cell = _board->GetCell(from.cell.X, from.cell.Y);
    if (!cell || !cell->GetNode().IsActiveInHierarchy())
        return std::nullopt;
    const Vec3 seen = lens->WorldToScreenPoint(cell->GetNode().Position());
    if (seen.z <= 0)
        return std::nullopt;
    return Vec2(seen.x, seen.y);
}

void ScreenStage::ShowPileCounts() {
    const CombatEnv& env = _run->Env();
    _screen->SetPileCounts(static_cast<int>(env.PlayerDeck().size()), static_cast<int>(env.PlayerDiscard().size()),
                           static_cast<int>(env.PlayerExile().size()));
}

void ScreenStage::SyncHand() {
    const CombatEnv& env = _run->Env();
    std::vector<PlayerSpell> held;
    for (const SpellCardData& card : _hand)
        for (const PlayerSpell& inHand : env.PlayerHand())
            if (inHand.SpellIndex() == card.PlayerSpellIndex)
                held.push_back(inHand);
    _hand = _run->CreateSpellCardData(held);
    _screen->SetHand(_hand);
    ShowPileCounts();
}

void ScreenStage::ShowFightNow() {
    const CombatEnv& env = _run->Env();
    _screen->SetCombatMode(true);
    for (const UpdateEnemyData& enemy : env.CreateUpdateEnemyData())
        _screen->AddEnemyBar(enemy);
    if (_board) {
        if (!_board->CombatMode())
            _board->EnterCombat(true).Forget();
        for (const UpdateEnemyData& enemy : env.CreateUpdateEnemyData())
            _board->SpawnEnemy(enemy, true).Forget();
    }
    _hand = _run->CreateSpellCardData(env.PlayerHand());
    _screen->SetHand(_hand);
    _screen->ShowCardBlock(true);
    ShowPileCounts();
}

Task<> ScreenStage::MoveHero(MapPos to) {
    if (_board)
        co_await _board->MoveHero(to);
    else
        co_await Delay(Conf::GameplayConfig.PlayerMoveDuration);
    if (BoardChanged)
        BoardChanged();
}

Task<> ScreenStage::ActivateCell(MapPos at) {
    if (_board)
        co_await _board->ActivateCell(at);
    else
        co_await Delay(StepSeconds);
    if (BoardChanged)
        BoardChanged();
}

void ScreenStage::CompleteCell(MapPos at) {
    if (_board)
        _board->CompleteCellView(at);
    if (BoardChanged)
        BoardChanged();
}

Task<> ScreenStage::RevealCell(VOBoardCell cell) {
    FloatText(CombatActionMessage::NoUnit, Lang::GetString("cell_" + VOBoardCell::ConvertCellType(cell.Type)),
              VOSpellHitType::None);
    if (_board)
        co_await _board->RevealCell(std::move(cell));
    else
        co_await Delay(StepSeconds);
}

Task<> ScreenStage::EnterCombat(bool isNow) {
    _screen->SetCombatMode(true);
    if (_board && !_board->CombatMode())
        co_await _board->EnterCombat(isNow);
    else if (!isNow)
        co_await Delay(0.75);
}

Task<> ScreenStage::ExitCombat() {
    _hand.clear();
    _screen->SetHand(_hand);
    _screen->SetCombatMode(false);
    if (_board && _board->CombatMode())
        co_await _board->ExitCombat();
    else
        co_await Delay(0.75);
    if (BoardChanged)
        BoardChanged();
}

Task<> ScreenStage::SpawnEnemy(UpdateEnemyData enemy, bool isNow) {
    _screen->AddEnemyBar(enemy);
    if (_board)
        co_await _board->SpawnEnemy(std::move(enemy), isNow);
    else if (!isNow)
        co_await Delay(StepSeconds);
}

Task<> ScreenStage::RetireEnemy(int unitIndex) {
    // A summon that died in the input that made it never had a bar.
    RemoveEnemyBar(unitIndex);
    if (_board)
        co_await _board->RetireEnemy(unitIndex);
    else
        co_await Delay(StepSeconds);
}

Task<> ScreenStage::PlayCast(UnitAction action) {
    // The board shows the clips and hits; the bars and the texts of each hit follow here.
    Task<> shown = _board ? _board->PlayCast(action) : Task<>();
    for (UnitActionAttackData& hit : action.actionAttackData) {
        for (const auto& [unit, records] : hit.Data)
            for (const UnitActionRecord& record : records)
                FloatText(unit == UnitActionAttackData::NoUnit ? record.UnitId : unit, record.Message, record.Type);
        if (hit.interfaceData)
            for (const UpdateEnemyData& enemy : *hit.interfaceData)
                _screen->UpdateEnemyBarAtHit(enemy);
        co_await Delay(HitSeconds);
    }
    for (const UnitActionEffectData& effects : action.actionEffectData)
        for (const auto& [unit, records] : effects.EffectsData)
            for (const EffectRecord& record : records)
                for (const std::string& message : record.Messages)
                    FloatText(unit, message, VOSpellHitType::None);
    co_await shown;
}

Task<> ScreenStage::PlayUnitClip(int unitIndex, std::string clip) {
    if (_board)
        co_await _board->PlayUnitClip(unitIndex, std::move(clip));
    else
        co_await Delay(StepSeconds);
}

Task<> ScreenStage::PlayEffect(int unitIndex, std::string vfx) {
    if (_board)
        co_await _board->PlayEffect(unitIndex, std::move(vfx));
    else if (!vfx.empty())
        co_await Delay(StepSeconds);
}

void ScreenStage::FloatText(int unitIndex, std::string text, VOSpellHitType type) {
    if (text.empty() || !_screen)
        return;
    // A text for a fighter who is gone floats over the board rather than ending the replay.
    _screen->FloatText(UnitNode(unitIndex), text, HitColor(type));
}

Task<> ScreenStage::ShowPiles(bool) {
    ShowPileCounts();
    co_return;
}

Task<> ScreenStage::FillHand(std::vector<SpellCardData> cards, bool, bool isNow) {
    for (SpellCardData& card : cards)
        if (std::ranges::none_of(
                _hand, [&](const SpellCardData& held) { return held.PlayerSpellIndex == card.PlayerSpellIndex; }))
            _hand.push_back(std::move(card));
    SyncHand();
    if (!isNow)
        co_await Delay(StepSeconds);
}

Task<> ScreenStage::DiscardHand(std::vector<int> cardIndexes) {
    std::erase_if(_hand, [&](const SpellCardData& card) {
        return std::ranges::find(cardIndexes, card.PlayerSpellIndex) != cardIndexes.end();
    });
    SyncHand();
    co_await Delay(StepSeconds);
}

Task<> ScreenStage::CardPlayed(int, VOSpellReusable) {
    SyncHand();
    co_return;
}

Task<> ScreenStage::ShuffleDeck() {
    ShowPileCounts();
    co_await Delay(StepSeconds);
}

Task<> ScreenStage::CardsToDeck(std::vector<SpellCardData> cards, bool) {
    for (const SpellCardData& card : cards)
        if (card.SpellData)
            FloatText(CombatActionMessage::NoUnit, "+ " + Lang::GetString(card.SpellData->Kind), VOSpellHitType::None);
    ShowPileCounts();
    co_await Delay(StepSeconds);
}

Task<> ScreenStage::BurnCard(SpellCardData card) {
    if (card.SpellData)
        FloatText(CombatActionMessage::NoUnit, "- " + Lang::GetString(card.SpellData->Kind), VOSpellHitType::None);
    ShowPileCounts();
    co_await Delay(StepSeconds);
}

Task<> ScreenStage::UpgradeCard(SpellCardData, SpellCardData after, bool) {
    if (after.SpellData)
        FloatText(CombatActionMessage::NoUnit,
                  Lang::getReplaceString("lb_card_upgraded", "__VALUE__", Lang::GetString(after.SpellData->Kind)),
                  VOSpellHitType::None);
    co_await Delay(StepSeconds);
}

void ScreenStage::ShowCardBlock(bool show) {
    _screen->ShowCardBlock(show);
}

void ScreenStage::SetGold(int gold) {
    _screen->UpdateResourceLabels(VOCost::Gold, gold);
}

void ScreenStage::AddEnemyBars(const std::vector<UpdateEnemyData>& enemies) {
    for (const UpdateEnemyData& enemy : enemies)
        _screen->AddEnemyBar(enemy);
}

void ScreenStage::RemoveEnemyBar(int unitIndex) {
    if (const auto at = _screen->EnemyBars().BarPosition(unitIndex))
        _fallenAt[unitIndex] = *at;
    _screen->RemoveEnemyBar(unitIndex);
}

Task<> ScreenStage::FlyLoot(std::vector<VOCost> rewards, LootOrigin from) {
    const std::optional<Vec2> start = ScreenPointOf(from);
    _fallenAt.erase(from.unitIndex);
    // The replay goes on while the loot flies; the counters take it as it lands.
    _screen->PlayDropAnimation(std::move(rewards), start).Forget();
    co_return;
}

void ScreenStage::UpdateInterface(const UpdateInterfaceData& snapshot) {
    _screen->UpdateHero(snapshot.UpdateHero, snapshot.UpdateIncomingHealthDeltaData.Of(snapshot.UpdateHero.UnitIndex));
    for (const UpdateEnemyData& enemy : snapshot.UpdateEnemy)
        _screen->UpdateEnemyBar(enemy, snapshot.UpdateIncomingHealthDeltaData.Of(enemy.UnitIndex));
    SyncHand();
}

Task<> ScreenStage::ShowEnd(EndAction end) {
    if (EndShown)
        co_await EndShown(std::move(end));
}

} // namespace vm::game
