#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "game/combat/cards/card_aim.h"
#include "game/combat/cards/spell_card_base.h"
#include "rules/combat/spells/spell_card_data.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vm {
class TextLabel;
class PushButton;
class CanvasGroup;
class CombatUnit;
} // namespace vm

namespace vm::game {

class UpgradeCardPanel;

/// Where a dragged card is over the board, and the foe that stood there when it was aimed, -1 for none.
struct SpellTargetData {
    CombatUnitPosition SelectedPosition{};
    int UnitIndex = -1;
    bool operator==(const SpellTargetData&) const = default;
};

/// The card area of the combat screen: the deck pile as a few card backs, the discard and exile piles with their
/// counters, the hand as a row of faces and the one copy of the card being dragged. It decides nothing: the replay
/// calls its pile operations, which return when their animation ends, and the player's drags become events.
class BoardSpellsPanel : public Component {
public:
    static constexpr int MAX_DECK_VISUAL_SIZE = 6;
    static constexpr float CardGap = 24;
    static constexpr Vec2 DeckCardSize{84, 120};
    static constexpr Vec2 PileSize{96, 120};
    /// The hand's cards are drawn larger than faces anywhere else, so that their text reads on a phone; the hand
    /// container is scaled, and everything in it is in the units of a face.
    static constexpr float HandScale = 1.3f;
    static constexpr float HandHeight = SpellCardBase::Size.y * HandScale + 20;
    /// A card held up as it is upgraded stands larger than the hand's, so that its new numbers and words read over the
    /// veil it lays on the screen.
    static constexpr float UpgradeShowScale = HandScale * 1.25f;
    /// Each back of the deck lies this much lower than the one under it, and the stack reaches this far below the
    /// pile's frame.
    static constexpr float DeckBackStep = 10;
    static constexpr float DeckStackDepth = DeckBackStep * (MAX_DECK_VISUAL_SIZE - 1);
    /// The pile stands this much higher for each back above the first, so that a tall stack stays centred on its
    /// place instead of hanging below it.
    static constexpr float DeckRiseStep = DeckBackStep / 2;
    static constexpr float MinDragRise = 50;
    /// The grain of a card's burn at its full size.
    static constexpr float DissolveScale = 40;

    ui::Element Build();

    /// Where a release counts, and the points of the combat positions in it. Without them nothing can be targeted.
    void SetTargeting(const NodeRef& area, std::array<NodeRef, 6> points);
    /// How the foe at a combat position is seen at a point of the screen now: its figure, its bar and the point that
    /// stands for it; asked at every step of a drag. Without it the panel's own points stand for the positions.
    std::function<AimCandidate(CombatUnitPosition, Vec2)> AimOf;
    /// Where the drag copy and flying cards go; the canvas by default.
    void SetDragArea(const NodeRef& area);

    void Assign();
    void ChangeLock(bool locked) { controlsLocked = locked; }
    bool IsLocked() const { return controlsLocked; }
    bool PlaysAnimation() const { return playsAnimation; }
    bool IsDragActive() const { return dragActive; }
    void SpellSelectionResult(const std::vector<CombatUnitPosition>& positions) { selectedUnitPositions = positions; }
    /// The card goes back to the hand: its copy goes, and the card flies from where the copy was to its place.
    void CardActionCancelled();
    static constexpr float ReturnSeconds = 0.25f;
    bool IsReturning() const { return _returnFlight.IsActive(); }
    void ResetExile();
    void SyncFreezeHandBackground(bool frozen);
    /// Shows again whether each hand card can be played now, and its numbers as the hero gives them now: an effect
    /// played on the hero raises the cards already held, not only those drawn after it.
    void RefreshHand(const std::function<CanCastVariance(const SpellCardData&)>& canCast);
    /// Whether a foe in front shields another from the card now, so that it cannot reach every foe: such a card
    /// shows the shield's sign in the hand, not only while it is aimed. Without it no card shows the sign.
    std::function<bool(const SpellCardData&)> IsGuarded;
    /// The name of the sign on a hand card.
    static constexpr std::string_view GuardSignName = "GuardSign";
    /// Whether the hand holds the card with that run index.
    bool HoldsCard(int playerSpellIndex) const { return IndexOf(playerSpellIndex) >= 0; }
    void ClearPanel();
    /// Shows or hides the shield's sign on the card as IsGuarded says for it now.
    void SyncGuardSign(SpellCard& card) const;

    // Pile operations. Each but the last four refuses to start while another runs.
    Task<> InitDeck(bool isNow, int deckCount, int discardCount, int exileCount);
    Task<> AddToHand(bool isNow, std::vector<SpellCardData> cards, bool fromDeck, bool fromExile);
    Task<> CardActionApplied(VOSpellReusable reusable);
    /// All of the hand, or the cards with those run indexes.
    Task<> HandToDiscard(std::optional<std::vector<int>> indexes);
    Task<> DiscardToDeck();
    Task<> ExileToDeck();
    Task<> HandToDeck();
    Task<> ShuffleDeck();
    Task<> PlayTakeFromExileAnimation(SpellCardData dataToSpend, SpellCardData dataToTake);
    Task<> PlayAddCardAnimation(SpellCardData card, std::optional<Vec2> offsetFactor);
    Task<> PlayUpgradeCardAnimation(SpellCardData before, SpellCardData after, NodeRef parent);
    Task<> PlayDestroyCardAnimation(SpellCardData card, NodeRef parent);

    /// Positions of a hand of that many cards, from the bottom centre of a container of that size.
    static std::vector<Vec2> GetCardPositions(int count, Vec2 container, float cardWidth);

    const std::vector<Ref<SpellCard>>& SpellCards() const { return activeSpellCardsList; }
    Node& SpellCardContainer() const { return *m_SpellCardContainer; }
    SpellCard& DragableCard() const { return *m_DragableSpellCard; }
    int DeckSize() const { return deckSize; }
    int DiscardSize() const { return discardSize; }
    int ExileSize() const { return exileSize; }
    int DrawnDeckCards() const { return static_cast<int>(activeDeckCardsList.size()); }
    int CurrentDragIndex() const { return currentDragIndex; }
    int CurrentPointDownIndex() const { return currentPointDownIndex; }
    const TextLabel& DiscardCounter() const { return *_DiscardTMP; }
    const TextLabel& ExileCounter() const { return *_ExileTMP; }

    Event<const SpellCardData&, PlayerTargeting> SpellSelectedEvent;
    Event<const SpellCardData&, PlayerTargeting> SpellMinDistanceEvent;
    Event<const SpellCardData&, PlayerTargeting, std::optional<SpellTargetData>> SpellTargetSelectedEvent;
    Event<const SpellCardData&, int, std::optional<SpellTargetData>> SpellReleasedEvent;
    /// A card that cannot be played now, with the text key of why: a drag that cannot start stays in the hand, and a
    /// card let go over the board with nothing there for it goes back.
    Event<const SpellCardData&, std::string_view> SpellRefusedEvent;
    /// The key said when a card is dragged while a move still plays out.
    static constexpr std::string_view WaitKey = "lb_card_wait";
    /// The keys said when a card is let go over the board with nothing there for it, and when a card that waited to be
    /// played has left the hand meanwhile.
    static constexpr std::string_view NoTargetKey = "lb_no_target", CardGoneKey = "lb_card_gone";
    /// A card let go over the board while the controls were locked waits where it was let go, and is released once
    /// they are free again.
    bool HoldsRelease() const { return _heldRelease.has_value(); }
    /// While the hand is busy it is drawn dimmed; a busy moment shorter than the delay does not show.
    bool IsHandBusy() const { return controlsLocked || playsAnimation; }
    float HandAlpha() const;
    static constexpr float BusyHandAlpha = 0.55f, BusyDimDelay = 0.15f, BusyFadeSeconds = 0.15f;

    /// The pile blocks, which the screen binds to the deck viewer, and room for the screen's own buttons.
    Ref<PushButton> DeckButton, DiscardButton, ExileButton;
    Ref<Node> ControlsSlot;

    // One-shot sounds.
    std::string m_AddCardEvent = "Sounds/UI/Coin", m_UpgradeCardEvent = "Sounds/UI/LevelUp",
                m_RemoveCardEvent = "Sounds/Combat/Death", m_ShuffleDeckEvent = "Sounds/UI/Open",
                m_PickCardEvent = "Sounds/UI/Click", m_ReleaseCardEvent = "Sounds/UI/Close";

protected:
    void OnCreated() override;
    void OnResized() override { FitHand(); }
    void OnChildResized() override { FitHand(); }

private:
    struct HeldRelease {
        int playerSpellIndex = -1;
        SpellTargetData target;
        /// Where the copy was let go, on the screen.
        Vec2 point{0};
    };

    void OnUpdate() override;
    void ReleaseHeld();
    void Refuse(const SpellCardData& card, std::string_view key);
    void OnDragEvent(SpellCard& card, DragEventVariant variant, PointerEvent& event);
    void OnPointDown(SpellCard& card);
    void OnPointUp(SpellCard& card);
    void BeginDrag(SpellCard& card, PointerEvent& event);
    /// Without raise the copy only follows the pointer and the target is noted, with nothing told to the board.
    void DragStep(SpellCard& card, PointerEvent& event, bool raise);
    void FadeBusyHand();
    void EndDrag(SpellCard& card, bool raise);
    std::optional<SpellTargetData> TargetAt(Vec3 world) const;

    SpellCard& GetNewCard(const SpellCardData& data);
    void PoolCard(SpellCard& card);
    void SetDragableCard(const SpellCardData& data, Vec2 screenPoint);
    void ParkDragCopy();
    /// The hand card flies back from where its copy was let go to its place in the hand.
    void ReturnToHand(SpellCard& card, Vec3 from);
    /// Ends a card's way back at once, in its place.
    void StopReturn();
    int IndexOf(int playerSpellIndex) const;
    /// The scaled hand container takes the room of the hand.
    void FitHand() const;
    /// The hand's scale for so many cards: its own, or less where that many would not stand side by side, as a face
    /// under its neighbour hides its badges and its name.
    float HandScaleFor(int count) const;
    /// What a local scale in the hand container is in the panel's own units.
    float InHand(const Node& node) const;
    /// Hand cards are named by their place from the left, "Card 1" first.
    void NameHand();

    Node& CreateDeckCard();
    void RemoveDeckCard();
    void AddDeckCardWithLimits();
    void RemoveDeckCardWithLimits();
    void RemoveExceedDeckCards();
    void SyncDeckHeight();
    Vec2 LastDeckCardPosition() const;
    Vec3 DeckTopWorld() const;
    Vec3 CenterWorld() const;
    float DiscardCardAnimation(const Sequence& sequence, float start, SpellCard& card, bool exile);
    float UpdateHandPositions(const Sequence& sequence, float start, const std::vector<Vec2>& positions);
    std::vector<Vec2> Positions(int count) const;
    void CheckLock() const;
    void SetCounter(TextLabel& label, int value);
    Task<> Play(Sequence sequence);
    Task<> PileToDeck(bool exile);

    Ref<Node> m_SpellCardContainer, m_DeckContainer, m_HandFreezeBackground, m_DiscardBlock, _ExileBlock,
        m_TargetingArea, m_DragArea;
    Ref<TextLabel> _DeckTMP, _DiscardTMP, _ExileTMP;
    std::array<NodeRef, 6> _points;
    Ref<SpellCard> m_DragableSpellCard;
    std::vector<Ref<Node>> activeDeckCardsList, cacheDeckCardsList;
    std::vector<Ref<SpellCard>> activeSpellCardsList, cacheSpellCardsList;
    std::vector<CombatUnitPosition> selectedUnitPositions;
    std::optional<SpellTargetData> spellTargetData;
    std::optional<HeldRelease> _heldRelease;
    Ref<SpellCard> selectedSpellCard;
    Ref<CanvasGroup> _handGroup;
    float _busySeconds = 0;
    Tween _returnFlight;
    Ref<Node> _returning;
    Vec2 _returnRest{0};
    std::optional<float> _deckDefaultY;
    Vec2 _beginDragPos{0};
    int deckSize = 0, discardSize = 0, exileSize = 0;
    int currentPointDownIndex = -1, currentDragIndex = -1;
    bool controlsLocked = false, dragActive = false, playsAnimation = false, _wasMinDrag = false;
};

} // namespace vm::game
