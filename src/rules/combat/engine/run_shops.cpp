// Cards and spheres on offer during a run: the weighted draws, spell boxes, the two shops, and the cards' run level.
#include "base/collections.h"
#include "base/log.h"
#include "kit/quorvane.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/conf.h"
#include "rules/config/conf_utils.h"
#include "rules/config/references.h"
#include "rules/config/references_vip.h"
#include "rules/game_rules.h"
#include "rules/model/user_env.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

// Common maps to index 0 of the weight table and the rest follow by their distance from it, so the
// table's order must match the enum's. Any other rarity throws.
int RarityWeight(TRarity rarity) {
    switch (rarity) {
    case TRarity::Common:
    case TRarity::Rare:
    case TRarity::Epic:
    case TRarity::Legend:
        return At(References::CARD_RARITY_PROPS, static_cast<int>(rarity) - static_cast<int>(TRarity::Common));
    default:
        throw std::out_of_range("No card weight for rarity " + EnumName(rarity));
    }
}

// Draws without repeats. Both lists are taken by value because each pick is erased from them, and
// they must stay the same length and order. With weights 5, 3, 2 and index 1 drawn, the next pick
// is made from 5, 2. The count must not exceed the number of spells.
CombatEnv::Kinds SelectSpellsByProbs(std::vector<const VOCombatPlayerSpell*> spells, std::vector<int> weights,
                                     int count) {
    CombatEnv::Kinds kinds;
    for (int i = 0; i < count; ++i) {
        const int index = ConfUtils::RandomIndexProbs(weights);
        kinds.push_back(At(spells, index)->Kind);
        spells.erase(spells.begin() + index);
        weights.erase(weights.begin() + index);
    }
    return kinds;
}

} // namespace

// The card is looked at first, then the sphere; an item with neither fails in Require.
const std::string& ShopSpellItem::Kind() const {
    if (SpellData)
        return Require(SpellData->SpellData, "The card on sale").Kind;
    return Require(SphereData, "The item on sale").Kind;
}

// Checks the balance at the moment of the call, so the answer can change after another purchase.
bool ShopSpellItem::CanBuy() const {
    return !IsPurchased && GameRules::UserEnv().CheckCost(Cost.Kind, Cost.Count());
}

bool CombatEnv::IsOkConditions(const VOCombatPlayerSpell& spell, const std::string& heroKind,
                               const std::string& heroClass) {
    return spell.IsOkHeroClass(heroClass) && spell.IsOkHeroClassSubclass(heroKind) &&
           (!spell.DropRequirement || GameRules::CheckRequirement(*spell.DropRequirement));
}

// One copy in any of the four piles is enough to refuse, so an exiled card still blocks a second
// one.
bool CombatEnv::CheckLegendarySpellAvailable(const std::string& kind) const {
    for (const Cards* pile : {&m_PlayerHand, &m_PlayerDeck, &m_PlayerDiscard, &m_PlayerExile})
        if (std::ranges::any_of(*pile, [&](const PlayerSpell& card) { return card.Spell == kind; }))
            return false;
    return true;
}

// Needs a hero. Only legendary cards are checked against the piles; other rarities can be drawn
// again while the hero holds copies.
bool CombatEnv::CanDrawSpell(const VOCombatPlayerSpell& spell) const {
    return IsOkConditions(spell, m_PlayerHero->Kind(), m_PlayerHero->Class()) &&
           (spell.Rarity != TRarity::Legend || CheckLegendarySpellAvailable(spell.Kind));
}

// The level a new copy would have: the library level, or 0 if there is none, plus the hero's
// bonus, capped at the kind's maximum. Library 3 with bonus 2 and a maximum of 4 gives 4.
int CombatEnv::GetSpellLevel(const std::string& kind) const {
    const int* library = _user.SpellLevels.Find(kind);
    const int level = (library ? *library : 0) + m_PlayerHero->GetMechanicValue(EffectMechanic::SpellLevel);
    return std::min(level, Conf::CombatSpellsMaxLevels.at(kind));
}

// Adds the run's upgrades, which are keyed by the single card's index, so two copies of one spell
// can differ in level. The cap applies after all three parts are summed.
int CombatEnv::GetSpellLevel(const PlayerSpell& card) const {
    const int* library = _user.SpellLevels.Find(card.Spell);
    const int* upgrades = m_CardLevelUpDict.Find(card.SpellIndex());
    const int level = (library ? *library : 0) + m_PlayerHero->GetMechanicValue(EffectMechanic::SpellLevel) +
                      (upgrades ? *upgrades : 0);
    return std::min(level, Conf::CombatSpellsMaxLevels.at(card.Spell));
}

const VOCombatPlayerSpell& CombatEnv::GetSpellRow(const PlayerSpell& card) const {
    return Require(Conf::GetCombatPlayerSpell(card.Spell, GetSpellLevel(card)),
                   fmt::format("The card {} at its level", card.Spell));
}

// The bonus is added after the cap, so a row must exist for the raised level or Require fails.
SpellCardData CombatEnv::GetSpellCardData(const PlayerSpell& card, int levelBonus) const {
    SpellCardData data;
    data.Caster = m_PlayerHero;
    data.SpellData = &Require(Conf::GetCombatPlayerSpell(card.Spell, GetSpellLevel(card) + levelBonus),
                              fmt::format("The card {} at its level", card.Spell));
    data.PlayerSpellIndex = card.SpellIndex();
    const int* library = _user.SpellLevels.Find(card.Spell);
    // Shows how far the card stands above the library level. With library 3, hero bonus 1 and one
    // upgrade, a row of level 5 gives 2; if the maximum is 4, the row's level 4 gives 1.
    data.SpellLevelBonus = data.SpellData->Level - (library ? *library : 0);
    return data;
}

// For a card on offer, which is in no pile yet: it has no card index to set and no run upgrades to
// count.
SpellCardData CombatEnv::GetSpellCardData(const std::string& kind) const {
    SpellCardData data;
    data.Caster = m_PlayerHero;
    data.SpellData = &Require(Conf::GetCombatPlayerSpell(kind, GetSpellLevel(kind)), "The offered card");
    const int* library = _user.SpellLevels.Find(kind);
    data.SpellLevelBonus = data.SpellData->Level - (library ? *library : 0);
    return data;
}

// Collects the kinds the hero may draw, weighs them by rarity and picks from them. The result is
// shorter than count only when nothing qualifies, and then it is empty.
CombatEnv::Kinds CombatEnv::GetRandomSpells(int count, const Kinds& exclusions, const std::optional<Rarities>& rarities,
                                            bool applyLuck) const {
    std::vector<const VOCombatPlayerSpell*> candidates;
    std::vector<int> weights;
    for (const std::string& kind : Conf::CombatSpellsList) {
        if (Contains(exclusions, kind))
            continue;
        const VOCombatPlayerSpell& row = Require(Conf::GetCombatPlayerSpell(kind, GetSpellLevel(kind)), "The card");
        if (rarities && !Contains(*rarities, row.Rarity))
            continue;
        if (!CanDrawSpell(row))
            continue;
        candidates.push_back(&row);
        weights.push_back(RarityWeight(row.Rarity));
    }
    // Luck is applied once to the full candidate list, before any pick shrinks it.
    if (applyLuck)
        ConfUtils::ApplyLuckToProbs(weights, m_PlayerHero->CurrentLuck());
    Kinds kinds;
    // With fewer candidates than asked, the whole list is drawn again, so kinds repeat: 3 wanted
    // from 2 candidates gives both, then one of them once more. SelectSpellsByProbs works on
    // copies, which leaves the lists intact for the next round. The empty test keeps the loop from
    // running forever.
    while (count > 0 && !candidates.empty()) {
        const int n = std::min(count, static_cast<int>(candidates.size()));
        Kinds drawn = SelectSpellsByProbs(candidates, weights, n);
        kinds.insert(kinds.end(), drawn.begin(), drawn.end());
        count -= n;
    }
    return kinds;
}

// Fills a box from its own list of spells. When the exclusions leave too few, it calls itself with
// fewer of them, and attempt counts those calls.
CombatEnv::Kinds CombatEnv::CreateSpellboxContents(const VOBoardSpellbox& box, Kinds exclusions, int attempt) const {
    std::vector<const VOCombatPlayerSpell*> candidates;
    std::vector<int> weights;
    for (const std::string& kind : box.CustomSpellsList) {
        const VOCombatPlayerSpell& row = Require(Conf::GetCombatPlayerSpell(kind, GetSpellLevel(kind)), "The card");
        // A fixed box ignores hero and legendary limits, but exclusions still apply to it below.
        if (!box.isFixed && !CanDrawSpell(row))
            continue;
        if (Contains(exclusions, kind))
            continue;
        candidates.push_back(&row);
        weights.push_back(RarityWeight(row.Rarity));
    }
    // For a box of 3 with 1 candidate left, missing is 2, so the first two exclusions are dropped
    // and the list is built anew. A dropped kind may not be in this box or may be barred to the
    // hero, so one retry is not sure to be enough.
    const int missing = box.SpellsCount - static_cast<int>(candidates.size());
    if (missing > 0) {
        // Attempts 0 to 4 may retry, which allows five retries. After that, or once no exclusions
        // are left, a shortage fails.
        if (attempt <= 4 && !exclusions.empty()) {
            const int drop = std::min(missing, static_cast<int>(exclusions.size()));
            exclusions.erase(exclusions.begin(), exclusions.begin() + drop);
            Log::Warning("removed from excludeList items: {}, iteration: {}, kind: '{}', recall...", drop, attempt,
                         box.Kind);
            return CreateSpellboxContents(box, std::move(exclusions), attempt + 1);
        }
        Fail("Too few spells available for CreateSpellbox(kind:{};size:{}, spells.Count: '{}', iteration: '{}')",
             box.Kind, box.SpellsCount, candidates.size(), attempt);
    }
    ConfUtils::ApplyLuckToProbs(weights, m_PlayerHero->CurrentLuck());
    Kinds kinds = SelectSpellsByProbs(std::move(candidates), std::move(weights), box.SpellsCount);
    // Reaching this point after a retry still gives a full box; the report only makes the shortage
    // visible.
    if (attempt != 0)
        Quorvane::ReportError("[CombatEnv]", fmt::format("CreateSpellboxContents: finish with big iteration: '{}', "
                                                         "kind: '{}'",
                                                         attempt, box.Kind));
    return kinds;
}

// The open-box check comes before both ways of delivery, so even a box without a choice fails
// while another is open. Such a box leaves m_Spellbox null, as there is nothing left to choose.
void CombatEnv::OpenSpellbox(const std::string& kind) {
    const VOBoardSpellbox& box = Require(Conf::GetBoardSpellbox(kind), "The spell box " + kind);
    Kinds contents = CreateSpellboxContents(box);
    if (m_Spellbox)
        Fail("Spellbox already exists");
    if (!box.CanSelect) {
        // A box without a choice is taken at once, which counts as the first map's lesson in taking cards.
        if (IsRegularMap() && Map().Id == 1)
            _user.TrySendStatisticsStageFlag(StatisticsStage::FirstCardSelect);
        return AddSpells(contents, false);
    }
    m_Spellbox = &box;
    m_SpellboxContent = std::move(contents);
    m_SpellboxAppliedButtons.clear();
}

// Each button works once per box. The present contents become the exclusions, so the new cards
// differ from them as long as the box's list is long enough.
void CombatEnv::RegenerateSpellboxItems(ExtraButtonType button) {
    if (!m_Spellbox)
        Fail("Regen..: null m_Spellbox");
    if (Contains(m_SpellboxAppliedButtons, button))
        Fail("Regen..: already contains '{}' in m_SpellboxAppliedButtons", EnumName(button));
    m_SpellboxContent = CreateSpellboxContents(*m_Spellbox, m_SpellboxContent);
    m_SpellboxAppliedButtons.push_back(button);
}

// Index -1 takes the whole box, any other index a single card. Either way the box is closed
// afterwards and its buttons are forgotten.
void CombatEnv::AddSpellboxSpell(int index, bool forceAddToDeck) {
    if (!m_Spellbox)
        Fail("AddSpellboxSpell: no spell box is open");
    const Kinds contents = m_SpellboxContent;
    if (index == -1)
        AddSpells(contents, forceAddToDeck);
    else
        AddSpell(At(contents, index), forceAddToDeck);
    m_Spellbox = nullptr;
    m_SpellboxContent.clear();
    m_SpellboxAppliedButtons.clear();
}

void CombatEnv::AddSpell(const std::string& kind, bool forceAddToDeck) {
    AddSpells({kind}, forceAddToDeck);
}

// Outside combat cards go to the deck, in combat to the hand unless forceAddToDeck is set. The
// action queued follows the pile: hand cards give a FillHandAction, deck cards an
// AddSpellsOutOfCombatAction, even when forced during a fight.
void CombatEnv::AddSpells(const Kinds& kinds, bool forceAddToDeck, bool isFromExile) {
    const bool toDeck = !m_InCombat || forceAddToDeck;
    Cards added;
    for (const std::string& kind : kinds) {
        PlayerSpell& card = (toDeck ? m_PlayerDeck : m_PlayerHand).emplace_back(kind);
        // Copies are kept because the next emplace_back may move the pile's cards and leave a
        // reference dangling.
        added.push_back(card);
    }
    if (!toDeck) {
        AddAction(FillHandAction{std::move(added), false, false});
        return;
    }
    AddSpellsOutOfCombatAction action{m_CurrentPositionX, m_CurrentPositionY, {}, isFromExile};
    for (const PlayerSpell& card : added)
        action.Spells.push_back(GetSpellCardData(card));
    AddAction(std::move(action));
}

int CombatEnv::SPHERE_MAX() const {
    const int extra = _user.HasVip() ? ReferencesVip::GET_VIP_SPHERE_MAX_EXTRA_SLOTS(_user.VipLevel()).value : 0;
    return References::SPHERE_MAX + extra;
}

bool CombatEnv::IsMaxShopSpherePurchased() const {
    return static_cast<int>(m_ShopSpherePurchased.size()) >= SPHERE_MAX();
}

// Without a button this opens a new shop and fails if one is open; with a button it rerolls the
// offer and records the button.
void CombatEnv::CreateShopSphere(std::optional<ExtraButtonType> button) {
    if (!button) {
        if (m_ShopSphere)
            Fail("ShopSphere already exists!");
        m_ShopSphereAppliedButtons.clear();
    } else {
        m_ShopSphereAppliedButtons.push_back(*button);
    }
    // Copied first, because emplace on the next line discards the old offer.
    const std::optional<Kinds> previous = m_ShopSphere;
    Kinds& offer = m_ShopSphere.emplace();
    Kinds excluded = m_ShopSpherePurchased;
    // The offer has been emplaced by now, so a hero at the limit gets an open shop with nothing in
    // it, not a closed one.
    if (IsMaxShopSpherePurchased())
        return;
    if (button) {
        if (previous)
            excluded.insert(excluded.end(), previous->begin(), previous->end());
        else
            Log::Error("null prevList when 'update list mode' (sphere)");
    }
    const bool rating = IsRatingMap();
    // Each pick joins the exclusions, so the three spheres differ. When the candidates run out
    // early, the offer stays shorter.
    for (int i = 0; i < 3; ++i) {
        std::vector<const VOCombatSphere*> candidates;
        for (const VOCombatSphere& sphere : Conf::CombatSpheres)
            if (!Contains(excluded, sphere.Kind) && (!rating || sphere.EnableInRating))
                candidates.push_back(&sphere);
        if (candidates.empty())
            return;
        const std::string& kind = candidates.at(Utils::RandomIndex(candidates))->Kind;
        offer.push_back(kind);
        excluded.push_back(kind);
    }
}

void CombatEnv::BuySphere(const ShopSpellItem& item) {
    const VOCombatSphere& sphere = Require(item.SphereData, "The sphere on sale");
    // Keeps this sphere out of later offers and counts towards the limit.
    m_ShopSpherePurchased.push_back(sphere.Kind);
    _user.ChangeCost(item.Cost, true, 1);
    AddEffect(*m_PlayerHero, sphere.Effect, true, false);
    // Has to follow AddEffect so that the new sphere counts. It looks at the hero's sphere
    // effects, not at the purchases, and empties the offer while leaving the shop open.
    if (static_cast<int>(m_PlayerHero->GetEffectsByCategory(EffectCategory::Sphere).size()) == SPHERE_MAX() &&
        m_ShopSphere)
        m_ShopSphere->clear();
}

// Purchases are kept, unlike in RemoveShopSpell, because they limit later sphere shops.
void CombatEnv::RemoveShopSphere() {
    m_ShopSphere.reset();
    m_ShopSphereAppliedButtons.clear();
    TryAddActionRatingRound(RatingRoundActionType::ShopSphere);
}

void CombatEnv::CreateShopSpell(std::optional<ExtraButtonType> button) {
    Kinds exclusions;
    if (button) {
        m_ShopSpellAppliedButtons.push_back(*button);
        // A reroll leaves out just the previous offer. The purchase list is cleared only when a
        // new shop opens, so cards bought before the reroll are still delivered.
        exclusions = m_ShopSpell.value_or(Kinds{});
    } else {
        if (m_ShopSpell)
            Fail("ShopSpell already exists!");
        m_ShopSpellPurchased.clear();
        m_ShopSpellAppliedButtons.clear();
    }
    m_ShopSpell = GetRandomSpells(3, exclusions, std::nullopt, true);
}

// Takes the payment now but only notes the card; RemoveShopSpell hands over all purchases when the
// shop closes.
void CombatEnv::BuySpell(const ShopSpellItem& item) {
    if (!_user.CheckCost(item.Cost.Kind, item.Cost.Count()))
        Fail("Cant pay for spell");
    _user.ChangeCost(item.Cost, true, 1);
    m_ShopSpellPurchased.push_back(item.Kind());
}

void CombatEnv::RemoveShopSpell() {
    // With nothing bought, the closing queues a plain activation for the current cell; otherwise
    // AddSpells queues the action that shows the new cards.
    if (m_ShopSpellPurchased.empty())
        AddAction(PlayBaseActivationAction{m_CurrentPositionX, m_CurrentPositionY});
    else
        AddSpells(Kinds(m_ShopSpellPurchased), false);
    m_ShopSpellPurchased.clear();
    m_ShopSpellAppliedButtons.clear();
    m_ShopSpell.reset();
    m_ShopSpellCardRemoved = false;
}

// The index is the card's own SpellIndex, not its place in the deck, so it stays valid when other
// cards are removed.
void CombatEnv::RemoveDeckSpell(int index) {
    const auto found =
        std::ranges::find_if(m_PlayerDeck, [&](const PlayerSpell& card) { return card.SpellIndex() == index; });
    if (found == m_PlayerDeck.end())
        Fail("Spell index not found");
    m_PlayerDeck.erase(found);
}

void CombatEnv::RemoveDeckSpellByShopSpell(int index) {
    RemoveDeckSpell(index);
    // Set before the call below, so whatever that reaches already sees the removal. Closing the
    // shop resets it.
    m_ShopSpellCardRemoved = true;
    ShopSpellCardRemoved();
}

void CombatEnv::RemoveDeckSpellBySelectCardLevelUp(int index) {
    RemoveDeckSpell(index);
    AddSelectCardLevelUpAppliedButton(ExtraButtonType::RemoveCard);
    // Called once the card has left the deck, so the index can no longer be looked up there.
    SelectCardLevelUpCardRemoved(index);
}

} // namespace vm
