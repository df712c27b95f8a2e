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

// Presses and drags.

void BoardSpellsPanel::OnPointDown(SpellCard& card) {
    if (playsAnimation || controlsLocked || currentPointDownIndex != -1 || !card.Source().Data())
        return;
    currentPointDownIndex = card.Source().Data()->PlayerSpellIndex;
    card.SaveSiblingIndex();
    card.GetNode().SetAsLastSibling();
    if (HintPanel* hint = HintPanel::Instance())
        hint->Show(card.Source(), HintYAnchor::Bottom, 0,
                   HintTarget{&card.GetNode(), 0.83f, true, SpellCardBase::HintTextSpritesColor()});
}

void BoardSpellsPanel::OnPointUp(SpellCard& card) {
    if (playsAnimation || controlsLocked || !card.Source().Data() ||
        card.Source().Data()->PlayerSpellIndex != currentPointDownIndex)
        return;
    currentPointDownIndex = -1;
    card.RestoreSiblingIndex();
    if (HintPanel* hint = HintPanel::Instance())
        hint->Hide();
}

void BoardSpellsPanel::OnDragEvent(SpellCard& card, DragEventVariant variant, PointerEvent& event) {
    const bool ignored = playsAnimation || controlsLocked;
    switch (variant) {
    case DragEventVariant::BeginDrag:
        // A card that waits for its turn to be played holds the others back too.
        if (ignored || _heldRelease) {
            if (!dragActive && card.Source().Data())
                Refuse(*card.Source().Data(), WaitKey);
        } else {
            BeginDrag(card, event);
        }
        return;
    case DragEventVariant::Drag:
        // A card lifted just before a move began still follows the finger, so that it can wait where it is let go;
        // the board shows no aim meanwhile.
        DragStep(card, event, !ignored);
        return;
    case DragEventVariant::EndDrag:
        // An end is never ignored, or the next drag could not start: while locked it only takes the card back.
        EndDrag(card, !ignored);
        return;
    }
    throw std::out_of_range(fmt::format("drag variant {}", static_cast<int>(variant)));
}

void BoardSpellsPanel::Refuse(const SpellCardData& card, std::string_view key) {
    Log::Info("card {} is refused: {}", card.SpellData ? card.SpellData->Kind : "?", key);
    SpellRefusedEvent(card, key);
}

void BoardSpellsPanel::BeginDrag(SpellCard& card, PointerEvent& event) {
    const auto& data = card.Source().Data();
    if (dragActive || currentDragIndex != -1 || !data)
        return;
    if (data->CanCast != CanCastVariance::CanCast) {
        // It stays in the hand, and the player is told why; the press has shown its hint already.
        Refuse(*data, SpellCardData::ReasonKey(data->CanCast));
        return;
    }
    StopReturn();
    dragActive = true;
    currentDragIndex = data->PlayerSpellIndex;
    card.GetNode().SetLocalScale(0);
    selectedSpellCard = &card;
    SetDragableCard(*data, event.position);
    _wasMinDrag = false;
    _beginDragPos = event.position;
    if (HintPanel* hint = HintPanel::Instance())
        hint->Hide();
    SoundManager::PlayOneShot(m_PickCardEvent);
    SpellSelectedEvent(*data, data->SpellData->Targeting);
}

void BoardSpellsPanel::SetDragableCard(const SpellCardData& data, Vec2 screenPoint) {
    Node& node = m_DragableSpellCard->GetNode();
    node.SetParent(*m_DragArea);
    node.SetAnchors(Vec2(0.5f), Vec2(0.5f));
    // Scaled first, so that the face fits its texts to the size it is drawn at.
    node.SetLocalScale(m_SpellCardContainer->LocalScale().x);
    m_DragableSpellCard->Source().Assign(data, true, false);
    SyncGuardSign(*m_DragableSpellCard);
    node.SetLocalEuler(Vec3(0));
    node.SetPosition(Vec3(screenPoint, 0));
    node.SetAsLastSibling();
    node.SetActive(true);
}

void BoardSpellsPanel::DragStep(SpellCard& card, PointerEvent& event, bool raise) {
    const auto& data = card.Source().Data();
    if (!dragActive || !data || data->PlayerSpellIndex != currentDragIndex)
        return;
    if (raise && !_wasMinDrag && event.position.y - _beginDragPos.y > MinDragRise) {
        _wasMinDrag = true;
        SpellMinDistanceEvent(*data, data->SpellData->Targeting);
    }
    Node& copy = m_DragableSpellCard->GetNode();
    copy.SetPosition(Vec3(event.position, 0));
    // The copy shrinks to half its size as it rises over the board.
    const Node& area = *m_DragArea;
    const float localY = area.InverseTransformPoint(Vec3(event.position, 0)).y - area.LocalRect().min.y;
    const float t = Clamp01((localY - 300) / 700);
    const float h = m_SpellCardContainer->LocalScale().x;
    copy.SetLocalScale(Vec3(h * (1 - t / 2), h * (1 - t / 2), 1));
    // Smaller, it shows less: no word on it is drawn too small to read.
    m_DragableSpellCard->Source().FitToSeenScale();
    if (selectedUnitPositions.empty())
        return;
    spellTargetData = TargetAt(copy.Position());
    if (raise)
        SpellTargetSelectedEvent(*data, data->SpellData->Targeting, spellTargetData);
}

std::optional<SpellTargetData> BoardSpellsPanel::TargetAt(Vec3 world) const {
    const Vec2 point(world);
    if (!m_TargetingArea || !m_TargetingArea->WorldRect().Contains(point))
        return std::nullopt;
    std::vector<AimCandidate> candidates;
    for (CombatUnitPosition position : selectedUnitPositions) {
        const auto slot = static_cast<std::size_t>(position);
        if (slot > 6)
            throw std::out_of_range(fmt::format("position {}", slot));
        if (position == CombatUnitPosition::Hero) {
            // A card for the hero needs no figure in front: anywhere over the board will do.
            const Node* point = _points[static_cast<std::size_t>(CombatUnitPosition::FrontCenter)].Get();
            candidates.push_back({position, -1, Vec2((point ? point : m_TargetingArea.Get())->WorldRect().Center())});
            continue;
        }
        AimCandidate aim{position};
        if (AimOf)
            aim = AimOf(position, point);
        else if (const Node* own = _points[slot].Get())
            aim.reference = Vec2(own->WorldRect().Center());
        aim.position = position;
        candidates.push_back(aim);
    }
    const std::optional<std::size_t> picked = PickAim(candidates, point);
    if (!picked)
        return std::nullopt;
    return SpellTargetData{candidates[*picked].position, candidates[*picked].unitIndex};
}

void BoardSpellsPanel::EndDrag(SpellCard& card, bool raise) {
    const auto& data = card.Source().Data();
    if (!dragActive || !data || data->PlayerSpellIndex != currentDragIndex)
        return;
    dragActive = false;
    currentDragIndex = -1;
    _wasMinDrag = false;
    _beginDragPos = Vec2(0);
    card.GetNode().SetLocalScale(1);
    SoundManager::PlayOneShot(m_ReleaseCardEvent);
    const std::optional<SpellTargetData> target = spellTargetData;
    spellTargetData.reset();
    selectedUnitPositions.clear();
    if (!raise) {
        // Let go over the board while the last move still plays out: the card waits where it is and goes once the
        // controls are free, so that a quick second card is neither lost nor played over the first.
        if (target) {
            _heldRelease =
                HeldRelease{data->PlayerSpellIndex, *target, Vec2(m_DragableSpellCard->GetNode().Position())};
            Log::Info("card {} waits to be played at {}", data->SpellData ? data->SpellData->Kind : "?",
                      EnumName(target->SelectedPosition));
            return;
        }
        // Let go off the board meanwhile: told as a drop on nothing, so that its marks go and it returns, and the
        // player is told why it could not go at all.
        const SpellCardData released = *data;
        SpellReleasedEvent(released, IndexOf(released.PlayerSpellIndex), std::nullopt);
        CardActionCancelled();
        Refuse(released, WaitKey);
        return;
    }
    const SpellCardData released = *data;
    const bool overBoard =
        m_TargetingArea && m_TargetingArea->WorldRect().Contains(Vec2(m_DragableSpellCard->GetNode().Position()));
    SpellReleasedEvent(released, IndexOf(released.PlayerSpellIndex), target);
    // Let go over the board with nothing there for it: it goes back, and the player is told why.
    if (!target && overBoard)
        Refuse(released, NoTargetKey);
}

void BoardSpellsPanel::OnUpdate() {
    if (_heldRelease && !controlsLocked && !playsAnimation && !dragActive)
        ReleaseHeld();
    FadeBusyHand();
}

float BoardSpellsPanel::HandAlpha() const {
    return _handGroup ? _handGroup->Alpha : 1;
}

void BoardSpellsPanel::FadeBusyHand() {
    if (!_handGroup)
        return;
    // A hand that cannot be played now looks it, so that a card is not tried only to stay put; a busy moment too short
    // to be seen leaves it as it is.
    const float dt = FrameLoop::UnscaledDeltaTime();
    _busySeconds = IsHandBusy() ? _busySeconds + dt : 0;
    const float target = _busySeconds > BusyDimDelay ? BusyHandAlpha : 1;
    const float step = (1 - BusyHandAlpha) * dt / BusyFadeSeconds;
    float& alpha = _handGroup->Alpha;
    alpha = alpha < target ? std::min(target, alpha + step) : std::max(target, alpha - step);
}

void BoardSpellsPanel::ReleaseHeld() {
    const HeldRelease held = *std::exchange(_heldRelease, std::nullopt);
    const int index = IndexOf(held.playerSpellIndex);
    if (index < 0) {
        // The hand went meanwhile, as at the end of a fight: so does the card's copy, and the player is told.
        const std::optional<SpellCardData> shown = m_DragableSpellCard->Source().Data();
        selectedSpellCard = nullptr;
        ParkDragCopy();
        Log::Info("a card that waited to be played has left the hand");
        if (shown) {
            // Told as a drop on nothing, so that the aim it showed before the move goes with it.
            SpellReleasedEvent(*shown, index, std::nullopt);
            Refuse(*shown, CardGoneKey);
        }
        return;
    }
    // Read again: what the card can do may have changed while it waited, and the rules say so if it can no longer go.
    SpellCard& card = *activeSpellCardsList[static_cast<std::size_t>(index)];
    const SpellCardData released = *card.Source().Data();
    // What played meanwhile may have taken the copy, or the card that it stands for: both are the waiting card's again,
    // so that a cast takes this card from the hand and a refusal sends it back.
    selectedSpellCard = &card;
    const std::optional<SpellCardData>& copy = m_DragableSpellCard->Source().Data();
    if (!copy || copy->PlayerSpellIndex != released.PlayerSpellIndex ||
        !m_DragableSpellCard->GetNode().IsActiveInHierarchy())
        SetDragableCard(released, held.point);
    SpellReleasedEvent(released, index, held.target);
}

} // namespace vm::game
