/*
 * Runs a switch of three difficulty buttons that is either folded onto one place, unfolded by
 * animation, or laid out statically. The template builds the buttons and resolves them by name
 * into slots, which hold the state and map id that the rest of the code reads. An assign must come
 * first: it resets the positions and the open flag, then refreshes looks, captions, visibility and
 * order. Opening and closing then slide the buttons between places, with clicks locked until the
 * slide ends.
 */
#include "game/screens/region/difficulty_selector.h"

#include "game/ui/widgets/widget_styles.h"

namespace vm::game {

using namespace ui;

namespace {

// This order is the index of a slot: IndexOf, the slots array and the states passed to
// AssignStates must all follow it.
constexpr std::array Difficulties{CombatDifficulty::Normal, CombatDifficulty::Hard, CombatDifficulty::Heroic};
/// A button that is not the difficulty on show stands smaller.
constexpr float SideScale = 0.65f;
/// Outlined, so that it reads over any ground of the map. It keeps its size on a button drawn smaller, and shrinks
/// only to the room of its slot.
constexpr TextStyle CaptionStyle = theme::Outlined;

std::string LowerName(CombatDifficulty difficulty) {
    return ToLower(EnumName(difficulty));
}

std::size_t IndexOf(CombatDifficulty difficulty) {
    switch (difficulty) {
    case CombatDifficulty::Normal:
        return 0;
    case CombatDifficulty::Hard:
        return 1;
    case CombatDifficulty::Heroic:
        return 2;
    }
    // Reached only by a value outside the three cases, which has no slot to stand for it.
    Fail("DifficultySelector: bad difficulty {}", static_cast<int>(difficulty));
}

// Only the disabled state has a picture of its own; the other states share the plain one.
std::string ButtonImage(CombatDifficulty difficulty, DifficultySelectorState state) {
    return "UI/EnterLevel/button_difficulty_" + LowerName(difficulty) +
           (state == DifficultySelectorState::Disabled ? "_lock" : "") + ".png";
}

// Finds the label by the name that Template gives it, so the two names must change together.
TextLabel& Caption(const DifficultySelector::Slot& slot) {
    return *slot.button->GetNode().Find("Caption")->Get<TextLabel>();
}

} // namespace

// Room for the picture plus one caption line at full size and a small gap; a shrunken caption does
// not change it.
float DifficultySelector::Height(float buttonSize) {
    return buttonSize + CaptionStyle.size + theme::GapSmall;
}

Of<DifficultySelector> DifficultySelector::Template(const std::string& prefix, float slot, float buttonSize) {
    Elements containers;
    for (const CombatDifficulty difficulty : Difficulties)
        containers.push_back(
            Box({Tappable(
                     Column(
                         {Icon(buttonSize).Name("Face"),
                          Label("diff_" + LowerName(difficulty), CaptionStyle).Name("Caption").NoWrap().FillWidth()}))
                     .Name(prefix + std::string(EnumName(difficulty)))
                     .Stretch()})
                .Name(prefix + std::string(EnumName(difficulty)) + "Container")
                .Size(slot, Height(buttonSize))
                // Centred on its slot, so that a button drawn smaller stays in the middle of it.
                .CenterAt(anchor::Left, slot / 2, 0));
    // The box is three slots wide even when folded, so opening never needs more room.
    return Box(std::move(containers))
        .Size(3 * slot, Height(buttonSize))
        .Name(prefix + "Selector")
        .With<DifficultySelector>()
        .Do([prefix, slot](DifficultySelector& selector) {
            // Position and FitCaptions both measure by this width, so it is stored here, before
            // any assign can run.
            selector._slot = slot;
            Node& node = selector.GetNode();
            for (std::size_t i = 0; i < Difficulties.size(); ++i) {
                // Must match the names composed above; the prefix is part of the button's name and
                // of its container's.
                const std::string name = prefix + std::string(EnumName(Difficulties[i]));
                Slot& view = selector._slots[i];
                view.container = node.Find(name + "Container");
                view.button = node.Find(name)->Get<PushButton>();
                view.image = node.Find(name)->Find("Face")->Get<Image>();
            }
        });
}

void DifficultySelector::OnCreated() {
    for (std::size_t i = 0; i < Difficulties.size(); ++i) {
        const CombatDifficulty difficulty = Difficulties[i];
        // The map id is looked up at the moment of the click, so an id assigned later is the one
        // sent.
        _slots[i].button->Clicked.Add(this, [this, difficulty] { Clicked(difficulty, SlotOf(difficulty).mapId); });
    }
}

void DifficultySelector::OnDestroyed() {
    _sequence.Kill();
    _sequence = {};
}

// The centre of a place counted from the left: with slots 200 wide, places 0, 1 and 2 lie at 100,
// 300 and 500.
Vec2 DifficultySelector::Position(int index) const {
    return {_slot * (static_cast<float>(index) + 0.5f), 0};
}

void DifficultySelector::Assign(CombatDifficulty current, DifficultySelectorState normal, DifficultySelectorState hard,
                                DifficultySelectorState heroic, std::optional<int> mapId) {
    // A slide still running is stopped first; otherwise it could go on moving the buttons after
    // they are put back.
    _sequence.Kill();
    m_IsOpen = false;
    m_IsStatic = false;
    // All three share the first place while folded, and ApplyVisibility leaves only the active
    // ones showing.
    for (Slot& slot : _slots)
        slot.container->SetAnchoredPosition(Position(0));
    AssignStates(current, {normal, hard, heroic}, mapId);
}

void DifficultySelector::AssignStatic(CombatDifficulty current, DifficultySelectorState normal,
                                      DifficultySelectorState hard, DifficultySelectorState heroic,
                                      std::optional<int> mapId) {
    _sequence.Kill();
    m_IsOpen = true;
    // Bars Open and Close, which fail on a static switch. The open flag set beside it keeps all
    // three buttons visible.
    m_IsStatic = true;
    // Runs from the hardest on the left to Normal on the right, whichever is current, unlike Open,
    // which orders by the current difficulty.
    SlotOf(CombatDifficulty::Normal).container->SetAnchoredPosition(Position(2));
    SlotOf(CombatDifficulty::Hard).container->SetAnchoredPosition(Position(1));
    SlotOf(CombatDifficulty::Heroic).container->SetAnchoredPosition(Position(0));
    AssignStates(current, {normal, hard, heroic}, mapId);
}

void DifficultySelector::AssignStates(CombatDifficulty current, const std::array<DifficultySelectorState, 3>& states,
                                      std::optional<int> mapId) {
    for (std::size_t i = 0; i < Difficulties.size(); ++i) {
        Slot& slot = _slots[i];
        const DifficultySelectorState state = states[i];
        // One id serves all three slots; an assign without an id leaves the earlier ones in place.
        if (mapId)
            slot.mapId = mapId;
        // The language may have changed since the switch was built.
        Caption(slot).SetKey("diff_" + LowerName(Difficulties[i]));
        // Scale, picture and colour follow from the state alone, so an unchanged slot can skip
        // them. The caption key is set before this check because it can change on its own.
        if (slot.state == state)
            continue;
        const float scale = state == DifficultySelectorState::Active ? 1.0f : SideScale;
        slot.container->SetLocalScale(scale);
        // Undoes the container's scale for the text: 0.65 * (1 / 0.65) = 1.
        Caption(slot).GetNode().SetLocalScale(1.0f / scale);
        if (ImageNeedsUpdate(slot.state, state))
            styles::LoadIcon(*slot.image, ButtonImage(Difficulties[i], state));
        // A shut difficulty's name dims with its picture.
        Caption(slot).SetColor(state == DifficultySelectorState::Disabled ? theme::Lilac : theme::Cream);
        // Stored only now, because ImageNeedsUpdate above compares the old state with the new one.
        slot.state = state;
    }
    // Fitting waits until every caption has its key, as it measures all three. Visibility and
    // order read the states just stored.
    FitCaptions();
    ApplyVisibility();
    ApplyOrder();
    currentDifficulty = current;
}

void DifficultySelector::FitCaptions() {
    // The three names stand side by side: all at the size that the longest one fits its slot at.
    float widest = 0;
    for (Slot& slot : _slots) {
        TextLabel& caption = Caption(slot);
        // Measured at full size each time, so a shrink made for an earlier, longer text does not
        // carry over.
        caption.SetFontSize(CaptionStyle.size);
        widest = std::max(widest, caption.PreferredWidth() - caption.Margin().Total().x);
    }
    const float room = _slot - theme::GapSmall;
    // With room for 180 and a widest name of 240, all captions go to 0.75 of the full size. Names
    // that fit keep the full size.
    const float size = widest > room ? CaptionStyle.size * room / widest : CaptionStyle.size;
    for (Slot& slot : _slots)
        Caption(slot).SetFontSize(size);
}

void DifficultySelector::ApplyVisibility() {
    for (Slot& slot : _slots)
        slot.container->SetActive(slot.state == DifficultySelectorState::Active || m_IsOpen);
}

// Puts the active button after its siblings, so that it lies over the others where they share a
// place.
void DifficultySelector::ApplyOrder() {
    for (Slot& slot : _slots)
        if (slot.state == DifficultySelectorState::Active)
            slot.container->SetAsLastSibling();
}

Task<> DifficultySelector::Open() {
    // The flag flips before the slide starts, so a second Open during the slide fails here too.
    if (m_IsOpen || m_IsStatic)
        Fail("Unexpected state: {}/{}", m_IsOpen, m_IsStatic);
    SetInteractable(false);
    m_IsOpen = true;
    // The hidden buttons must be switched on before the slide, or it would not be seen.
    ApplyVisibility();
    const std::array<CombatDifficulty, 3> order = GetPositionsInOrder(currentDifficulty);
    SlotOf(order[0]).container->SetAnchoredPosition(Position(0));
    // The farther button has twice the way and twice the time, so both move at one speed: with a
    // duration of 0.2, they arrive at 0.2 and 0.4.
    _sequence = Tweens::NewSequence()
                    .Insert(0, Tweens::AnchoredMove(SlotOf(order[1]).container, Position(1), m_AnimationDuration))
                    .Insert(0, Tweens::AnchoredMove(SlotOf(order[2]).container, Position(2), 2 * m_AnimationDuration));
    co_await _sequence.Play();
    ApplyOrder();
    SetInteractable(true);
}

Task<> DifficultySelector::Close() {
    if (!m_IsOpen || m_IsStatic)
        Fail("Unexpected state: {}/{}", m_IsOpen, m_IsStatic);
    SetInteractable(false);
    m_IsOpen = false;
    // Raises the active button before the others slide in, so they pass beneath it.
    ApplyOrder();
    const std::array<CombatDifficulty, 3> order = GetPositionsInOrder(currentDifficulty);
    SlotOf(order[0]).container->SetAnchoredPosition(Position(0));
    // The farthest button sets off first; the nearer one follows a step later, and both arrive together.
    _sequence = Tweens::NewSequence()
                    .Insert(m_AnimationDuration,
                            Tweens::AnchoredMove(SlotOf(order[1]).container, Position(0), m_AnimationDuration))
                    .Insert(0, Tweens::AnchoredMove(SlotOf(order[2]).container, Position(0), 2 * m_AnimationDuration));
    co_await _sequence.Play();
    _sequence = {};
    // The flag has been false since the start, but the others are hidden only now, so that they
    // stay visible while they slide home.
    ApplyVisibility();
    SetInteractable(true);
}

// Treats all three alike whatever their state, so a disabled difficulty is unlocked together with
// the rest.
void DifficultySelector::SetInteractable(bool interactable) {
    for (Slot& slot : _slots)
        slot.button->SetInteractable(interactable);
}

DifficultySelectorState DifficultySelector::State(CombatDifficulty difficulty) const {
    return SlotOf(difficulty).state;
}

std::optional<int> DifficultySelector::MapId(CombatDifficulty difficulty) const {
    return SlotOf(difficulty).mapId;
}

DifficultySelector::Slot& DifficultySelector::SlotOf(CombatDifficulty difficulty) {
    return _slots[IndexOf(difficulty)];
}

const DifficultySelector::Slot& DifficultySelector::SlotOf(CombatDifficulty difficulty) const {
    return _slots[IndexOf(difficulty)];
}

} // namespace vm::game
