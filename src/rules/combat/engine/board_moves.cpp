// The hero's steps over the board, what each kind of cell does, and the cells' completion.
#include "base/text.h"
#include "kit/lang.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/conf.h"
#include "rules/config/conf_utils.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/model/hero.h"
#include "rules/model/map_progress.h"
#include "rules/model/user_env.h"
#include "rules/util/lang_helper.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

constexpr std::string_view MimicLayout = "006000";

} // namespace

// Runs a whole step: reveal what the cell is, carry out its effect, then complete it and look for
// victory. Fights leave early because their cell cannot be completed until they are over.
void CombatEnv::PlayerMoveAction(int x, int y) {
    if (m_InCombat)
        Fail("Cant move in combat");
    // Set before the cell is activated, since the activation methods take their coordinates from
    // these fields and not from the cell.
    m_CurrentPositionX = x;
    m_CurrentPositionY = y;
    bool isMimic = false;
    const VOBoardCell cell = RevealCell(x, y, isMimic);
    ActivateCell(cell, isMimic);
    // For the death token the early return applies only while a replacement is set; otherwise its
    // cell is completed like the rest.
    if (cell.Type == BoardCellType::Enemy || (cell.Type == BoardCellType::DeathToken && DeathTokenCellReplacement))
        return;
    bool justCompleted = false;
    // A cell that was completed before gives empty rewards and leaves justCompleted false, yet the
    // action is still queued and the victory check still runs with that flag.
    Costs rewards = CompleteCell(x, y, justCompleted);
    AddAction(CompleteCellAction{x, y, std::move(rewards)});
    CheckVictoryCondition(justCompleted);
}

// Decides what the hero really finds at a position, which may differ from the map's own cell. The
// order matters: a moved final cell wins over a death token, and both win over the map. The cell
// is returned by value because some results are built here.
VOBoardCell CombatEnv::RevealCell(int x, int y, bool& isMimic) {
    isMimic = false;
    // The pair holds the old position first and the new one second. If the final cell moved from
    // 4,7 to 3,7, a step on 3,7 returns the cell stored at 4,7, including that cell's own
    // coordinates.
    if (DeathTokenCellReplacement && DeathTokenCellReplacement->second == MapPos{x, y}) {
        const MapPos from = DeathTokenCellReplacement->first;
        return Require(Map().GetCell(from.X, from.Y), "The moved final cell");
    }
    if (CheckDeathToken(x, y))
        return VOBoardCell(BoardCellType::DeathToken, {}, x, y);
    const VOBoardCell& cell = Require(Map().GetCell(x, y), fmt::format("The cell {},{}", x, y));
    // The chance is rolled last, so no random number is drawn unless the chest is still full,
    // mimics are not locked, the map is regular and the requirement is met.
    if (cell.Type == BoardCellType::PrizeChest && !IsCellRewardTaken(cell) && !m_MimicSpawnLocked &&
        Map().IsRegularMap() && GameRules::CheckRequirement(References::MIMIC_REQUIREMENT) &&
        Utils::TestPercent(References::MIMIC_SPAWN_PRIZE_CHEST)) {
        isMimic = true;
        // The mimic keeps the chest's position and props and changes only the type and the data,
        // so it is fought on the chest's own cell.
        return VOBoardCell(BoardCellType::Enemy, std::string(MimicLayout), cell.PosX, cell.PosY, cell.Props);
    }
    if (cell.Type == BoardCellType::Secret) {
        // One rolled index is used for both the type and the kind, so those two lists must stay
        // aligned with the list of chances.
        const int index = ConfUtils::RandomIndexProbs(References::SURPRISE_CHANCE_PROPS);
        VOBoardCell revealed(At(References::SURPRISE_CHANCE_TYPES, index), At(References::SURPRISE_CHANCE_KINDS, index),
                             cell.PosX, cell.PosY, cell.Props);
        AddAction(PlaySurpriseAction{revealed});
        return revealed;
    }
    return cell;
}

// Carries out one revealed cell and queues what the player sees. The cell may come from another
// position, so coordinates are read from the hero's current place.
void CombatEnv::ActivateCell(const VOBoardCell& cell, bool isMimic) {
    const int x = m_CurrentPositionX, y = m_CurrentPositionY;
    switch (cell.Type) {
    case BoardCellType::Empty:
        AddAction(MoveAction{x, y});
        return;
    case BoardCellType::ClassBonus:
        return ActivateClassBonus();
    case BoardCellType::SpellBox:
        return OpenSpellbox(cell.Data());
    case BoardCellType::Trap: {
        const VOBoardTrap& trap = Require(Conf::GetBoardTrap(cell.Data()), "The trap");
        // The trap row is looked up first, so an unknown trap fails before any protective effect
        // is used up.
        if (CheckTrapImmunity())
            return AddAction(PlayActivateCellNoEffectAction{x, y});
        return ActivateTrap(trap);
    }
    case BoardCellType::Buff:
        return ActivateBuff(Require(Conf::GetBoardBuff(cell.Data()), "The buff"));
    case BoardCellType::Chest: {
        const VOCost reward = CalcChestReward(cell);
        return OpenChest({reward});
    }
    case BoardCellType::Enemy:
        return InitCombatMode(cell, isMimic);
    case BoardCellType::ShopSphere:
        CreateShopSphere();
        AddAction(PlayCellInterfaceAction{});
        AddAction(PlayBaseActivationAction{x, y});
        return;
    case BoardCellType::ShopSpell:
        CreateShopSpell();
        AddAction(PlayCellInterfaceAction{});
        return;
    case BoardCellType::CardLevelUp:
        // Only the exact data "random" upgrades a card at once; any other text opens a choice for
        // the player.
        return CellCardLevelUp(cell.Data() == "random");
    case BoardCellType::PrizeChest: {
        // A chest already emptied on this map and difficulty can be stepped on again but pays
        // nothing.
        if (IsCellRewardTaken(cell))
            return AddAction(PlayActivateCellNoEffectAction{x, y});
        const VOBoardPrizeChest& chest = Require(Conf::GetBoardPrizeChest(cell.Data()), "The prize chest");
        return OpenChest(UnpackPrize(chest.Prize, chest.RandomPrize, false));
    }
    case BoardCellType::DeathToken:
        ClearDeathToken();
        // This call fails if a mastery offer is still open, so the earlier offer must have been
        // settled before the hero reaches the token.
        GenerateNewMasteries();
        OpenSpellbox("box_souls");
        return;
    default:
        Fail("Cant step in cell {}", EnumName(cell.Type));
    }
}

// Gives up to three things from one table row: a spellbox, a heal and a lasting effect. The
// spellbox and the heal are optional, the effect is not.
void CombatEnv::ActivateClassBonus() {
    const Hero& hero = m_PlayerHero->GetHero();
    const int level = hero.GetClassBonusLevel();
    const VOClassBonus& bonus = Require(Conf::GetClassBonus(m_PlayerHero->Kind(), level), "The class bonus");
    if (!bonus.Spellbox.empty())
        OpenSpellbox(bonus.Spellbox);
    // Left empty when the row has no action, so the queued action can tell no heal from a heal.
    std::optional<HealRecord> heal;
    if (bonus.Action)
        heal = ApplyHeal(*m_PlayerHero, bonus.Action->As<SpellActionValue>().Value, true);
    CombatEffectDesc effect = CombatEffectDesc::Parse("class_bonus");
    // This text is the key that ClassBonusEffect::LoadSave splits at the comma, for example
    // "hr_mage,2". Both sides must keep the same order and separator.
    effect.SaveData = m_PlayerHero->Kind() + "," + std::to_string(level);
    EffectRecord record = AddEffect(*m_PlayerHero, effect, true, false);
    record.Messages = Split(LangHelper::GetClassBonus(bonus), '\n');
    AddAction(PlayClassCellAction{m_CurrentPositionX, m_CurrentPositionY, std::move(record), std::move(heal)});
}

void CombatEnv::ActivateTrap(const VOBoardTrap& trap) {
    const int x = m_CurrentPositionX, y = m_CurrentPositionY;
    switch (trap.Type) {
    case BoardTrapType::ApplyEffect:
        AddAction(
            PlayCellStatusEffectVFXWhileMovingAction{x, y, AddEffect(*m_PlayerHero, trap.EffectValue, true, false)});
        return;
    case BoardTrapType::DamagePercent: {
        // The percentage is of maximum health, so the trap hits a wounded hero as hard as an
        // unhurt one.
        const int damage = Utils::ValueOfPercent(m_PlayerHero->CurrentMaxHealth(), trap.IntegerValue);
        AddAction(PlayDamageCellAction{x, y, ApplyDamage(*m_PlayerHero, damage, false, false, true, false)});
        return;
    }
    case BoardTrapType::RemoveSpell: {
        // Holds deck positions, not cards. If positions 1 and 4 have a fitting rarity, the list is
        // {1, 4}, and a roll of 1 picks the card at position 4.
        std::vector<int> candidates;
        for (size_t i = 0; i < m_PlayerDeck.size(); ++i) {
            const VOCombatPlayerSpell& row = Require(
                Conf::GetCombatPlayerSpell(m_PlayerDeck[i].Spell, GetSpellLevel(m_PlayerDeck[i])), "The deck card");
            const TRarity rarity = row.Rarity;
            if (std::ranges::find(trap.RaritiesValue, rarity) != trap.RaritiesValue.end())
                candidates.push_back(static_cast<int>(i));
        }
        // With nothing of those rarities in the deck, the trap only springs.
        if (candidates.empty())
            return AddAction(PlayActivateCellNoEffectAction{x, y});
        // The card is copied and its display data fetched before the removal, because the deck
        // entry is gone afterwards and the action still has to show it.
        const PlayerSpell card = m_PlayerDeck.at(candidates.at(Utils::RandomIndex(candidates)));
        SpellCardData data = GetSpellCardData(card);
        RemoveDeckSpell(card.SpellIndex());
        AddAction(PlayRemoveCardCellAction{x, y, std::move(data)});
        return;
    }
    }
    // Every handled type returns inside the switch, so only a type without a case gets here.
    throw std::out_of_range("ActivateTrap: trap type " + std::to_string(static_cast<int>(trap.Type)));
}

void CombatEnv::ActivateBuff(const VOBoardBuff& buff) {
    // Both kinds of buff fill the same record, so one action can show them. A heal adds no effect
    // and sets only the target and the message.
    EffectRecord record;
    switch (buff.Type) {
    case BuffType::HealPercent: {
        const HealRecord heal = ApplyHeal(*m_PlayerHero, buff.IntegerValue, true);
        record.TargetId = m_PlayerHero->UnitIndex();
        record.SetMessage(heal.Message);
        break;
    }
    case BuffType::Effect:
        record = AddEffect(*m_PlayerHero, buff.EffectValue, true, false);
        record.SetMessage(LangHelper::GetEffect(buff.EffectValue, nullptr, buff.EffectValue.Kind + "_flytext"));
        break;
    default:
        throw std::out_of_range("ActivateBuff: buff type " + std::to_string(static_cast<int>(buff.Type)));
    }
    AddAction(PlayClassCellAction{m_CurrentPositionX, m_CurrentPositionY, std::move(record), std::nullopt});
}

void CombatEnv::OpenChest(const Costs& rewards) {
    PayFlyingLoot(rewards);
    // The drops of the current map are tallied apart from the user's balance, so both have to be
    // updated for each payment.
    VOCost::AddCostToList(m_CurrentMapDrops, rewards);
    AddAction(PlayActivateCellNoEffectAction{m_CurrentPositionX, m_CurrentPositionY});
    AddAction(OpenPrizeChestAction{rewards});
}

void CombatEnv::PayFlyingLoot(const Costs& rewards) {
    // Gold shown at once as well would be counted twice: a prize chest's, and a mimic's paid after its fight.
    m_UserCostChangeReason = UserCostChangeReason::Chest;
    _user.ChangeCost(rewards, false, 1);
    m_UserCostChangeReason = UserCostChangeReason::None;
}

VOCost CombatEnv::CalcChestReward(const VOBoardCell& cell) const {
    // A copy of the table's cost, so raising the count below leaves the configured chest as it
    // was.
    VOCost reward = Require(Conf::GetBoardChest(cell.Data()), "The chest").Value;
    const int treasure = m_PlayerHero ? m_PlayerHero->GetMechanicValue(EffectMechanic::Treasure) : 0;
    // With a treasure value of 15, a chest of 200 gains 30 and pays 230. Without a hero the value
    // is 0 and the chest pays its plain amount.
    if (treasure > 0)
        reward.SetCount(reward.Count() + Utils::ValueOfPercent(reward.Count(), treasure));
    return reward;
}

CombatEnv::Costs CombatEnv::UnpackPrize(const Costs& prize, const Costs& randomPrize, bool analyzeUser) const {
    if (Map().IsRegularMap())
        return UserEnv::UnpackPrize(prize, randomPrize, analyzeUser);
    // Off the regular maps nothing is rolled: each random entry is added in full after the fixed
    // prize, and analyzeUser plays no part.
    Costs result = prize;
    for (const VOCost& entry : randomPrize)
        result.emplace_back(entry.Kind, entry.Count());
    return result;
}

// Answers whether the trap is blocked and, if so, may use up an effect, so it must be called once
// per trap. At most one effect is removed.
bool CombatEnv::CheckTrapImmunity() {
    const EffectsController& effects = m_PlayerHero->GetEffectsController();
    bool immune = false;
    // The order decides what is spent. A soak for traps goes first, even if the hero is
    // invulnerable to them; invulnerability costs nothing; the broader hazard soak is kept for
    // when neither of the others is there.
    if (const auto soak = effects.GetFirstEffectMechanic(EffectMechanic::SoakNextTrap)) {
        RemoveEffect(*m_PlayerHero, soak->Effect->EffectIndex());
        immune = true;
    } else if (effects.HaveEffectMechanic(EffectMechanic::TrapInvulnerability)) {
        immune = true;
    } else if (const auto hazard = effects.GetFirstEffectMechanic(EffectMechanic::SoakNextHazard)) {
        RemoveEffect(*m_PlayerHero, hazard->Effect->EffectIndex());
        immune = true;
    }
    // The message rides on the next queued action, which in ActivateCell is the one that shows the
    // cell without effect.
    if (immune)
        AddMessageAction(Lang::GetString("msg_block"), CombatActionMessage::NoUnit, VOSpellHitType::None);
    return immune;
}

CombatEnv::Costs CombatEnv::CompleteCell(int x, int y, bool& isCellJustCompleted) {
    isCellJustCompleted = false;
    // Completion is recorded first, and a refusal ends here, so the prize of a cell is not paid
    // again on a second visit.
    if (!GetMapProgressContainer().TryCompleteCell(Map(), m_Difficulty, x, y))
        return {};
    isCellJustCompleted = true;
    // The bonus from effects is applied first and the paid bonus works on its result; swapping
    // them could change the amounts.
    Costs rewards = TryApplyPaidBonusesToRewards(TryApplyEffectResourcesBonus(m_Rewards.CellPrize));
    PayFlyingLoot(rewards);
    if (!rewards.empty())
        VOCost::AddCostToList(m_CurrentMapDrops, rewards);
    return rewards;
}

void CombatEnv::TryCompleteCell(const BoardCellData& cell) {
    if (cell.IsCompleted)
        return;
    bool justCompleted = false;
    // The flag is not used further, so this path queues the completion without a victory check of
    // its own.
    Costs rewards = CompleteCell(cell.Cell.PosX, cell.Cell.PosY, justCompleted);
    AddAction(CompleteCellAction{cell.Cell.PosX, cell.Cell.PosY, std::move(rewards)});
}

bool CombatEnv::IsCellRewardTaken(const VOBoardCell& cell) const {
    return GetMapProgressContainer().IsCellRewardTaken(Map().Id, m_Difficulty, cell);
}

bool CombatEnv::CheckDeathToken(int x, int y) const {
    return GetMapProgressContainer().CheckDeathToken(Map().Id, m_Difficulty, x, y);
}

} // namespace vm
