// The hero's cards and ability in a fight: what they cost, whether they can be played, and playing them.
#include "base/collections.h"
#include "base/log.h"
#include "base/preferences.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/spells/base_spell.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/barracks_env.h"
#include "rules/model/hero.h"
#include "rules/model/player_links.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

const VOCombatSpellAction* FindAction(const VOCombatSpell& spell, SpellAction kind) {
    const auto found =
        std::ranges::find_if(spell.Actions, [&](const VOCombatSpellAction& action) { return action.Action == kind; });
    // The first matching action wins, and null means the spell has none. The pointer refers into
    // the spell's own list, so it must not outlive the spell.
    return found == spell.Actions.end() ? nullptr : &*found;
}

const Hero& PlayerHeroRecord(const std::string& kind) {
    return Require(PlayerLinks::Get().Barracks, "The barracks").GetHero(kind);
}

} // namespace

bool CombatEnv::CanUseCard() const {
    return m_InCombat && !m_PlayerHero->HaveEffectMechanic(EffectMechanic::Incapacitated);
}

int CombatEnv::GetPlayerActionCost(int baseCost) const {
    // Every active entry of the high-cost mechanic adds one point, whatever its value: a card of
    // cost 2 with two such entries costs 4.
    return baseCost + static_cast<int>(
                          m_PlayerHero->GetEffectsController().EntriesOf(EffectMechanic::ActionPointsHighCost).size());
}

bool CombatEnv::CanPayCardCost(const VOCombatPlayerSpell& spell) const {
    return m_PlayerHero->CurrentActionPoints() >= GetPlayerActionCost(spell.Cost);
}

bool CombatEnv::IsCardLocked(const VOCombatPlayerSpell& spell, const TakeExileSpellData& terms) {
    // A card that itself returns cards from exile can never be taken, whatever the terms. Cards
    // above the rarity limit are barred too, and those that recover action points are barred only
    // for the default type.
    return FindAction(spell, SpellAction::ReturnFromExile) || static_cast<int>(spell.Rarity) > terms.RarityLimit ||
           (terms.Type == TakeExileType::Default && FindAction(spell, SpellAction::RecoverAP));
}

// Tells whether exile holds something worth playing this card for. Cards without the exile action
// pass at once; for the others an empty or fully locked exile gives false.
bool CombatEnv::CanUseTakeExileCard(const VOCombatPlayerSpell& spell) const {
    const VOCombatSpellAction* action = FindAction(spell, SpellAction::ReturnFromExile);
    if (!action)
        return true;
    // The index 0 is harmless because IsCardLocked reads only the type and the rarity limit from
    // these terms.
    const TakeExileSpellData terms = TakeExileSpellData::Create(action->As<SpellActionDoubleValue>(), 0);
    return std::ranges::any_of(m_PlayerExile, [&](const PlayerSpell& card) {
        return !IsCardLocked(*GetSpellCardData(card).SpellData, terms);
    });
}

std::optional<int> CombatEnv::GetPassiveAbilityShield(const VOCombatPlayerSpell& spell) const {
    const std::string& kind = m_PlayerHero->Kind();
    if (!PlayerHeroRecord(kind).IsPassiveAbilityAvailable() || spell.Type != VOSpellType::Physical ||
        (kind != "hr_paladin" && kind != "hr_paladin_endurance"))
        return std::nullopt;
    // Half the defence in whole points, so 7 gives 3. An empty result, by contrast, means the
    // passive does not apply and no shield call is made.
    return m_PlayerHero->CurrentDefence() / 2;
}

void CombatEnv::CheckOnSpellCastActiveSpellCharge(const VOCombatPlayerSpell& spell) {
    const std::string& kind = m_PlayerHero->Kind();
    const bool knight = kind == "hr_knight" || kind == "hr_knight_holy";
    const bool mage = kind == "hr_mage" || kind == "hr_mage_fire" || kind == "hr_mage_naga";
    // Knights charge their ability with physical cards and mages with magic ones; for other
    // heroes, or the other type of card, nothing happens.
    if ((spell.Type == VOSpellType::Physical && knight) || (spell.Type == VOSpellType::Magic && mage))
        m_PlayerHero->ChargeActiveSpell();
}

// Plays a card from the hand in a fixed order: pay, move the card out of the hand, cast, settle
// deaths and victory, then refill the hand and see whether the turn can go on.
void CombatEnv::CastPlayerSpell(int cardIndex, std::vector<CombatUnitSelection> targets) {
    if (!m_InCombat)
        Fail("Cant attack not in combat");
    const auto inHand =
        std::ranges::find_if(m_PlayerHand, [&](const PlayerSpell& card) { return card.SpellIndex() == cardIndex; });
    if (inHand == m_PlayerHand.end())
        Fail("Spell index not found");
    // A copy, because the hand entry is erased or moved before the cast is over.
    const PlayerSpell card = *inHand;
    const VOCombatPlayerSpell& spell = *GetSpellCardData(card).SpellData;
    // An exile card only opens a choice here. It stays in the hand and costs nothing yet;
    // CastExileSpellCompleted makes the exchange.
    if (const VOCombatSpellAction* exile = FindAction(spell, SpellAction::ReturnFromExile)) {
        m_TakeExileSpellData = TakeExileSpellData::Create(exile->As<SpellActionDoubleValue>(), cardIndex);
        return;
    }
    m_PlayerHero->SpendActionPoints(GetPlayerActionCost(spell.Cost));
    // Single-use cards leave the hand without entering another pile, while the rest go to the
    // discard or, if marked so, to exile.
    if (spell.Reusable == VOSpellReusable::Single)
        m_PlayerHand.erase(std::ranges::find_if(
            m_PlayerHand, [&](const PlayerSpell& held) { return held.SpellIndex() == cardIndex; }));
    else
        ReturnToDiscard(cardIndex, spell.Reusable == VOSpellReusable::Exile);
    AddAction(CastAppliedAction{spell.Reusable});

    // A copy: dodges shrink the list as the cast goes on.
    UnitSelections selections;
    if (spell.Targeting == PlayerTargeting::RandomEnemy1 && !targets.empty())
        selections.push_back(targets.at(Utils::RandomIndex(targets)));
    else
        selections = std::move(targets);
    if (spell.Kind == "sp_attack" && selections.size() >= 2)
        Fail("sp_attack has multiple targets");
    // The shield is worked out and applied before the cast, so it is already up while the spell is
    // carried out.
    if (const std::optional<int> shield = GetPassiveAbilityShield(spell))
        m_PlayerHero->ApplyShield(*shield);
    CheckOnSpellCastActiveSpellCharge(spell);
    const std::unique_ptr<BasePlayerSpell> cast = CombatHelper::CreateSpell(spell);
    const HeroUnitPtr hero = m_PlayerHero;
    AddAction(cast->Cast(*this, *hero, std::move(selections), true));

    // Checked before the test for enemies: when it returns true the method stops, and neither
    // victory nor new cards follow.
    if (CheckUnitConditions())
        return;
    if (m_Enemies.empty())
        return CompleteCombatMode();
    const int recovery = cast->BonusCardRecovery();
    // A card that grants recovery fills by its own number, even with no points left. Otherwise one
    // card is drawn, and only while points remain and the hand has room.
    if (recovery > 0)
        FillHand(recovery);
    else if (m_PlayerHero->CurrentActionPoints() > 0 &&
             static_cast<int>(m_PlayerHand.size()) < References::MAX_CARDS_IN_HAND)
        FillHand(1);
    // Tested after the refill, because a newly drawn card may give the hero something to play.
    if (IsPlayerNoActions()) {
        AddAction(PlayerNoActionPointsAction{});
        if (Preferences::GetInt("DEVICE_AUTO_END_TURN") != 0) {
            Log::Info("AutoEndTurn enabled, ending turn after spell cast");
            PlayerEndTurn();
        }
    }
}

// Casts the hero's own ability. Its use is booked on the hero first, and the row is found by the
// hero's kind with "_active" added and by the level kept in the barracks.
void CombatEnv::CastPlayerActiveSpell() {
    m_PlayerHero->UseActiveSpell();
    const int level = PlayerHeroRecord(m_PlayerHero->Kind()).ActiveAbilityLevel;
    const VOCombatPlayerActiveSpell& row =
        Require(Conf::GetCombatPlayerActiveSpell(m_PlayerHero->Kind() + "_active", level), "The hero's active ability");
    const std::unique_ptr<PlayerActiveSpell> spell = CombatHelper::CreateSpell(row);
    UnitSelections targets;
    switch (row.Targeting) {
    case PlayerTargeting::AllEnemies:
        for (const auto& enemy : m_Enemies)
            targets.push_back({enemy, false});
        // An area ability hits everyone, but exactly one enemy, chosen at random, is marked as the
        // primary target. The empty check keeps the roll from running on no targets.
        if (!targets.empty())
            targets.at(Utils::RandomIndex(targets)).IsPrimaryTarget = true;
        break;
    case PlayerTargeting::Hero:
        targets.push_back({m_PlayerHero, true});
        break;
    default:
        Fail("CastPlayerActiveSpell: target is not supported");
    }
    const HeroUnitPtr hero = m_PlayerHero;
    AddAction(spell->Cast(*this, *hero, std::move(targets), true));
    // The same order as after a card: the unit conditions come first, and the fight is completed
    // only if they did not end things and no enemy is left.
    if (!CheckUnitConditions() && m_Enemies.empty())
        CompleteCombatMode();
}

// Swaps a card in exile with one in the hand. Both are looked up before either pile changes, so a
// wrong index fails with the piles untouched.
void CombatEnv::CastExileSpellCompleted(int indexToTake, int indexToSpend) {
    const auto take =
        std::ranges::find_if(m_PlayerExile, [&](const PlayerSpell& card) { return card.SpellIndex() == indexToTake; });
    if (take == m_PlayerExile.end())
        Fail("Spell index not found: indexToTake");
    const auto spend =
        std::ranges::find_if(m_PlayerHand, [&](const PlayerSpell& card) { return card.SpellIndex() == indexToSpend; });
    if (spend == m_PlayerHand.end())
        Fail("Spell index not found: indexToSpend");
    // Copied before the erases, which make the iterators invalid.
    const PlayerSpell taken = *take, spent = *spend;
    m_PlayerExile.erase(take);
    m_PlayerHand.erase(spend);
    m_PlayerHand.push_back(taken);
    m_PlayerExile.push_back(spent);
    AddAction(TakeFromExileCastAction{taken, spent});
    // Ends the choice that CastPlayerSpell opened; the exchange has been queued by then.
    m_TakeExileSpellData.reset();
}

} // namespace vm
