// Card upgrades during a run, and the masteries that the run's experience unlocks.
#include "base/collections.h"
#include "base/log.h"
#include "kit/quorvane.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/conf.h"
#include "rules/config/conf_utils.h"
#include "rules/config/references.h"
#include "rules/config/references_vip.h"
#include "rules/model/user_env.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

int MasteryWeight(TRarity rarity) {
    // The rarity becomes an index into the weight table below, so values outside the known span
    // are stopped first.
    if (rarity < TRarity::Common || rarity > TRarity::Legend)
        throw std::out_of_range("No mastery weight for rarity " + EnumName(rarity));
    return At(References::MASTERY_RARITY_PROPS, static_cast<int>(rarity));
}

} // namespace

// Returns copies of the cards that are still below the maximum level of their spell. Both the
// random and the chosen upgrade use this list, so they agree on what is allowed.
CombatEnv::Cards CombatEnv::GetCardLevelUpList() const {
    Cards list;
    const auto take = [&](const Cards& pile) {
        for (const PlayerSpell& card : pile)
            if (GetSpellLevel(card) < Conf::CombatSpellsMaxLevels.at(card.Spell))
                list.push_back(card);
    };
    take(m_PlayerDeck);
    // On rating maps the cards are gathered from the other three piles as well; elsewhere only the
    // deck counts.
    if (IsRatingMap()) {
        take(m_PlayerHand);
        take(m_PlayerDiscard);
        take(m_PlayerExile);
    }
    return list;
}

void CombatEnv::CellCardLevelUp(bool isRandom) {
    // Only one choice may be open at a time. The flag is set further down and cleared through
    // ResetSelectCardLevelUp.
    if (m_SelectCardLevelUp)
        Fail("Card Level Up already exists!");
    const Cards list = GetCardLevelUpList();
    // With every card at its top level the cell still plays its activation, so the step ends
    // normally without an offer.
    if (list.empty()) {
        Quorvane::ReportError("CombatEnv", fmt::format("CellCardLevelUp: empty cardsList, isRandom: '{}'", isRandom));
        AddAction(PlayBaseActivationAction{m_CurrentPositionX, m_CurrentPositionY});
        return;
    }
    if (isRandom)
        return CardLevelUp(list.at(Utils::RandomIndex(list)).SpellIndex(), false);
    m_SelectCardLevelUp = true;
    AddAction(PlayCellInterfaceAction{});
}

// Raises one card by a level. In select mode the offer stays open for further picks until
// CloseCardLevelUp; otherwise the method closes it itself.
void CombatEnv::CardLevelUp(int index, bool isSelectMode) {
    const Cards list = GetCardLevelUpList();
    const auto card = std::ranges::find_if(list, [&](const PlayerSpell& c) { return c.SpellIndex() == index; });
    if (card == list.end())
        Fail("CardLevelUp: the card {} cannot be upgraded", index);
    // Read before the count goes up, since the action shows the card both before and after the
    // upgrade.
    SpellCardData before = GetSpellCardData(*card);
    m_SelectCardLevelUpSpellIndexes.push_back(index);
    // Upgrades are counted by card index, not by spell, so two copies of the same spell rise
    // separately.
    if (int* upgrades = m_CardLevelUpDict.Find(index))
        ++*upgrades;
    else
        m_CardLevelUpDict.Add(index, 1);
    AddAction(UpgradeCardAction{std::move(before), GetSpellCardData(*card), isSelectMode});
    if (isSelectMode)
        return;
    // The offer ends here, not when the screen plays its close.
    ResetSelectCardLevelUp();
    AddAction(CloseUpgradeCardAction{});
    AddAction(PlayBaseActivationAction{m_CurrentPositionX, m_CurrentPositionY});
}

// Ends an offer made to the player. Unlike the random path in CardLevelUp, it also reports the
// upgrade to the rating round.
void CombatEnv::CloseCardLevelUp() {
    ResetSelectCardLevelUp();
    AddAction(CloseUpgradeCardAction{});
    AddAction(PlayBaseActivationAction{m_CurrentPositionX, m_CurrentPositionY});
    TryAddActionRatingRound(RatingRoundActionType::CardLevelup);
}

void CombatEnv::AddSelectCardLevelUpAppliedButton(ExtraButtonType button) {
    m_SelectCardLevelUpAppliedButtons.push_back(button);
}

// Rolls a list of masteries to choose from. Without a button it starts a new offer and fails if
// one is open; with a button it rerolls the present offer and remembers which button was used.
void CombatEnv::GenerateNewMasteries(std::optional<ExtraButtonType> button, std::optional<Rarities> rarities) {
    if (!button) {
        if (m_Masteries)
            Fail("Masteries already exists!");
        m_MasteriesAppliedButtons.clear();
    } else {
        m_MasteriesAppliedButtons.push_back(*button);
    }
    // Stored before the roll because GetRandomCombatMasteries reads the rarity limit from this
    // field. No limit means that any rarity may come up.
    m_MasteriesReqRarities = rarities;

    Kinds exclusions;
    OrderedMap<std::string, int> counts;
    for (const EffectPtr& effect : m_PlayerHero->GetEffectsByCategory(EffectCategory::Mastery)) {
        if (int* count = counts.Find(effect->Kind()))
            ++*count;
        else
            counts.Add(effect->Kind(), 1);
    }
    for (const auto& [kind, count] : counts)
        if (count == References::MASTERY_STACKING_MAX)
            exclusions.push_back(kind);
    // A reroll also bars the effects on the present list, so the player does not get the same ones
    // back.
    if (button) {
        if (m_Masteries)
            for (const VOCombatMastery* mastery : *m_Masteries)
                exclusions.push_back(mastery->Effect.Kind);
        else
            Log::Error("null prevList when 'update list mode' (masteries)");
    }
    int count = 3;
    if (_user.HasVip())
        count += ReferencesVip::GET_VIP_SELECT_MASTERY_EXTRA_SLOTS(_user.VipLevel()).value;
    MasteryList masteries = GetRandomCombatMasteries(exclusions, count);
    // When nothing can be rolled the offer is cleared rather than left open with no entries.
    if (masteries.empty()) {
        Quorvane::ReportError("CombatEnv", "GenerateNewMasteries: Cant roll masteries");
        ClearMasteries();
        return;
    }
    m_Masteries = std::move(masteries);
}

// Draws up to count different masteries by weight. The result may be shorter when the candidates
// run out, and it holds pointers into the configuration table.
CombatEnv::MasteryList CombatEnv::GetRandomCombatMasteries(const Kinds& excludedEffects, int count) const {
    // Copied: the caller may pass the offer's own list.
    const std::optional<Rarities> rarities = m_MasteriesReqRarities;
    MasteryList candidates;
    std::vector<int> weights;
    const bool rating = IsRatingMap();
    for (const VOCombatMastery& row : Conf::CombatMasteries) {
        // Rating maps go by the row's own switch and ignore the map requirement. Elsewhere a row
        // that requires map 5 is skipped on map 4 and allowed from map 5 on.
        if (rating ? !row.EnableInRating : row.MapIdRequirement > Map().Id)
            continue;
        if (Contains(excludedEffects, row.Effect.Kind))
            continue;
        if (rarities && !Contains(*rarities, row.Rarity))
            continue;
        // The two lists run in parallel: entry i of weights belongs to candidate i, so additions
        // and removals must touch both.
        candidates.push_back(&row);
        weights.push_back(MasteryWeight(row.Rarity));
    }
    if (candidates.empty()) {
        Quorvane::ReportError("CombatEnv", fmt::format("GetRandomCombatMasteries: empty masteries after preparation, "
                                                       "exclude_effects: '{}', Conf.CombatMasteries: '{}'",
                                                       excludedEffects.size(), Conf::CombatMasteries.size()));
        return {};
    }
    ConfUtils::ApplyLuckToProbs(weights, m_PlayerHero->CurrentLuck());
    MasteryList picked;
    while (count > 0 && !candidates.empty()) {
        const VOCombatMastery* pick = At(candidates, ConfUtils::RandomIndexProbs(weights));
        // Every row of the picked kind is removed, so one kind cannot fill two slots. Going from
        // the back keeps the positions still to be visited valid after an erase.
        for (size_t i = candidates.size(); i-- > 0;)
            if (candidates[i]->Kind == pick->Kind) {
                candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
                weights.erase(weights.begin() + static_cast<std::ptrdiff_t>(i));
            }
        picked.push_back(pick);
        --count;
    }
    return picked;
}

// Settles the offer with the chosen entry. A negative position takes nothing, is reported, and
// still closes the offer; a position past the end fails.
void CombatEnv::ApplyMastery(int position) {
    const int size = m_Masteries ? static_cast<int>(m_Masteries->size()) : 0;
    if (position >= size)
        Fail("Mastery index is incorrect");
    const VOCombatMastery* mastery = position >= 0 ? m_Masteries->at(position) : nullptr;
    // Must come before the level check, which may start a new offer and would fail if this one
    // were still open. The chosen pointer stays valid because it points into the configuration
    // table.
    ClearMasteries();
    CheckMasteryLevelUp();
    if (mastery) {
        EffectRecord record = AddEffect(*m_PlayerHero, mastery->Effect, true, false);
        if (!record.VFX.empty())
            AddAction(PlayerStatusEffectVFXAction{std::move(record)});
    } else {
        Quorvane::ReportError("CombatEnv", fmt::format("ApplyMastery: null mastery, masteryIndex: '{}'", position));
    }
    TryAddActionRatingRound(RatingRoundActionType::Masteries);
}

void CombatEnv::ChangeMasteryExp(int exp) {
    int total = exp;
    for (const EffectMechanicValue& entry :
         m_PlayerHero->GetEffectsController().GetEffectMechanics(EffectMechanic::MasteryExp, true))
        total += entry.Effect->OnMasteryExp(exp, entry.Value());
    _user.ChangeCost("mastery_exp", total);
}

void CombatEnv::CheckMasteryLevelUp() {
    const VOExp* row = Conf::GetMasteryExp(_user.GetCost("mastery_level"));
    // No row for the current level means that there is no further level to reach. One call raises
    // the level by one at most, because each level opens an offer that must be settled first.
    if (!row || _user.GetCost("mastery_exp") < row->Value)
        return;
    _user.ChangeCost("mastery_level", 1);
    GenerateNewMasteries();
}

} // namespace vm
