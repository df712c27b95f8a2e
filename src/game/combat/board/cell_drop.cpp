/*
 * Flies loot icons from the place of a reward to a counter on the screen. LootFlight takes an idle
 * CellDrop from its pool for each reward that flies, and staggers their starts. Each drop then
 * goes through a fixed order, Load, PlayAnimation, Clear, with flags that make a call out of turn
 * fail. Clearing returns the drop to the pool, whose idle test reads those same flags.
 */
#include "game/combat/board/cell_drop.h"

#include "base/error.h"
#include "base/log.h"
#include "engine/assets/catalogue.h"
#include "engine/ui/graphic.h"
#include "engine/ui/theme.h"
#include "rules/config/equipment.h"

namespace vm::game {
ui::Element CellDrop::Build() {
    using namespace ui;
    return Box({Icon(theme::IconMedium).Bind(m_Image).Name("Icon"),
                Literal("", theme::Number).CenterAt(anchor::Bottom, 0, -6).Bind(m_Count).Name("Count")})
        .Size(theme::IconMedium)
        .Name("CellDrop")
        .PassThrough();
}

// Equipment is tested first, then the spell prefix, and whatever is left is looked up in the
// atlas: "mdust" gives "Icons/Rares/rares_small.spriteatlas[mdust]".
std::string CellDrop::IconKey(const VOCost& cost) {
    if (Equipment::IsValid(cost.Kind))
        return "Icons/Equipments/" + cost.Kind + ".png";
    if (cost.Kind.starts_with("sp_"))
        return VOCost::GetSpellIconPath(cost.Kind, true);
    return "Icons/Rares/rares_small.spriteatlas[" + cost.Kind + "]";
}

// Needs a reward, which is held from the start of Load until Clear.
const std::string& CellDrop::Kind() const {
    return Require(m_Cost, "The drop's reward").Kind;
}

int CellDrop::Count() const {
    return Require(m_Cost, "The drop's reward").Count();
}

Task<> CellDrop::Load(VOCost cost) {
    if (isLoaded || _loading)
        Fail("Already loaded or playing");
    // Set before the first wait, so the pool does not hand this drop out again while it loads.
    _loading = true;
    m_Cost = cost;
    const std::string key = IconKey(cost);
    // A missing icon must not strand the flight or whoever waits for it: it flies unseen.
    _hasIcon = Catalogue::Exists<Sprite>(key);
    if (_hasIcon)
        m_Image->SetSpriteByKey(key);
    else
        Log::Warning("The loot icon {} is missing", key);
    co_await NextFrame();
    m_Count->SetText(fmt::format("{}", cost.Count()));
    // Icon and count hide together when the sprite is missing, while the drop's own node stays
    // active and runs the same flight.
    m_Image->GetNode().SetActive(_hasIcon);
    m_Count->GetNode().SetActive(_hasIcon);
    GetNode().SetActive(true);
    _loading = false;
    isLoaded = true;
}

// Needs a finished Load and no flight under way. The node must already stand at its starting
// point, as the hop is measured from there.
Task<> CellDrop::PlayAnimation(Vec3 destination, float delay) {
    if (!isLoaded)
        Fail("Not loaded yet");
    if (_playing)
        Fail("Already playing drop animation");
    _playing = true;
    Node& node = GetNode();
    // A pooled drop ends its previous flight faded to zero, so both alphas are restored before it
    // is shown again.
    m_Image->SetColor(m_Image->GetColor().WithAlpha(1));
    m_Count->SetColor(m_Count->GetColor().WithAlpha(1));
    node.SetLocalScale(0);
    const Vec3 start = node.LocalPosition();
    sequence = Tweens::NewSequence();
    // With no delay the drop grows until 0.2 s, hops and swells until 0.45, flies to its
    // destination while shrinking to full size until 0.95, and fades until 1.2. The hop is an
    // offset in local space, whereas the destination is a world position.
    sequence.Insert(delay, Tweens::Scale(node, Vec3(0.75f, 0.75f, 1), 0.2f))
        .Insert(delay + 0.2f, Tweens::Scale(node, Vec3(1.5f, 1.5f, 1), 0.25f))
        .Insert(delay + 0.2f, Tweens::LocalMove(node, start + STEP_FIXED_POS, 0.25f))
        .Insert(delay + 0.45f, Tweens::Scale(node, Vec3(1), 0.5f))
        .Insert(delay + 0.45f, Tweens::Move(node, destination, 0.5f).SetEase(Ease::InQuad))
        .Insert(delay + 0.95f, Tweens::Fade(m_Image, 0, 0.25f))
        .Insert(delay + 0.95f, Tweens::Tint(m_Count.Get(), m_Count->GetColor().WithAlpha(0), 0.25f));
    sequence.SetOwner(this);
    const Tween playing = sequence.Play();
    co_await playing;
    sequence = {};
    _playing = false;
}

// Makes the drop idle again for the pool. It fails during a flight, whose tweens still use the
// node.
void CellDrop::Clear() {
    if (_playing)
        Fail("Already playing drop animation");
    GetNode().SetActive(false);
    m_Cost.reset();
    isLoaded = false;
    _hasIcon = false;
}

// Kills the tweens, which act on this node and its children.
void CellDrop::OnDestroyed() {
    sequence.Kill();
    _playing = false;
}

LootFlight& LootFlight::Create(const NodeRef& canvasParent) {
    Node& node = Node::Create("LootFlight", canvasParent);
    node.Stretch();
    return node.Add<LootFlight>();
}

// Reuses the first idle drop and makes a new one only when all are busy, so the pool grows to the
// largest number in use at once. Entries whose drop was destroyed are passed over.
CellDrop& LootFlight::Take() {
    for (const Ref<CellDrop>& drop : _pool)
        if (drop && !drop->IsLoaded() && !drop->IsLoading())
            return *drop;
    // The size is the icon's: stretched over the screen, a drop left its count far below the icon.
    CellDrop& drop = ui::View<CellDrop>().Size(ui::theme::IconMedium).Instantiate(GetNode());
    drop.GetNode().SetActive(false);
    _pool.emplace_back(drop);
    return drop;
}

int LootFlight::ActiveCount() const {
    return static_cast<int>(std::ranges::count_if(
        _pool, [](const Ref<CellDrop>& drop) { return drop && (drop->IsLoaded() || drop->IsLoading()); }));
}

bool LootFlight::Flies(const VOCost& reward) {
    return reward.Kind != VOCost::Exp && reward.Kind != "mdust" && reward.Kind != "crystal";
}

Task<> LootFlight::PlayDropAnimation(std::vector<VOCost> rewards, Vec2 from) {
    std::vector<Task<>> flights;
    // With four entries already counted, the first icon waits 4 × 0.25 = 1 s and the next 1.25 s.
    float delay = static_cast<float>(dropsCounter) * Stagger;
    for (const VOCost& reward : rewards) {
        if (!Flies(reward))
            continue;
        CellDrop& drop = Take();
        const Vec2 to = reward.Kind == VOCost::Gold ? GoldTarget : DropTarget;
        flights.push_back(FlyOne(Ref<CellDrop>(drop), reward, from, to, delay));
        delay += Stagger;
    }
    if (flights.empty())
        co_return;
    // The whole list is counted, rewards that do not fly included, and the same number is taken
    // off after the last landing. Overlapping calls can therefore end in any order and the counter
    // still returns to zero.
    const int entries = static_cast<int>(rewards.size());
    dropsCounter += entries;
    co_await WhenAll(std::move(flights));
    dropsCounter -= entries;
}

// The position is set before loading because PlayAnimation starts from it. The drop is checked
// after each wait, since it may have been destroyed meanwhile. Landed gets this task's own copy of
// the cost, and Clear follows it, so the drop still counts as active during the callback.
Task<> LootFlight::FlyOne(Ref<CellDrop> drop, VOCost cost, Vec2 from, Vec2 to, float delay) {
    drop->GetNode().SetPosition({from.x, from.y, 0});
    co_await drop->Load(cost);
    if (!drop)
        co_return;
    drop->GetNode().SetAsLastSibling();
    co_await drop->PlayAnimation({to.x, to.y, 0}, delay);
    if (!drop)
        co_return;
    if (Landed)
        Landed(cost);
    drop->Clear();
}

} // namespace vm::game
