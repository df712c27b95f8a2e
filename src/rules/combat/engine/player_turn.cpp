// The hero's turn: drawing, shuffling and discarding the piles, and the turn's start and end.
#include "base/collections.h"
#include "base/log.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

constexpr int TutorialHandSize = 3;

// Gives the position of the first match or -1, which must be tested before it is used as an index.
int FindCard(const CombatEnv::Cards& pile, int spellIndex) {
    for (size_t i = 0; i < pile.size(); ++i)
        if (pile[i].SpellIndex() == spellIndex)
            return static_cast<int>(i);
    return -1;
}

/// Moves the first card of one of the kinds to the position, if the deck holds one.
void MoveFirstOfKinds(CombatEnv::Cards& deck, std::initializer_list<std::string_view> kinds, size_t position) {
    // The kinds are alternatives: the card nearest the front of the deck wins, whatever its place
    // in the list.
    const auto found = std::ranges::find_if(deck, [&](const PlayerSpell& card) {
        return std::ranges::find(kinds, std::string_view(card.Spell)) != kinds.end();
    });
    if (found == deck.end() || position >= deck.size())
        return;
    // The card is copied out first, because erasing invalidates the iterator. Moving C to position
    // 1 in A, B, C gives A, C, B.
    PlayerSpell card = *found;
    deck.erase(found);
    deck.insert(deck.begin() + static_cast<std::ptrdiff_t>(std::min(position, deck.size())), std::move(card));
}

} // namespace

// The order matters: the hand is filled before the freeze is drawn, so new cards can freeze too.
// The turn is announced only if the hero survives the turn's effects and still has points and
// cards.
void CombatEnv::PlayerNewTurn(bool fromInit) {
    if (!m_InCombat)
        Fail("Cant change turn not in combat");
    m_PlayerHero->OnNewTurn(fromInit);
    const int handSize = static_cast<int>(m_PlayerHand.size());
    if (handSize < References::MAX_CARDS_IN_HAND)
        FillHand(References::MAX_CARDS_IN_HAND - handSize);
    if (m_PlayerHero->CurrentActionPoints() > 0) {
        // The penalty is capped by the points held: with 3 points and a penalty of 5, only 3 are
        // spent.
        const int penalty = std::min(m_PlayerHero->GetMechanicValue(EffectMechanic::ActionPointsPenalty),
                                     m_PlayerHero->CurrentActionPoints());
        m_PlayerHero->SpendActionPoints(penalty);
    }
    CheckFreezeHandEffect();
    ProcessNewTurnUnitEffects(*m_PlayerHero);
    if (CheckDefeatCondition() || CheckPlayerNoActions())
        return;
    AddAction(PlayerNewTurnAction{});
}

// True means the hand was dealt by the script and FillHand must draw nothing more. Cards come off
// the front of the deck in order, while the ordinary draw works from the back.
bool CombatEnv::TryFillTutorialHand() {
    const bool firstCard =
        unitTurnCounter == 1 && IsTutorial && IsTutorialFlagActiveAndCellOk(TutorialFlag::PlayFirstCard);
    if (!firstCard && !IsTutorialFlagActiveAndCellOk(TutorialFlag::StartSecondCombat) &&
        !IsTutorialFlagActiveAndCellOk(TutorialFlag::TurnOrderHint))
        return false;
    Cards drawn;
    while (!m_PlayerDeck.empty() && m_PlayerHand.size() < TutorialHandSize) {
        drawn.push_back(m_PlayerDeck.front());
        m_PlayerHand.push_back(m_PlayerDeck.front());
        m_PlayerDeck.erase(m_PlayerDeck.begin());
    }
    AddAction(FillHandAction{std::move(drawn), true, false});
    // The flag is completed only after the deal, since the test above depends on it.
    if (GameRules::ActiveTutorial() == TutorialFlag::StartSecondCombat)
        GameRules::CompleteTutorialFlag(TutorialFlag::StartSecondCombat);
    return true;
}

// Draws up to count cards while avoiding a third copy of a kind where the deck allows it. If the
// deck runs out, the discard pile is shuffled in and the method calls itself for the remainder.
void CombatEnv::FillHand(int count) {
    if (TryFillTutorialHand())
        return;
    // Copies are counted over the hand as well as the new cards, so two copies already held make
    // the next one a third.
    OrderedMap<std::string, int> copies;
    const auto countCopy = [&](const std::string& kind) {
        if (int* n = copies.Find(kind))
            ++*n;
        else
            copies.Add(kind, 1);
    };
    for (const PlayerSpell& card : m_PlayerHand)
        countCopy(card.Spell);
    Cards drawn;
    const auto draw = [&](int position) {
        PlayerSpell card = m_PlayerDeck.at(position);
        m_PlayerDeck.erase(m_PlayerDeck.begin() + position);
        countCopy(card.Spell);
        m_PlayerHand.push_back(card);
        drawn.push_back(std::move(card));
        --count;
    };
    // From the top down; a third copy of a kind gives way to the nearest other card below it.
    for (int visited = static_cast<int>(m_PlayerDeck.size()) - 1; visited >= 0 && count > 0; --visited) {
        const std::string& kind = m_PlayerDeck[visited].Spell;
        const int* held = copies.Find(kind);
        int replacement = -1;
        // With two A in hand and a deck of B, C, A, top last, A is visited at index 2 and C at
        // index 1 is drawn instead. The deck becomes B, A, and the next visited index is 0, which
        // is B.
        if (held && *held == 2)
            for (int below = visited - 1; below >= 0; --below)
                if (m_PlayerDeck[below].Spell != kind) {
                    replacement = below;
                    break;
                }
        // When only the same kind lies below, the third copy is drawn after all.
        if (replacement < 0) {
            draw(visited);
            continue;
        }
        draw(replacement);
        // The replacement sat below: the visited card moved down by one and is passed over.
        --visited;
    }
    // Cards passed over above are taken now if the hand is still short. The copy rule is a
    // preference and does not leave the hand unfilled.
    while (count > 0 && !m_PlayerDeck.empty())
        draw(static_cast<int>(m_PlayerDeck.size()) - 1);
    if (!drawn.empty())
        AddAction(FillHandAction{std::move(drawn), true, false});
    // A remaining count means the deck is empty. The shuffle also empties the discard pile, so the
    // recursion ends even when there are too few cards. The actions keep the order of draw,
    // shuffle, draw.
    if (count > 0 && !m_PlayerDiscard.empty()) {
        ShuffleDeck();
        FillHand(count);
    }
}

// True tells ShuffleDeck to leave the order alone, and then no shuffle action is added either.
// Positions count from the front, where TryFillTutorialHand deals.
bool CombatEnv::TryOrderTutorialDeck() {
    if (unitTurnCounter != 1 || !IsTutorial)
        return false;
    if (IsTutorialFlagActiveAndCellOk(TutorialFlag::PlayFirstCard))
        return true;
    if (IsTutorialFlagActiveAndCellOk(TutorialFlag::StartSecondCombat)) {
        MoveFirstOfKinds(m_PlayerDeck, {"sp_piercinglunge"}, 1);
        return true;
    }
    if (IsTutorialFlagActiveAndCellOk(TutorialFlag::TurnOrderHint)) {
        // In a deck of three or more, both moved cards end up among the first three, which is the
        // whole scripted hand.
        MoveFirstOfKinds(m_PlayerDeck, {"sp_stormarrows", "sp_hailarrows"}, 1);
        MoveFirstOfKinds(m_PlayerDeck, {"sp_piercinglunge"}, 2);
        return true;
    }
    return false;
}

// The discard pile joins the deck first, so it is part of the shuffle. Each card gets a random key
// and the deck is rebuilt in key order.
void CombatEnv::ShuffleDeck() {
    RefillDeck(false);
    if (TryOrderTutorialDeck())
        return;
    std::vector<std::pair<int, PlayerSpell>> keyed;
    keyed.reserve(m_PlayerDeck.size());
    for (PlayerSpell& card : m_PlayerDeck)
        keyed.emplace_back(Utils::RandomNext(), std::move(card));
    StableSort(keyed, [](const auto& a, const auto& b) { return a.first < b.first; });
    // The cards were moved out above, so the emptied entries must go before the deck is rebuilt.
    m_PlayerDeck.clear();
    for (auto& [key, card] : keyed)
        m_PlayerDeck.push_back(std::move(card));
    AddAction(ShuffleDeckAction{});
}

// Appends the discard pile, and with fromHand the hand and the exile too. Each source is cleared
// after copying, so no card stays in two piles.
void CombatEnv::RefillDeck(bool fromHand) {
    m_PlayerDeck.insert(m_PlayerDeck.end(), m_PlayerDiscard.begin(), m_PlayerDiscard.end());
    if (fromHand) {
        m_PlayerDeck.insert(m_PlayerDeck.end(), m_PlayerHand.begin(), m_PlayerHand.end());
        m_PlayerHand.clear();
        m_PlayerDeck.insert(m_PlayerDeck.end(), m_PlayerExile.begin(), m_PlayerExile.end());
        m_PlayerExile.clear();
    }
    m_PlayerDiscard.clear();
}

// Moves one card from the hand to the front of the chosen pile. A spell index that is not in the
// hand is an error.
void CombatEnv::ReturnToDiscard(int spellIndex, bool isExile) {
    const int position = FindCard(m_PlayerHand, spellIndex);
    if (position < 0)
        Fail("Spell index not found");
    PlayerSpell card = m_PlayerHand[position];
    m_PlayerHand.erase(m_PlayerHand.begin() + position);
    Cards& pile = isExile ? m_PlayerExile : m_PlayerDiscard;
    pile.insert(pile.begin(), std::move(card));
}

void CombatEnv::PlayerEndTurn() {
    if (!m_InCombat)
        Fail("Cant end turn not in combat");
    if (!ProcessEndTurnUnitEffects(*m_PlayerHero).empty())
        Fail("endData is not supported on Player");
    // A defeat stops the turn unless a resurrection is pending. In that case the hand is still
    // discarded, but the death action is added in place of the enemies' turn.
    if (CheckDefeatCondition()) {
        if (!IsResurrection()) {
            Log::Info("PlayerEndTurn: stop");
            return;
        }
        Log::Info("PlayerEndTurn: no stop because resurr");
    }
    // A copy is walked because ReturnToDiscard erases from the hand itself. Frozen cards are
    // discarded here as well.
    const Cards hand = m_PlayerHand;
    for (const PlayerSpell& card : hand)
        ReturnToDiscard(card.SpellIndex(), false);
    AddAction(CompletePlayerTurnAction{});
    if (IsResurrection())
        AddAction(PlayPlayerDeathAction{});
    else
        EnemyNewTurn();
}

// Swaps the hand within the turn. Frozen cards stay and count towards the limit: with a limit of
// five and two frozen, up to three are drawn.
void CombatEnv::PlayerUpdateCards() {
    if (!m_InCombat)
        Fail("Cant update cards not in combat");
    std::vector<int> discarded;
    const Cards hand = m_PlayerHand;
    for (const PlayerSpell& card : hand)
        if (!Contains(m_PlayerHandFreezeIndexes, card.SpellIndex())) {
            ReturnToDiscard(card.SpellIndex(), false);
            discarded.push_back(card.SpellIndex());
        }
    AddAction(HandToDiscardAction{std::move(discarded)});
    const int handSize = static_cast<int>(m_PlayerHand.size());
    if (handSize < References::MAX_CARDS_IN_HAND)
        FillHand(References::MAX_CARDS_IN_HAND - handSize);
}

// Unlike IsPlayerNoActions, this one adds an action when it returns true, so it is not a plain
// query.
bool CombatEnv::CheckPlayerNoActions() {
    if (m_PlayerHero->CurrentActionPoints() > 0 && !m_PlayerHand.empty())
        return false;
    AddAction(PlayerNoActionPointsAction{});
    return true;
}

// Has no side effects, and answers false once no enemies are left.
bool CombatEnv::IsPlayerNoActions() const {
    return !m_Enemies.empty() && (m_PlayerHero->CurrentActionPoints() == 0 || m_PlayerHand.empty());
}

void CombatEnv::CreateReturnExileSpells() {
    if (m_PlayerExile.empty())
        return;
    // The kinds are noted before the exile is cleared, because the cards are added again by kind.
    Kinds kinds;
    for (const PlayerSpell& card : m_PlayerExile)
        kinds.push_back(card.Spell);
    m_PlayerExile.clear();
    AddSpells(kinds, true, true);
    ShuffleDeck();
}

} // namespace vm
