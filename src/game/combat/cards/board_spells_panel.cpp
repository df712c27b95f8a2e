/*
 * Lays out a player's hand and the deck, discard and exile piles, and animates cards moving
 * between them. Hand cards and deck backs each sit in an active or a cached list and are reused
 * from the cache; the counters hold the real pile sizes, while the deck shows a capped stack of
 * backs. Moves between hand and piles check the playsAnimation lock, change lists and counters at
 * once, then build a tween sequence whose callback opens the lock. Play runs that sequence as an
 * awaitable task. OnCreated must run before card actions, because it makes the copy that they
 * animate.
 */
#include "game/combat/cards/board_spells_panel.h"

#include "base/frame_loop.h"
#include "base/log.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/over_text.h"
#include "game/combat/cards/upgrade_card_panel.h"
#include "game/ui/hint_panel.h"
#include "game/ui/sound_manager.h"
#include "rules/config/conf.h"

#include <cmath>

namespace vm::game {

using namespace ui;

namespace {

// Returned by reference, so each call reads the values the config holds at that moment rather than
// a copy taken earlier.
const GameplayConfig& Timing() {
    return Conf::GameplayConfig;
}

/// The shield's sign on a hand card that a foe in front keeps from another, as large as the card's parameters.
constexpr float GuardSign = 64, GuardSignTop = 40;
constexpr const char* GuardSignIcon = "UI/Combat/Abilities/ward.png";

Element CardBack() {
    return BoxPanel(theme::GoldCard, {Icon(theme::art::Star, 44).Tint(theme::Gold)})
        .Size(BoardSpellsPanel::DeckCardSize)
        .PassThrough();
}

// The counter label and the button are handed back through the two references. Build binds the
// returned element once more to get the pile's node, which the discard animation uses as its
// target.
Element PileBlock(const char* name, const char* icon, Ref<PushButton>& button, Ref<TextLabel>& counter) {
    return Tappable(BoxPanel(theme::Well, {Icon(icon, 56).At(anchor::Top, 0, -12),
                                           Literal("0", theme::Number).Bind(counter).At(anchor::Bottom, 0, 6)}))
        .Size(BoardSpellsPanel::PileSize)
        .Name(name)
        .Bind(button);
}

/// A round of half an integer goes to the even neighbour.
float RoundHalfEven(float value) {
    // nearbyint follows the current rounding mode, which by default sends halves to the even side:
    // 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

void PlaySound(std::string_view event) {
    SoundManager::PlayOneShot(event);
}

/// Burns every picture and text of a card away along the one noise of the screen, so that the card goes as a single
/// picture would; none clears it.
void SetDissolve(Node& card, std::optional<Dissolve> dissolve) {
    for (Graphic* graphic : card.GetAllInChildren<Graphic>())
        graphic->Dissolving = dissolve;
}

/// Tweens the burn of a card from whole to gone; the grain follows the card's scale.
Tween DissolveTween(Node& card, float scale, float seconds) {
    // Set at once, before the tween starts, so the card already carries an amount of 0 while it
    // waits for its turn in a sequence.
    SetDissolve(card, Dissolve{.amount = 0, .scale = scale * BoardSpellsPanel::DissolveScale});
    // The tween may outlive the card, so it holds a Ref and does nothing once the card is gone.
    return Tweens::Value(&card, 0, 1, seconds, [ref = Ref<Node>(&card), scale](float amount) {
        if (ref)
            SetDissolve(*ref, Dissolve{.amount = amount, .scale = scale * BoardSpellsPanel::DissolveScale});
    });
}

} // namespace

// The Bind calls fill the references that the rest of the class uses, many of them without a null
// check, so a node removed here must be removed from its users too.
Element BoardSpellsPanel::Build() {
    Element piles =
        // The deck's backs stack in a frame of their own, and its count stands over them: an empty deck still
        // reads as a pile.
        // The pile stands in a slot of its own, so that the row's layout leaves its height to the stack.
        Row({Box({Box({BoxPanel(theme::Well, {Icon(theme::art::Star, 44).Tint(theme::Locked)})
                           .Stretch()
                           .Name("DeckWell"),
                       Literal("0", theme::Number).Name("DeckCount").Bind(_DeckTMP).At(anchor::Bottom, 0, 6)})
                      .Size(PileSize)
                      .At(anchor::Center)
                      .Name("DeckPile")
                      .Bind(m_DeckContainer)})
                 .Size(PileSize)
                 .Name("DeckSlot"),
             PileBlock("DiscardPile", "UI/Combat/status/status_atlas.spriteatlas[resources]", DiscardButton,
                       _DiscardTMP)
                 .Bind(m_DiscardBlock),
             PileBlock("ExilePile", "UI/Combat/status/status_atlas.spriteatlas[spoilage]", ExileButton, _ExileTMP)
                 .Bind(_ExileBlock),
             Spacer(), Row({}).Gap(theme::GapSmall).AlignMiddle().Name("Controls").Bind(ControlsSlot)})
            .Gap(theme::GapSmall)
            .AlignMiddle()
            .Pad(Insets::Sides(theme::Gap, 0))
            .Height(PileSize.y);
    // The outer box gives the room on screen, full width and fixed height, and the inner one holds
    // the cards under its own scale. FitHand later sizes the inner box to the room, so the size
    // set here is a starting value.
    Element hand = Box({Box({Solid(theme::Blue.WithAlpha(0.18f))
                                 .Stretch(-8)
                                 .Name("HandFrozen")
                                 .Bind(m_HandFreezeBackground)
                                 .Hidden()
                                 .PassThrough()})
                            .At(anchor::Center)
                            .Size(SpellCardBase::Size)
                            .Scale(HandScale)
                            .Name("Hand")
                            .Bind(m_SpellCardContainer)})
                       .FillWidth()
                       .Height(HandHeight)
                       .Name("HandRoom");
    return Column({std::move(piles), std::move(hand)}).Gap(theme::GapSmall).FillWidth().Name("BoardSpellsPanel");
}

// Completes what Build could not: the deck's button, the area for dragged cards, and the single
// drag copy that stands in for a hand card while it is carried, played or cancelled.
void BoardSpellsPanel::OnCreated() {
    DeckButton = m_DeckContainer->Get<PushButton>();
    if (!DeckButton) {
        // The deck pile is pressed like the other two, though its backs come and go.
        m_DeckContainer->Add<HitArea>();
        DeckButton = &m_DeckContainer->Add<PushButton>();
    }
    // The nearest canvas above the panel is the default drag area, with the panel itself as the
    // fallback. SetDragArea can replace it later.
    m_DragArea = GetNode().GetInParents<Canvas>() ? &GetNode().GetInParents<Canvas>()->GetNode() : &GetNode();
    m_DragableSpellCard = View<SpellCard>().Name("DragCard").Instantiate(GetNode()).GetNode().Get<SpellCard>();
    m_DragableSpellCard->GetNode().SetActive(false);
    // Without this the copy under the pointer would catch the raycasts meant for the target
    // beneath it.
    m_DragableSpellCard->GetNode().GetOrAdd<CanvasGroup>().BlocksRaycasts = false;
    // Carried over the board, the card passes over the foes' plates on its way to the one it is dropped on.
    m_DragableSpellCard->GetNode().Add<OverText>();
    _handGroup = &m_SpellCardContainer->GetOrAdd<CanvasGroup>();
}

// Sets the container's unscaled size so that, once scaled, it covers its parent exactly. A parent
// 900 wide at a hand scale of 0.6 needs a size of 1500, since 1500 * 0.6 = 900.
void BoardSpellsPanel::FitHand() const {
    if (!m_SpellCardContainer || !m_SpellCardContainer->Parent())
        return;
    const Vec2 room = m_SpellCardContainer->Parent()->Size() / m_SpellCardContainer->LocalScale().x;
    // An unchanged size is not set again, which spares needless layout work on repeated calls.
    if (m_SpellCardContainer->Size() != room)
        m_SpellCardContainer->SetSize(room);
}

// Finds the scale at which a row of count cards with gaps fits the parent's width, capped at
// HandScale. A row of 2000 in a room of 1000 gives 0.5, unless HandScale is smaller still. One
// card or none, a missing parent or a parent without width gives HandScale.
float BoardSpellsPanel::HandScaleFor(int count) const {
    if (count <= 1 || !m_SpellCardContainer || !m_SpellCardContainer->Parent())
        return HandScale;
    const float room = m_SpellCardContainer->Parent()->Size().x;
    const auto n = static_cast<float>(count);
    const float row = SpellCardBase::Size.x * n + CardGap * (n - 1);
    return room > 0 ? std::min(HandScale, room / row) : HandScale;
}

// Factor that cancels the hand's scale for a node placed directly in it. At a hand scale of 0.5 it
// is 2, so a local scale multiplied by it looks the same as on a node outside the hand.
float BoardSpellsPanel::InHand(const Node& node) const {
    return node.Parent() == m_SpellCardContainer.Get() ? 1 / m_SpellCardContainer->LocalScale().x : 1;
}

// Once an area is set, CenterWorld uses its middle instead of the drag area's, which moves the
// spot where animated cards appear.
void BoardSpellsPanel::SetTargeting(const NodeRef& area, std::array<NodeRef, 6> points) {
    m_TargetingArea = area;
    _points = std::move(points);
}

// Card faces of the add, upgrade and destroy animations are also created in this area when no
// other parent is given, so it must stay valid while they can play.
void BoardSpellsPanel::SetDragArea(const NodeRef& area) {
    m_DragArea = area;
}

// Drops any press, drag, held release or selection and opens the animation lock. The card lists,
// counters and nodes stay as they are; ClearPanel handles those.
void BoardSpellsPanel::Assign() {
    controlsLocked = false;
    dragActive = false;
    playsAnimation = false;
    spellTargetData.reset();
    _heldRelease.reset();
    selectedSpellCard = nullptr;
    currentPointDownIndex = -1;
    currentDragIndex = -1;
}

// The hand's layout.

std::vector<Vec2> BoardSpellsPanel::GetCardPositions(int count, Vec2 container, float cardWidth) {
    std::vector<Vec2> positions;
    // Every card shares this height, rounded to a whole unit.
    const float y = RoundHalfEven(container.y / 2);
    if (count <= 0)
        return positions;
    // Handled apart because the spread below divides by n - 1.
    if (count == 1)
        return {{0, y}};
    const auto n = static_cast<float>(count);
    // The row takes its natural width or the container's, whichever is smaller, so crowded cards
    // overlap instead of leaving the container. Three cards of 200 in a container of 500 get a
    // width of 500.
    const float width = std::min(container.x, cardWidth * n + CardGap * (n - 1));
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / (n - 1);
        // The ends are pulled in by half a card so that the outer edges, not the centres, meet the
        // row's width. For that row of 500 the centres are -150, 0 and 150, counted from the
        // middle.
        positions.emplace_back(std::lerp(cardWidth / 2 - width / 2, width / 2 - cardWidth / 2, t), y);
    }
    return positions;
}

// Not a plain query despite being const: it rescales and resizes the hand for the given count.
// Pass the count the hand will have after the change, since cards already in it are rescaled
// immediately.
std::vector<Vec2> BoardSpellsPanel::Positions(int count) const {
    // Smaller faces show less of their text rather than lie over each other.
    const float scale = HandScaleFor(count);
    m_SpellCardContainer->SetLocalScale(Vec3(scale, scale, 1));
    // Must follow the new scale, because FitHand divides by it, and must precede the next line,
    // which reads the resulting size.
    FitHand();
    return GetCardPositions(count, m_SpellCardContainer->Size(), SpellCardBase::Size.x);
}

// Slides the active cards to their slots from the given time and returns the time at which they
// arrive, so callers can chain the next step. There may be more positions than cards: AddToHand
// passes slots for the newcomers too, and those are left free.
float BoardSpellsPanel::UpdateHandPositions(const Sequence& sequence, float start, const std::vector<Vec2>& positions) {
    // A card still flying back to its old slot would otherwise be moved by two tweens at once.
    StopReturn();
    const float duration = Timing().UpdateHandPositionsDuration;
    for (std::size_t i = 0; i < activeSpellCardsList.size() && i < positions.size(); ++i)
        sequence.Insert(start, Tweens::AnchoredMove(activeSpellCardsList[i].Get(), positions[i], duration));
    return start + duration;
}

// Hand card views.

SpellCard& BoardSpellsPanel::GetNewCard(const SpellCardData& data) {
    SpellCard* card = nullptr;
    if (!cacheSpellCardsList.empty()) {
        card = cacheSpellCardsList.front().Get();
        cacheSpellCardsList.erase(cacheSpellCardsList.begin());
    } else {
        Node& node = View<SpellCard>().Instantiate(*m_SpellCardContainer).GetNode();
        // Anchored at the horizontal middle, so x = 0 is the centre of the row, as
        // GetCardPositions assumes.
        node.SetAnchors({0.5f, 0}, {0.5f, 0});
        card = node.Get<SpellCard>();
        // Subscribed once, when the card is created. Cached cards keep their handlers, so adding
        // them on reuse would make each event fire twice; ClearPanel removes them.
        card->OnDragEvent.Add(this,
                              [this](SpellCard& c, DragEventVariant v, PointerEvent& e) { OnDragEvent(c, v, e); });
        card->OnPointDownEvent.Add(this, [this](SpellCard& c) { OnPointDown(c); });
        card->OnPointUpEvent.Add(this, [this](SpellCard& c) { OnPointUp(c); });
    }
    Node& node = card->GetNode();
    // A cached card may still have the shrunken scale and the inactive state its last discard
    // flight left behind.
    node.SetLocalScale(1);
    node.SetLocalEuler(Vec3(0));
    node.SetActive(true);
    card->Source().Assign(data, true, false);
    SyncGuardSign(*card);
    return *card;
}

// Shows or hides the guard sign to match the IsGuarded callback. The sign is built the first time
// a card needs it and then found by name, so a reused card gets it switched rather than
// duplicated.
void BoardSpellsPanel::SyncGuardSign(SpellCard& card) const {
    const std::optional<SpellCardData>& data = card.Source().Data();
    // Without a callback, card data or spell data the card counts as unguarded.
    const bool guarded = IsGuarded && data && data->SpellData && IsGuarded(*data);
    Node* sign = card.GetNode().Find(GuardSignName);
    if (!sign && !guarded)
        return;
    if (!sign) {
        // In a gold ring on the picture's left edge, under the cost and over the first parameter, where no number of
        // the face stands.
        sign = &Box({Icon(theme::art::Circle, GuardSign).Tint(theme::Gold),
                     Icon(theme::art::Circle, GuardSign - 8).Tint(theme::Night).CenterAt(anchor::Center),
                     Icon(GuardSignIcon, GuardSign - 16).CenterAt(anchor::Center)})
                    .Size(GuardSign)
                    .At(anchor::TopLeft, -10, -GuardSignTop)
                    .Name(std::string(GuardSignName))
                    .PassThrough()
                    .Instantiate(card.GetNode());
    }
    sign->SetActive(guarded);
    // Drawn before the cost's badge, so that its ring passes behind the cost's number rather than over it.
    if (!guarded)
        return;
    // Sibling order has a meaning only under the same parent, so a badge nested deeper is passed
    // over and the sign goes on top.
    if (const Node* cost = card.GetNode().Find("CostBadge"); cost && cost->Parent() == &card.GetNode())
        sign->PlaceBelow(*cost);
    else
        sign->SetAsLastSibling();
}

// Takes a card out of the hand and into the cache without animation. It takes the card itself, not
// the list's Ref, so the argument stays valid when its entry is erased.
void BoardSpellsPanel::PoolCard(SpellCard& card) {
    // The return flight is ended first, or it would go on moving a card that may soon be reused.
    if (_returning.Get() == &card.GetNode())
        StopReturn();
    card.GetNode().SetActive(false);
    std::erase_if(activeSpellCardsList, [&](const Ref<SpellCard>& held) { return held.Get() == &card; });
    cacheSpellCardsList.emplace_back(&card);
}

// Names the cards by their present order, starting at Card 1, so it has to be called again after
// each change of the two lists.
void BoardSpellsPanel::NameHand() {
    for (std::size_t i = 0; i < activeSpellCardsList.size(); ++i)
        if (activeSpellCardsList[i])
            activeSpellCardsList[i]->GetNode().SetName(fmt::format("Card {}", i + 1));
    for (const Ref<SpellCard>& card : cacheSpellCardsList)
        if (card)
            card->GetNode().SetName("PooledCard");
}

// Assigns a card anew only when its castability or its shown numbers have changed, which avoids
// rebuilding every face on each call.
void BoardSpellsPanel::RefreshHand(const std::function<CanCastVariance(const SpellCardData&)>& canCast) {
    for (const Ref<SpellCard>& card : activeSpellCardsList) {
        if (!card || !card->Source().Data())
            continue;
        // Done before the early continue, since the guard can change while castability and numbers
        // stay the same.
        SyncGuardSign(*card);
        SpellCardData data = *card->Source().Data();
        const CanCastVariance now = canCast(data);
        if (now == data.CanCast && card->Source().ShowsCurrentNumbers())
            continue;
        data.CanCast = now;
        card->Source().Assign(data, true, false);
    }
}

// Turns a PlayerSpellIndex into a position in activeSpellCardsList, or -1 if no card holds it. The
// two numbers differ as soon as cards have left the hand out of order.
int BoardSpellsPanel::IndexOf(int playerSpellIndex) const {
    for (std::size_t i = 0; i < activeSpellCardsList.size(); ++i)
        if (const auto& data = activeSpellCardsList[i]->Source().Data();
            data && data->PlayerSpellIndex == playerSpellIndex)
            return static_cast<int>(i);
    return -1;
}

// The deck pile.

Vec2 BoardSpellsPanel::LastDeckCardPosition() const {
    const int drawn = DrawnDeckCards();
    if (drawn == 0)
        return Vec2(0);
    return {0, -DeckBackStep * static_cast<float>(std::min(MAX_DECK_VISUAL_SIZE - 1, drawn - 1))};
}

// Adds one back on top of the stack. It does not touch deckSize or the counter, which callers keep
// in step themselves.
Node& BoardSpellsPanel::CreateDeckCard() {
    Node* back = nullptr;
    if (!cacheDeckCardsList.empty()) {
        back = cacheDeckCardsList.front().Get();
        cacheDeckCardsList.erase(cacheDeckCardsList.begin());
        back->SetAsLastSibling();
        // A reused back may have been hidden partway up the stack, so its placement starts from
        // scratch.
        back->SetAnchoredPosition(Vec2(0));
        back->SetLocalEuler(Vec3(0));
        back->SetLocalScale(1);
    } else {
        back = &CardBack().Instantiate(*m_DeckContainer);
    }
    back->SetActive(true);
    activeDeckCardsList.emplace_back(back);
    SyncDeckHeight();
    return *back;
}

// Hides the last back and keeps it for reuse; the number of cards in the deck is the caller's
// concern.
void BoardSpellsPanel::RemoveDeckCard() {
    if (activeDeckCardsList.empty()) {
        Log::Warning("Rem..: stop, empty active..List");
        return;
    }
    Ref<Node> back = activeDeckCardsList.back();
    activeDeckCardsList.pop_back();
    if (back) {
        back->SetActive(false);
        cacheDeckCardsList.push_back(back);
    }
    SyncDeckHeight();
}

void BoardSpellsPanel::AddDeckCardWithLimits() {
    ++deckSize;
    // Beyond the limit only the number grows, since the stack is already full.
    if (deckSize <= MAX_DECK_VISUAL_SIZE) {
        const Vec2 top = LastDeckCardPosition();
        CreateDeckCard().SetAnchoredPosition(top);
    }
    SetCounter(*_DeckTMP, deckSize);
}

void BoardSpellsPanel::RemoveDeckCardWithLimits() {
    // Tested before the decrement, to mirror the increment before the test when adding. With a
    // limit of 10, going from 11 to 10 keeps all ten backs, and going from 10 to 9 removes one.
    if (deckSize <= MAX_DECK_VISUAL_SIZE)
        RemoveDeckCard();
    --deckSize;
    SetCounter(*_DeckTMP, deckSize);
}

// Animated fills draw a back for each moving card, even past the limit, and trim the stack here
// once they have landed.
void BoardSpellsPanel::RemoveExceedDeckCards() {
    while (DrawnDeckCards() > MAX_DECK_VISUAL_SIZE)
        RemoveDeckCard();
}

void BoardSpellsPanel::SyncDeckHeight() {
    // The first backs rest in the pile's frame; more of them raise it a little.
    for (std::size_t i = 0; i < activeDeckCardsList.size(); ++i)
        if (activeDeckCardsList[i])
            activeDeckCardsList[i]->SetAsLastSibling();
    // Comes after the backs, so that the count is drawn over them.
    _DeckTMP->GetNode().SetAsLastSibling();
    // The resting height is stored once, before the first rise. Each rise is then measured from it
    // and not from the current height, so repeated calls do not add up. Four backs lift the pile
    // by three steps.
    if (!_deckDefaultY)
        _deckDefaultY = m_DeckContainer->AnchoredPosition().y;
    const int drawn = DrawnDeckCards();
    const float rise = drawn > 1 ? DeckRiseStep * static_cast<float>(drawn - 1) : 0;
    m_DeckContainer->SetAnchoredPosition({m_DeckContainer->AnchoredPosition().x, *_deckDefaultY + rise});
}

Vec3 BoardSpellsPanel::DeckTopWorld() const {
    return m_DeckContainer->TransformPoint(Vec3(LastDeckCardPosition(), 0));
}

Vec3 BoardSpellsPanel::CenterWorld() const {
    const Node& area = m_TargetingArea ? *m_TargetingArea : *m_DragArea;
    return Vec3(area.WorldRect().Center(), 0);
}

void BoardSpellsPanel::SetCounter(TextLabel& label, int value) {
    label.SetText(std::to_string(value));
}

// Throws rather than waits, so callers must await one animation before they start the next. The
// flag is cleared by the running sequence's callback or by Assign.
void BoardSpellsPanel::CheckLock() const {
    if (playsAnimation)
        throw std::logic_error("Locked in animation");
}

// The sequence is taken by value, so the coroutine keeps its own handle after the caller's local
// one has gone out of scope.
Task<> BoardSpellsPanel::Play(Sequence sequence) {
    // Its callbacks touch the panel: they die with it.
    sequence.SetOwner(this);
    sequence.Play();
    co_await sequence;
}

// Not a coroutine itself: the exceptions and the changes to counters happen during the call,
// before the returned task is awaited. The deck has to be empty, as ClearPanel leaves it.
Task<> BoardSpellsPanel::InitDeck(bool isNow, int deckCount, int discardCount, int exileCount) {
    if (deckSize != 0)
        throw std::logic_error("Deck already exists");
    CheckLock();
    discardSize = discardCount;
    exileSize = exileCount;
    SetCounter(*_DiscardTMP, discardSize);
    SetCounter(*_ExileTMP, exileSize);
    deckSize += deckCount;
    SetCounter(*_DeckTMP, deckSize);
    if (isNow) {
        // Without flight there is no reason to draw surplus backs, so the loop stops at the limit
        // while the counter shows the full number.
        for (int k = 0; k < deckCount && DrawnDeckCards() < MAX_DECK_VISUAL_SIZE; ++k) {
            const Vec2 top = LastDeckCardPosition();
            CreateDeckCard().SetAnchoredPosition(top);
        }
        return {};
    }
    playsAnimation = true;
    const Sequence sequence = Tweens::NewSequence();
    const float delay = Timing().InitDeckCardMoveDelay, duration = Timing().InitDeckCardMoveDuration;
    // Backs leave the centre one after another, turned and enlarged. With 3 cards, a delay of 0.1
    // and a duration of 0.5 they start at 0, 0.1 and 0.2, the last lands at 0.7, and the callback
    // runs at 0.8.
    for (int k = 0; k < deckCount; ++k) {
        const Vec2 top = LastDeckCardPosition();
        Node& back = CreateDeckCard();
        back.SetPosition(CenterWorld());
        back.SetLocalEuler({0, 0, 90});
        back.SetLocalScale(2);
        const float at = static_cast<float>(k) * delay;
        sequence.Insert(at, Tweens::LocalRotate(back, Vec3(0), duration));
        sequence.Insert(at, Tweens::AnchoredMove(back, top, duration));
        sequence.Insert(at, Tweens::Scale(back, 1, duration));
    }
    sequence.InsertCallback(static_cast<float>(deckCount) * delay + duration, [this] {
        playsAnimation = false;
        RemoveExceedDeckCards();
    });
    return Play(sequence);
}

// Flies a card onto the discard or exile pile and returns its landing time. The caller must raise
// the pile's size first, because that size is captured here for the label.
float BoardSpellsPanel::DiscardCardAnimation(const Sequence& sequence, float start, SpellCard& card, bool exile) {
    const float duration = Timing().HandToDiscardMoveDuration;
    Node& target = exile ? *_ExileBlock : *m_DiscardBlock;
    // The pile's size relative to the card's plus a tenth, corrected for the hand's scale; the
    // drag copy outside the hand gets a factor of 1.
    const Vec2 scale = (PileSize / SpellCardBase::Size + Vec2(0.1f)) * InHand(card.GetNode());
    sequence.Insert(start, Tweens::Move(card.GetNode(), Vec3(target.WorldRect().Center(), 0), duration));
    sequence.Insert(start, Tweens::Scale(card.GetNode(), Vec3(scale, 1), duration));
    // Captured per card, so the label counts up with each landing. Three cards thrown on a pile of
    // 5 show 6, 7 and 8 in turn, although the field already holds 8.
    const int value = exile ? exileSize : discardSize;
    sequence.InsertCallback(start + duration, [this, ref = Ref<SpellCard>(&card), value, exile] {
        if (ref) {
            ref->GetNode().SetActive(false);
            ref->Source().Clear();
        }
        SetCounter(exile ? *_ExileTMP : *_DiscardTMP, value);
    });
    return start + duration;
}

// Without indexes the whole hand goes; otherwise the cards whose PlayerSpellIndex is listed. A
// card without data counts as -1.
Task<> BoardSpellsPanel::HandToDiscard(std::optional<std::vector<int>> indexes) {
    CheckLock();
    if (activeSpellCardsList.empty())
        return {};
    playsAnimation = true;
    // Collected first, because the loop below erases from activeSpellCardsList.
    std::vector<Ref<SpellCard>> taken;
    for (const Ref<SpellCard>& card : activeSpellCardsList)
        if (!indexes || Contains(*indexes, card->Source().Data() ? card->Source().Data()->PlayerSpellIndex : -1))
            taken.push_back(card);
    const Sequence sequence = Tweens::NewSequence();
    float end = 0;
    const float delay = Timing().HandToDiscardMoveDelay;
    for (std::size_t k = 0; k < taken.size(); ++k) {
        SpellCard& card = *taken[k];
        std::erase_if(activeSpellCardsList, [&](const Ref<SpellCard>& held) { return held.Get() == &card; });
        // The card enters the cache while it is still flying. The lock keeps AddToHand from taking
        // it for a new card before it lands.
        cacheSpellCardsList.emplace_back(&card);
        ++discardSize;
        end = DiscardCardAnimation(sequence, static_cast<float>(k) * delay, card, false);
    }
    // When the whole hand leaves, there are no cards left to close up.
    if (indexes)
        UpdateHandPositions(sequence, end, Positions(static_cast<int>(activeSpellCardsList.size())));
    NameHand();
    sequence.InsertCallback(end, [this] { playsAnimation = false; });
    return Play(sequence);
}

// Shared by both piles; the reference lets one body empty either counter. An empty pile returns
// before the lock is checked, so that call does not throw.
Task<> BoardSpellsPanel::PileToDeck(bool exile) {
    int& counter = exile ? exileSize : discardSize;
    if (counter == 0)
        return {};
    CheckLock();
    // Kept in a local, since the counter behind the reference is zeroed on the next line.
    const int count = counter;
    counter = 0;
    SetCounter(exile ? *_ExileTMP : *_DiscardTMP, 0);
    playsAnimation = true;
    const Vec3 start(exile ? _ExileBlock->WorldRect().Center() : m_DiscardBlock->WorldRect().Center(), 0);
    const Sequence sequence = Tweens::NewSequence();
    const float delay = Timing().DiscardToDeckMoveDelay, duration = Timing().DiscardToDeckMoveDuration;
    for (int i = 0; i < count; ++i) {
        Node& back = CreateDeckCard();
        // Read after the back is added, so it is the place of this very back in the stack.
        const Vec2 top = LastDeckCardPosition();
        back.SetPosition(start);
        // Starts as wide as the pile but nearly flat, and grows to a full back on the way.
        back.SetLocalScale(Vec3(PileSize.x / DeckCardSize.x, 0.2f, 1));
        const float at = static_cast<float>(i) * delay;
        sequence.Insert(at, Tweens::AnchoredMove(back, top, duration));
        sequence.Insert(at, Tweens::LocalRotate(back, Vec3(0), duration));
        sequence.Insert(at, Tweens::Scale(back, 1, duration));
        ++deckSize;
    }
    SetCounter(*_DeckTMP, deckSize);
    // The moment the last back lands: 4 cards with a delay of 0.1 and a duration of 0.4 give 0.3 +
    // 0.4 = 0.7.
    sequence.InsertCallback(static_cast<float>(count - 1) * delay + duration, [this] {
        RemoveExceedDeckCards();
        playsAnimation = false;
    });
    return Play(sequence);
}

Task<> BoardSpellsPanel::DiscardToDeck() {
    return PileToDeck(false);
}

Task<> BoardSpellsPanel::ExileToDeck() {
    return PileToDeck(true);
}

// Hides each card at once and lets a deck back fly in its place, so the cards can go to the cache
// without waiting for the animation.
Task<> BoardSpellsPanel::HandToDeck() {
    CheckLock();
    if (activeSpellCardsList.empty())
        return {};
    playsAnimation = true;
    const Sequence sequence = Tweens::NewSequence();
    const float delay = Timing().HandToDeckMoveDelay, duration = Timing().HandToDeckMoveDuration;
    const std::vector<Ref<SpellCard>> hand = activeSpellCardsList;
    for (std::size_t i = 0; i < hand.size(); ++i) {
        Node& card = hand[i]->GetNode();
        // World position, because the back that starts here has a different parent and cannot use
        // the card's anchored one.
        const Vec3 from = card.Position();
        card.SetActive(false);
        hand[i]->Source().Clear();
        cacheSpellCardsList.push_back(hand[i]);
        Node& back = CreateDeckCard();
        const Vec2 top = LastDeckCardPosition();
        back.SetPosition(from);
        // Gives the back the size the card had in the scaled hand, so the swap does not jump.
        back.SetLocalScale(Vec3(SpellCardBase::Size * m_SpellCardContainer->LocalScale().x / DeckCardSize, 1));
        const float at = static_cast<float>(i) * delay;
        sequence.Insert(at, Tweens::AnchoredMove(back, top, duration));
        sequence.Insert(at, Tweens::Scale(back, 1, duration));
        sequence.Insert(at, Tweens::LocalRotate(back, Vec3(0), duration));
        ++deckSize;
    }
    activeSpellCardsList.clear();
    NameHand();
    SetCounter(*_DeckTMP, deckSize);
    sequence.InsertCallback(duration + delay * static_cast<float>(hand.size() - 1), [this] {
        RemoveExceedDeckCards();
        playsAnimation = false;
    });
    return Play(sequence);
}

// Purely visual: the order of the backs and the counters stay as they were. Fewer than two backs
// have nothing to shuffle.
Task<> BoardSpellsPanel::ShuffleDeck() {
    CheckLock();
    if (DrawnDeckCards() < 2)
        return {};
    playsAnimation = true;
    const float D = Timing().ShuffleMoveDeckDuration, C = Timing().ShuffleMoveCardDuration,
                d = Timing().ShuffleMoveCardDelay;
    const Vec2 p = m_DeckContainer->AnchoredPosition();
    const Sequence sequence = Tweens::NewSequence();
    sequence.Insert(0, Tweens::AnchoredMove(m_DeckContainer.Get(), p + Vec2(0, 200), D));
    // The pile rises first, then each back swings out and returns, offset by d. With D = 0.2, C =
    // 0.1, d = 0.05 and three backs, they start at 0.2, 0.25 and 0.3; t ends at 0.35, the pile
    // sinks from 0.55 and the lock opens at 0.75.
    float t = D;
    for (const Ref<Node>& back : activeDeckCardsList) {
        const Vec2 own = back->AnchoredPosition();
        sequence.Insert(t, Tweens::AnchoredMove(back, {-100, own.y}, C));
        sequence.Insert(t, Tweens::LocalRotate(back, Vec3(0, 0, 20), C));
        sequence.Insert(t + C, Tweens::AnchoredMove(back, own, C));
        sequence.Insert(t + C, Tweens::LocalRotate(back, Vec3(0), C));
        t += d;
    }
    sequence.Insert(t + 2 * C, Tweens::AnchoredMove(m_DeckContainer.Get(), p, D));
    sequence.InsertCallback(t + 2 * C + D, [this] { playsAnimation = false; });
    PlaySound(m_ShuffleDeckEvent);
    return Play(sequence);
}

// Adds cards behind those already held, either at once or in flight from the deck, the exile or
// the board's centre. The source flags matter only when the cards are animated.
Task<> BoardSpellsPanel::AddToHand(bool isNow, std::vector<SpellCardData> cards, bool fromDeck, bool fromExile) {
    CheckLock();
    const int s = static_cast<int>(activeSpellCardsList.size());
    // Slots for old and new cards together: the first s belong to the present hand, the rest to
    // the newcomers.
    const std::vector<Vec2> positions = Positions(s + static_cast<int>(cards.size()));
    if (isNow) {
        for (std::size_t i = 0; i < activeSpellCardsList.size(); ++i)
            activeSpellCardsList[i]->GetNode().SetAnchoredPosition(positions[i]);
        for (std::size_t j = 0; j < cards.size(); ++j) {
            SpellCard& card = GetNewCard(cards[j]);
            card.GetNode().SetAnchoredPosition(positions[static_cast<std::size_t>(s) + j]);
            activeSpellCardsList.emplace_back(&card);
        }
        NameHand();
        return {};
    }
    if (fromDeck && fromExile)
        throw std::invalid_argument("AddToHand: cant and from two sources");
    playsAnimation = true;
    const Sequence sequence = Tweens::NewSequence();
    // Cards in the hand make room before the first new one sets off; an empty hand skips that
    // wait.
    float t = s > 0 ? UpdateHandPositions(sequence, 0, positions) : 0;
    // Starts at the end of the slide, so that with no cards to add the lock still opens at the
    // right time.
    float end = t;
    for (std::size_t j = 0; j < cards.size(); ++j) {
        SpellCard& card = GetNewCard(cards[j]);
        Node& node = card.GetNode();
        const Vec2 slot = positions[static_cast<std::size_t>(s) + j];
        if (fromDeck || fromExile) {
            const float D = Timing().DeckToHandMoveDuration;
            node.SetPosition(DeckTopWorld());
            // The size of a deck back, divided by the hand's scale because the card is already a
            // child of the hand.
            node.SetLocalScale(Vec3(DeckCardSize / SpellCardBase::Size / m_SpellCardContainer->LocalScale().x, 1));
            // A card dealt in this frame has had no update yet, and is drawn on the pile at once.
            card.Source().HoldBackSmallLabels();
            // Waiting cards are pushed to the back, each below the one before, so the next to
            // leave lies on top. The callback below raises a card when its own flight begins.
            node.SetAsFirstSibling();
            if (fromDeck) {
                RemoveDeckCardWithLimits();
            } else {
                --exileSize;
                SetCounter(*_ExileTMP, exileSize);
            }
            sequence.InsertCallback(t, [ref = Ref<Node>(&node)] {
                if (ref)
                    ref->SetAsLastSibling();
            });
            sequence.Insert(t, Tweens::AnchoredMove(node, slot, D));
            sequence.Insert(t, Tweens::Scale(node, 1, D));
            sequence.Insert(t, Tweens::LocalRotate(node, Vec3(0), D));
            // t is the start of the next card and end the landing of this one; they overlap when
            // the delay is shorter than the flight.
            end = t + D;
            t += Timing().DeckToHandMoveDelay;
        } else {
            const float D = Timing().BoardToHandMoveDuration, A = Timing().BoardToHandAppearDuration;
            node.SetPosition(CenterWorld());
            node.SetLocalEuler({0, 0, 90});
            node.SetLocalScale(Vec3(0.1f, 0.1f, 1));
            card.Source().HoldBackSmallLabels();
            sequence.Insert(t, Tweens::Scale(node, 1, A));
            sequence.Insert(t, Tweens::LocalRotate(node, Vec3(0), A));
            sequence.Insert(t + A, Tweens::AnchoredMove(node, slot, D));
            end = t + A + D;
            // The next card waits until this one has fully appeared. With A = 0.3, D = 0.4 and a
            // delay of 0.1, two cards start at 0 and 0.4 and land at 0.7 and 1.1.
            t += A + Timing().BoardToHandMoveDelay;
        }
        activeSpellCardsList.emplace_back(&card);
    }
    NameHand();
    sequence.InsertCallback(end, [this] { playsAnimation = false; });
    return Play(sequence);
}

// Finishes a played card. The hand card goes to the cache without animation, the hand closes up,
// and then the drag copy, which the player sees, flies to a pile or burns away.
Task<> BoardSpellsPanel::CardActionApplied(VOSpellReusable reusable) {
    CheckLock();
    playsAnimation = true;
    const Sequence sequence = Tweens::NewSequence();
    if (selectedSpellCard && selectedSpellCard->Source().Data()) {
        const int index = IndexOf(selectedSpellCard->Source().Data()->PlayerSpellIndex);
        if (index >= 0)
            PoolCard(*activeSpellCardsList[static_cast<std::size_t>(index)]);
    }
    NameHand();
    const float a = UpdateHandPositions(sequence, 0, Positions(static_cast<int>(activeSpellCardsList.size())));
    SpellCard& copy = *m_DragableSpellCard;
    if (reusable == VOSpellReusable::Reusable || reusable == VOSpellReusable::Exile) {
        const bool exile = reusable == VOSpellReusable::Exile;
        // Raised before the animation is built, since DiscardCardAnimation captures the size for
        // the label.
        ++(exile ? exileSize : discardSize);
        const float end = DiscardCardAnimation(sequence, a, copy, exile);
        sequence.InsertCallback(end, [this] {
            ParkDragCopy();
            playsAnimation = false;
        });
    } else {
        // A card of one use burns away where it was let go.
        const float fade = Timing().CardAppliedFadeDuration;
        // Uses the copy's current scale, so the grain of the burn matches its size on screen.
        sequence.Insert(a, DissolveTween(copy.GetNode(), copy.GetNode().LocalScale().x, fade));
        sequence.InsertCallback(a + fade, [this] {
            ParkDragCopy();
            playsAnimation = false;
        });
    }
    // The callbacks work on the drag copy alone, so the selection can be dropped before they run.
    selectedSpellCard = nullptr;
    return Play(sequence);
}

// Hides the copy and undoes the transparency, rotation and burn that a drag or an animation may
// have left, so that its next use starts whole. It also brings the copy back under the panel.
void BoardSpellsPanel::ParkDragCopy() {
    Node& node = m_DragableSpellCard->GetNode();
    node.SetActive(false);
    node.GetOrAdd<CanvasGroup>().Alpha = 1;
    node.SetLocalEuler(Vec3(0));
    SetDissolve(node, std::nullopt);
    m_DragableSpellCard->Source().Clear();
    node.SetParent(GetNode(), true);
}

void BoardSpellsPanel::CardActionCancelled() {
    _heldRelease.reset();
    // Selection, visibility and position are read before ParkDragCopy, which hides, empties and
    // moves the copy.
    const Ref<SpellCard> card = selectedSpellCard;
    const Node& copy = m_DragableSpellCard->GetNode();
    const bool copyShown = copy.IsActiveInHierarchy();
    const Vec3 from = copy.Position();
    selectedSpellCard = nullptr;
    ParkDragCopy();
    // A card that was let go and not played is seen going back, even when the drag ended during an animation.
    if (card && copyShown && card->GetNode().IsActiveInHierarchy())
        ReturnToHand(*card, from);
}

// Puts the card where the copy was let go and eases it back to its slot. The list does not change
// and the lock is not taken, so other moves may interrupt the flight through StopReturn.
void BoardSpellsPanel::ReturnToHand(SpellCard& card, Vec3 from) {
    // Has to come before the rest position is read: if this same card were still in flight, a
    // point on its way would be stored as its slot.
    StopReturn();
    Node& node = card.GetNode();
    _returning = node;
    _returnRest = node.AnchoredPosition();
    node.SetPosition(Vec3(Vec2(from), node.Position().z));
    _returnFlight = Tweens::AnchoredMove(node, _returnRest, ReturnSeconds).SetEase(Ease::OutQuad);
}

// Ends a running flight with the card in its slot, not wherever it happened to be. After a flight
// has finished there is nothing to do.
void BoardSpellsPanel::StopReturn() {
    if (!_returnFlight.IsActive())
        return;
    _returnFlight.Kill();
    if (_returning)
        _returning->SetAnchoredPosition(_returnRest);
    _returning = nullptr;
}

void BoardSpellsPanel::ResetExile() {
    exileSize = 0;
    SetCounter(*_ExileTMP, 0);
}

void BoardSpellsPanel::SyncFreezeHandBackground(bool frozen) {
    if (m_HandFreezeBackground->IsActive() != frozen)
        m_HandFreezeBackground->SetActive(frozen);
}

// Exiles one hand card and then takes another out of the exile. The exile counter goes up by one
// and down again, for example from 3 to 4 and back to 3.
Task<> BoardSpellsPanel::PlayTakeFromExileAnimation(SpellCardData dataToSpend, SpellCardData dataToTake) {
    const int index = IndexOf(dataToSpend.PlayerSpellIndex);
    if (index < 0)
        throw std::logic_error("The card to spend is not in the hand");
    SpellCard& held = *activeSpellCardsList[static_cast<std::size_t>(index)];
    // CardActionApplied finds the card to remove through the selection and animates the drag copy,
    // so both are set up as if the player had dragged the card.
    selectedSpellCard = &held;
    SetDragableCard(dataToSpend, Vec2(held.GetNode().Position()));
    co_await CardActionApplied(VOSpellReusable::Exile);
    // Must wait for the first animation, as AddToHand throws while the lock is held.
    co_await AddToHand(false, {dataToTake}, false, true);
}

// Shows a new card at the centre and sends it to the deck. It neither checks nor takes the lock,
// and the deck's count rises only when the card lands.
Task<> BoardSpellsPanel::PlayAddCardAnimation(SpellCardData card, std::optional<Vec2> offsetFactor) {
    Node& face = View<SpellCardBase>().Instantiate(*m_DragArea).GetNode();
    face.Get<SpellCardBase>()->Assign(card, false, false);
    face.GetOrAdd<CanvasGroup>().BlocksRaycasts = false;
    Vec3 start = CenterWorld();
    // The offset is in card sizes: a factor of 1 in x shifts by one card width. It has to be
    // worked out before the face is shrunk below, because it uses the face's world scale.
    if (offsetFactor)
        start += Vec3(*offsetFactor * SpellCardBase::Size * face.WorldScale().x, 0);
    face.SetPosition(start);
    face.SetLocalScale(0.01f);
    face.Get<SpellCardBase>()->HoldBackSmallLabels();
    const float appear = Timing().BoardToDeckAppearMoveDuration, idle = Timing().BoardToDeckIdleDuration;
    if (activeDeckCardsList.empty())
        Log::Warning("PlayAdd..: zero, empty active..List");
    const Sequence sequence = Tweens::NewSequence();
    sequence.Insert(0, Tweens::Scale(face, 1, appear));
    // idle is counted from the start of the sequence, not from the end of the appearance. With
    // appear = 0.3 and idle = 1, the face stands still from 0.3 to 1 and lands at 1.3.
    sequence.Insert(idle, Tweens::Move(face, DeckTopWorld(), appear));
    sequence.Insert(idle, Tweens::Scale(face, Vec3(DeckCardSize / SpellCardBase::Size, 1), appear));
    sequence.InsertCallback(idle + appear, [this, ref = Ref<Node>(&face)] {
        if (ref)
            ref->Destroy();
        AddDeckCardWithLimits();
    });
    PlaySound(m_AddCardEvent);
    co_await Play(sequence);
}

// Lifts a card off the deck, plays the upgrade at the centre and puts it back, so the deck's count
// drops by one meanwhile and ends as it began.
Task<> BoardSpellsPanel::PlayUpgradeCardAnimation(SpellCardData before, SpellCardData after, NodeRef parent) {
    PlaySound(m_UpgradeCardEvent);
    Node& host = parent ? *parent : *m_DragArea;
    UpgradeCardPanel& view = *View<UpgradeCardPanel>().Instantiate(host).GetNode().Get<UpgradeCardPanel>();
    view.Init(before, after);
    Node& node = view.GetNode();
    if (activeDeckCardsList.empty())
        Log::Warning("PlayUp..: zero, empty active..List");
    // Measured before the card is taken off, since removing a back can lower the pile; the card
    // later returns to this same point.
    const Vec3 start = DeckTopWorld();
    const Vec3 deckScale(DeckCardSize / SpellCardBase::Size, 1);
    node.SetPosition(start);
    node.SetLocalScale(deckScale);
    RemoveDeckCardWithLimits();
    const float U = Timing().UpgradeCardMoveDuration;
    co_await Play(Tweens::NewSequence()
                      .Insert(0, Tweens::Move(node, CenterWorld(), U))
                      .Insert(0, Tweens::Scale(node, UpgradeShowScale, U)));
    co_await view.PlayAnim();
    co_await Play(
        Tweens::NewSequence().Insert(0, Tweens::Move(node, start, U)).Insert(0, Tweens::Scale(node, deckScale, U)));
    AddDeckCardWithLimits();
    node.Destroy();
}

// The count drops at once, and the face then rises from the top of the pile that remains, moves to
// the centre and burns there.
Task<> BoardSpellsPanel::PlayDestroyCardAnimation(SpellCardData card, NodeRef parent) {
    PlaySound(m_RemoveCardEvent);
    RemoveDeckCardWithLimits();
    Node& host = parent ? *parent : *m_DragArea;
    Node& face = View<SpellCardBase>().Instantiate(host).GetNode();
    // Scaled first, so that the face fits its texts to the size it rises from.
    face.SetLocalScale(Vec3(DeckCardSize / SpellCardBase::Size, 1));
    face.Get<SpellCardBase>()->Assign(card, true, false);
    CanvasGroup& group = face.GetOrAdd<CanvasGroup>();
    group.BlocksRaycasts = false;
    face.SetPosition(DeckTopWorld());
    const float M = Timing().DeleteCardMoveDuration, S = Timing().DeleteCardDissolveDuration;
    const Sequence sequence = Tweens::NewSequence();
    sequence.Insert(0, Tweens::Move(face, CenterWorld(), M));
    sequence.Insert(0, Tweens::Scale(face, 1, M));
    // Begins when the move ends; the amount of 0 that DissolveTween sets beforehand stays on the
    // face during the flight.
    sequence.Insert(M, DissolveTween(face, 1, S));
    sequence.InsertCallback(M + S, [ref = Ref<Node>(&face)] {
        if (ref)
            ref->Destroy();
    });
    co_await Play(sequence);
}

// Destroys all hand cards and deck backs, cached ones included, and zeroes the counters, after
// which InitDeck accepts a new deck. The drag copy is kept for the next use, and the lock is left
// to Assign.
void BoardSpellsPanel::ClearPanel() {
    _heldRelease.reset();
    for (auto* list : {&activeSpellCardsList, &cacheSpellCardsList}) {
        for (const Ref<SpellCard>& card : *list)
            if (card) {
                // The handlers capture this panel, so they are removed before the card's node is
                // destroyed.
                card->OnDragEvent.Remove(this);
                card->OnPointDownEvent.Remove(this);
                card->OnPointUpEvent.Remove(this);
                card->Source().Clear();
                card->GetNode().Destroy();
            }
        list->clear();
    }
    for (auto* list : {&activeDeckCardsList, &cacheDeckCardsList}) {
        for (const Ref<Node>& back : *list)
            if (back)
                back->Destroy();
        list->clear();
    }
    deckSize = 0;
    SetCounter(*_DeckTMP, 0);
    if (discardSize != 0) {
        discardSize = 0;
        SetCounter(*_DiscardTMP, 0);
    }
    if (exileSize != 0) {
        exileSize = 0;
        SetCounter(*_ExileTMP, 0);
    }
}

} // namespace vm::game
