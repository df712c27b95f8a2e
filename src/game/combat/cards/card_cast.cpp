/*
 * Turns the panel's drag events into target previews and, on release, into a move for the rules;
 * the second half draws the marks over the units. CardCaster asks the rules for the targets when a
 * card is selected, previews the cast at each newly aimed target, and on release clears the
 * previews before it applies the card or sends it back. CardTargetMarks keeps one pool for rims
 * with damage previews and another for the words under passed units. SetBoardTargets has to come
 * before ShowDamage or ShowBlocked, because those two write only on marks already taken.
 */
#include "game/combat/cards/card_cast.h"

#include "base/log.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/over_text.h"
#include "kit/lang.h"
#include "rules/combat/control/run_controller.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/spells/targeting.h"
#include "rules/combat/units/combat_hero.h"

#include <algorithm>
#include <limits>

namespace vm::game {

using namespace ui;

// Run, panel and view are kept as pointers, so all three have to outlive the caster's use of them.
CardCaster::CardCaster(RunController& run, BoardSpellsPanel& panel, ICardTargetsView& view)
    : _run(&run), _panel(&panel), _view(&view) {
    panel.SpellSelectedEvent.Add(
        this, [this](const SpellCardData& card, PlayerTargeting targeting) { SpellSelected(card, targeting); });
    panel.SpellTargetSelectedEvent.Add(
        this, [this](const SpellCardData& card, PlayerTargeting targeting, std::optional<SpellTargetData> target) {
            SpellTargetSelected(card, targeting, target);
        });
    panel.SpellReleasedEvent.Add(this, [this](const SpellCardData& card, int index, std::optional<SpellTargetData> at) {
        SpellReleased(card, index, at);
    });
    // The panel gives only a text key, so it is wrapped in a failed Verdict and takes the same
    // callback as a refusal by the rules.
    panel.SpellRefusedEvent.Add(this, [this](const SpellCardData&, std::string_view key) {
        if (Refused)
            Refused(Verdict{false, std::string(key)});
    });
}

CardCaster::~CardCaster() = default;

// The list is asked from the current combat state at each call and not kept, so it follows changes
// made while a card is dragged or waits. The card must have its SpellData set.
std::vector<UnitPtr> CardCaster::Targets(const SpellCardData& card, PlayerTargeting targeting) const {
    return SpellTargeting(_run->Env()).GetUnitTargets(targeting, *card.SpellData);
}

std::vector<int> CardCaster::Indexes(const std::vector<UnitPtr>& units) {
    std::vector<int> indexes;
    for (const UnitPtr& unit : units)
        indexes.push_back(unit->UnitIndex());
    return indexes;
}

// The empty check has to stay first, as front() is called on the list after it. With targets in
// slots A and B and a drop on B, a card that needs a slot gives B, and one that does not gives A.
CombatUnitPosition CardCaster::CastSlot(PlayerTargeting targeting, const std::vector<UnitPtr>& targets,
                                        CombatUnitPosition dropped) {
    // A card that needs no slot is aimed at the board as a whole: the rules take it at its first target.
    if (targeting == PlayerTargeting::None || targets.empty())
        return CombatUnitPosition::Hero;
    if (!SpellTargeting::NeedsSlot(targeting))
        return targets.front()->UnitPosition();
    return dropped;
}

void CardCaster::SpellSelected(const SpellCardData& card, PlayerTargeting targeting) {
    const std::vector<UnitPtr> targets = Targets(card, targeting);
    std::vector<CombatUnitPosition> positions;
    for (const UnitPtr& unit : targets)
        positions.push_back(unit->UnitPosition());
    // A card with no targeting is given the hero's slot as its one position, whatever the target
    // list held.
    if (targeting == PlayerTargeting::None)
        positions = {CombatUnitPosition::Hero};
    _panel->SpellSelectionResult(positions);
    _view->SetBoardTargets(Indexes(targets), {});
    std::vector<std::pair<int, std::string_view>> passed;
    for (const SpellTargeting::Passed& one : SpellTargeting(_run->Env()).GetPassedEnemies(targeting, *card.SpellData))
        passed.emplace_back(one.Unit->UnitIndex(), one.Reason);
    _view->ShowPassed(passed);
    TryRefreshArmor(card);
}

// Does nothing without a ShowArmor callback or a hero. The value shown is only a preview, and
// ShowPlainArmor puts the real shield back when the card is released.
void CardCaster::TryRefreshArmor(const SpellCardData& card) {
    const CombatEnv& env = _run->Env();
    if (!ShowArmor || !env.PlayerHero())
        return;
    const CombatHero& hero = *env.PlayerHero();
    const std::optional<int> armor =
        SpellTargeting::PreviewArmor(hero, *card.SpellData, env.GetPassiveAbilityShield(*card.SpellData));
    // No value from the preview means the armor display stays as it is.
    if (armor)
        ShowArmor(*armor, hero.HaveEffectMechanic(EffectMechanic::DamageImmunity), "blink");
}

void CardCaster::ShowPlainArmor() {
    const CombatEnv& env = _run->Env();
    if (ShowArmor && env.PlayerHero())
        ShowArmor(env.PlayerHero()->CurrentShield(),
                  env.PlayerHero()->HaveEffectMechanic(EffectMechanic::DamageImmunity), {});
}

// Previews the cast at the aimed slot: marks first, then the numbers on them. Without a target it
// falls back to marking just the possible targets, as after selection.
void CardCaster::SpellTargetSelected(const SpellCardData& card, PlayerTargeting targeting,
                                     std::optional<SpellTargetData> target) {
    const std::vector<UnitPtr> targets = Targets(card, targeting);
    if (!target) {
        // With the caches emptied, aiming again at the same foe differs from them and is drawn
        // afresh.
        selectedTargetsCache.clear();
        selectedPrimaryTargetsCache.clear();
        _view->SetBoardTargets(Indexes(targets), {});
        UpdateCurrentSpellTargets(std::nullopt);
        return;
    }
    const SpellTargeting targeting_(_run->Env());
    const CastPreview preview = targeting_.PreviewCast(card, target->SelectedPosition);
    std::vector<int> indexes;
    std::vector<bool> primaries;
    for (const CombatUnitSelection& selected : preview.Selection) {
        indexes.push_back(selected.SelectedUnit->UnitIndex());
        primaries.push_back(selected.IsPrimaryTarget);
    }
    // Moving the pointer within the same selection redraws nothing. Both lists are compared, since
    // the same units with another primary target need other colours.
    if (indexes == selectedTargetsCache && primaries == selectedPrimaryTargetsCache)
        return;
    selectedTargetsCache = indexes;
    selectedPrimaryTargetsCache = primaries;
    _view->SetBoardTargets(Indexes(targets), preview.Selection);
    std::vector<int> enemies;
    for (const CombatUnitSelection& selected : preview.Selection)
        if (!selected.SelectedUnit->IsHero())
            enemies.push_back(selected.SelectedUnit->UnitIndex());
    // This puts the bars back to the enemies' own plans, so it has to run before the loop below
    // writes the new numbers, or it would overwrite them.
    UpdateCurrentSpellTargets(enemies);

    const HealthDeltas deltas = _run->Env().CalcIncomingHealthDelta(preview.CastDeltas);
    const int hero = _run->Env().PlayerHero() ? _run->Env().PlayerHero()->UnitIndex() : -1;
    for (const auto& [unit, delta] : deltas.Entries) {
        if (unit == hero)
            continue;
        // The blow shown is the cast's raw damage to this unit, or 0 when the cast has no entry
        // for it; the health change comes separately from the deltas, worked out with the cast
        // included.
        const auto raw = std::ranges::find(preview.RawDamage, unit, &std::pair<int, int>::first);
        const int damage = raw != preview.RawDamage.end() ? raw->second : 0;
        // A ward that soaks the next hazard takes the whole hit: promising the blow would be a lie.
        const auto& enemies = _run->Env().Enemies();
        const auto foe = std::ranges::find_if(enemies, [&](const EnemyPtr& enemy) {
            return enemy && enemy->UnitIndex() == unit && enemy->HaveEffectMechanic(EffectMechanic::SoakNextHazard);
        });
        // A ward matters only when the card itself deals damage to the foe; with none, the plain
        // path below is taken.
        if (damage > 0 && foe != enemies.end()) {
            _view->ShowBlocked(unit);
            continue;
        }
        _view->ShowDamage(unit, damage, delta);
    }
}

// Only whether a list was set before decides the reset, not what it holds. A second call with no
// value therefore skips the reset, while a new list after an old one resets first.
void CardCaster::UpdateCurrentSpellTargets(std::optional<std::vector<int>> targets) {
    if (currentSpellTargets) {
        // Every bar goes back to what the enemies' own plans would do.
        const HealthDeltas own = _run->Env().CalcIncomingHealthDelta();
        for (const EnemyPtr& enemy : _run->Env().Enemies())
            if (enemy->CurrentHealth() > 0)
                _view->ShowDamage(enemy->UnitIndex(), 0, own.Of(enemy->UnitIndex()));
    }
    currentSpellTargets = std::move(targets);
}

// All drag feedback is cleared before the outcome is known, so each way out leaves a clean board.
// After that the card either goes back to the hand or is accepted by the rules.
void CardCaster::SpellReleased(const SpellCardData& card, int handIndex, std::optional<SpellTargetData> target) {
    (void)handIndex;
    selectedTargetsCache.clear();
    selectedPrimaryTargetsCache.clear();
    _view->SetBoardTargets({}, {});
    _view->ShowPassed({});
    ShowPlainArmor();
    UpdateCurrentSpellTargets(std::nullopt);
    // A release without a target is a plain cancel: the card returns and no refusal is reported.
    if (!target) {
        _panel->CardActionCancelled();
        return;
    }
    // The drop goes to the foe it was aimed at, which may have stepped to another place while the card waited.
    CombatUnitPosition dropped = target->SelectedPosition;
    // A negative index means that no foe was known at the drop, so the slot itself is kept.
    // Otherwise the foe is looked up by index: aimed at in one slot and now standing in another,
    // it is hit in the new one.
    if (target->UnitIndex >= 0) {
        const auto& enemies = _run->Env().Enemies();
        const auto foe = std::ranges::find_if(enemies, [&](const EnemyPtr& enemy) {
            return enemy && enemy->UnitIndex() == target->UnitIndex && enemy->CurrentHealth() > 0;
        });
        // A foe with no health left counts as gone even while it is still listed, and the card is
        // not passed to whoever holds its old slot.
        if (foe == enemies.end()) {
            Log::Info("card {} is not played: its foe {} is gone", card.SpellData->Kind, target->UnitIndex);
            _panel->CardActionCancelled();
            if (Refused)
                Refused(Verdict{false, std::string(TargetGoneKey)});
            return;
        }
        dropped = (*foe)->UnitPosition();
    }
    const std::vector<UnitPtr> targets = Targets(card, card.SpellData->Targeting);
    const input::PlayCard cast{card.PlayerSpellIndex, CastSlot(card.SpellData->Targeting, targets, dropped)};
    // The rules have the last word here. On a failed verdict the card returns to the hand and the
    // verdict is passed on with its reason; Casted is called only after a successful one.
    const Verdict verdict = _run->Apply(cast);
    if (!verdict) {
        Log::Info("card {} is not played at {}: {}", card.SpellData->Kind, EnumName(cast.target),
                  verdict.HintKey.empty() ? "no reason given" : verdict.HintKey);
        _panel->CardActionCancelled();
        if (Refused)
            Refused(verdict);
        return;
    }
    if (Casted)
        Casted();
}

// The marks.

namespace {

constexpr TextStyle DamageStyle{theme::Number.font, 44, theme::Bad, 0.14f, theme::Night};
constexpr TextStyle HealthStyle{theme::Small.font, 30, theme::Cream, 0.12f, theme::Night};

// The names Rim, Preview, Damage and Health are looked up as strings by the methods below, so a
// rename here has to be made there too. The preview starts hidden, as a mark may be only a rim.
Element MarkTemplate() {
    // The rim rings the target, its plate and all.
    return Box({BoxPanel(theme::Selection, {}).Stretch(-10).Name("Rim").With<OverText>(),
                RowPanel(theme::Pill, {Literal("", DamageStyle).Name("Damage").NoWrap(),
                                       Literal("", HealthStyle).Name("Health").NoWrap()})
                    .Gap(theme::GapSmall)
                    .AlignMiddle()
                    .At(anchor::Bottom, 0, -30)
                    .Name("Preview")
                    .Hidden()})
        .Name("TargetMark")
        .PassThrough();
}

// How far under its unit's rectangle the word under it starts.
constexpr float PassedDrop = -30;

// This has neither Rim nor Preview, which is why its nodes go to a pool of their own.
Element PassedTemplate() {
    return Box({RowPanel(theme::Pill, {Literal("", HealthStyle).Name("PassedText").NoWrap()})
                    .AlignMiddle()
                    .At(anchor::Bottom, 0, PassedDrop)
                    .Name("Passed")})
        .Name("PassedMark")
        .PassThrough();
}

} // namespace

Element CardTargetMarks::Build() {
    return Box({}).Stretch().Name("CardTargetMarks").PassThrough();
}

Node* CardTargetMarks::MarkOf(int unitIndex) const {
    for (const Mark& mark : _marks)
        if (mark.unitIndex == unitIndex && mark.node)
            return mark.node.Get();
    return nullptr;
}

// Gives the unit's present mark if it has one, else one from the pool, else a new one, so a unit
// has a single mark even when it is both a possible and a selected target.
Node& CardTargetMarks::Take(int unitIndex) {
    if (Node* shown = MarkOf(unitIndex))
        return *shown;
    Node* node = nullptr;
    if (!_pool.empty()) {
        node = _pool.back().Get();
        _pool.pop_back();
    } else {
        node = &MarkTemplate().Instantiate(GetNode());
    }
    node->SetActive(true);
    // A pooled mark still holds the numbers of its last use, so they are hidden until ShowDamage
    // or ShowBlocked fills them in.
    node->Find("Preview")->SetActive(false);
    _marks.push_back({unitIndex, node});
    return *node;
}

// Lays the mark over the unit's rectangle. A unit without a node hides its mark, but the mark
// stays listed and goes back to the pool at the next call.
void CardTargetMarks::Place(Node& mark, int unitIndex) const {
    Node* unit = UnitNode ? UnitNode(unitIndex) : nullptr;
    if (!unit) {
        mark.SetActive(false);
        return;
    }
    const Rect rect = unit->WorldRect();
    mark.SetAnchors(Vec2(0.5f), Vec2(0.5f));
    // The rectangle is in world units and the size in the layer's own: a unit 200 wide under a
    // layer scale of 2 gives a mark 100 wide.
    mark.SetSize(rect.Size() / GetNode().WorldScale().x);
    mark.SetPosition(Vec3(rect.Center(), 0));
}

// Rebuilds the marks from nothing at each call; two empty lists simply clear them.
void CardTargetMarks::SetBoardTargets(const std::vector<int>& targets, const UnitSelections& selection) {
    for (const Mark& mark : _marks)
        if (mark.node) {
            mark.node->SetActive(false);
            _pool.push_back(mark.node);
        }
    // Without this the lookup in Take would find marks that already lie in the pool, and one node
    // could end up serving two units.
    _marks.clear();
    for (int unit : targets) {
        Node& mark = Take(unit);
        Place(mark, unit);
        mark.Find("Rim")->Get<Image>()->SetColor(theme::Gold.WithAlpha(0.55f));
    }
    // This runs after the possible targets so that its colours win. With targets 1 and 2 and a
    // selection of 2 as primary, 1 stays gold and 2 turns red.
    for (const CombatUnitSelection& selected : selection) {
        const int unit = selected.SelectedUnit->UnitIndex();
        Node& mark = Take(unit);
        Place(mark, unit);
        mark.Find("Rim")->Get<Image>()->SetColor(selected.IsPrimaryTarget ? theme::Red : theme::Amber);
    }
}

Node* CardTargetMarks::PassedMarkOf(int unitIndex) const {
    for (const Mark& mark : _passed)
        if (mark.unitIndex == unitIndex && mark.node)
            return mark.node.Get();
    return nullptr;
}

// Replaces the words shown before, so an empty list takes them all away. Each reason is a text
// key, put into the player's language here.
void CardTargetMarks::ShowPassed(const std::vector<std::pair<int, std::string_view>>& units) {
    for (const Mark& mark : _passed)
        if (mark.node) {
            mark.node->SetActive(false);
            _passedPool.push_back(mark.node);
        }
    _passed.clear();
    for (const auto& [unit, reason] : units) {
        Node* node = nullptr;
        if (!_passedPool.empty()) {
            node = _passedPool.back().Get();
            _passedPool.pop_back();
        } else {
            node = &PassedTemplate().Instantiate(GetNode());
        }
        node->SetActive(true);
        node->Find("PassedText")->Get<TextLabel>()->SetText(Lang::GetString(reason));
        Place(*node, unit);
        // Place hides the mark of a unit that has no node, and then there is no rectangle to keep
        // the word clear of.
        if (node->IsActive())
            KeepClear(*node->Find("Passed"), unit);
        _passed.push_back({unit, node});
    }
}

// Moves the word to where it covers the least of the rectangles given by KeepClearOf, and among
// equals to the nearest such place. It tries a fixed set of shifts, brings each onto the screen
// and keeps the cheapest.
void CardTargetMarks::KeepClear(Node& word, int unitIndex) const {
    // A word taken back from the pool starts where the template puts it.
    word.SetAnchoredPosition({0, PassedDrop});
    if (!KeepClearOf)
        return;
    // The text has just changed, so the layout is brought up to date before the word's rectangle
    // is measured.
    Layout::Rebuild(*word.Parent());
    const std::vector<Rect> others = KeepClearOf(unitIndex);
    const Rect screen = GetNode().WorldRect();
    const Rect laid = word.WorldRect();
    const Rect own = word.Parent()->WorldRect();
    const float gap = theme::GapSmall * GetNode().WorldScale().y;
    // The overlaps are summed per rectangle, so a spot under two of them counts twice.
    const auto covered = [&](const Rect& rect) {
        float area = 0;
        for (const Rect& other : others)
            if (rect.Overlaps(other)) {
                const Rect shared = rect.Intersection(other);
                area += shared.Size().x * shared.Size().y;
            }
        return area;
    };
    // Under its bar as laid out, or over it; at either, also just beside each bar it would cover.
    std::vector<Vec2> shifts;
    // The second height puts the word's lower edge one gap above the unit: with the unit's top at
    // 300, a gap of 8 and the word's lower edge at 150, the shift is 158.
    for (const float dy : {0.f, own.max.y + gap - laid.min.y}) {
        shifts.emplace_back(0, dy);
        for (const Rect& other : others) {
            // To the left of the other rectangle: if that starts at 400, the gap is 8 and the word
            // ends at 450, the shift is -58 and the word then ends at 392. The next line does the
            // same on the right.
            shifts.emplace_back(other.min.x - gap - laid.max.x, dy);
            shifts.emplace_back(other.max.x + gap - laid.min.x, dy);
        }
    }
    Vec2 best{0};
    float bestCost = std::numeric_limits<float>::max();
    for (Vec2 shift : shifts) {
        // On the screen, whole.
        shift.x = std::clamp(shift.x, screen.min.x - laid.min.x, screen.max.x - laid.max.x);
        shift.y = std::min(shift.y, screen.max.y - laid.max.y);
        const Rect moved{laid.min + shift, laid.max + shift};
        // Covering weighs far more than distance: an overlap of 10 square units costs 10000, while
        // a free place 60 units away costs 60.
        const float cost = covered(moved) * 1000 + std::abs(shift.x) + std::abs(shift.y);
        // On equal cost the earlier shift stays, and the first one tried is the unmoved place
        // under the unit.
        if (cost < bestCost) {
            best = shift;
            bestCost = cost;
        }
    }
    // Through its anchored place, which a later layout keeps.
    word.SetAnchoredPosition(word.AnchoredPosition() + best / word.Parent()->WorldScale().x);
}

// The block text stands where the damage number would, and the health is shown as it is, with no
// value after the hit. A unit without a mark is passed over.
void CardTargetMarks::ShowBlocked(int unitIndex) {
    Node* mark = MarkOf(unitIndex);
    if (!mark)
        return;
    Node& preview = *mark->Find("Preview");
    preview.SetActive(true);
    preview.Find("Damage")->Get<TextLabel>()->SetText(Lang::GetString("msg_block"));
    preview.Find("Health")->Get<TextLabel>()->SetText(std::to_string(UnitHealth ? UnitHealth(unitIndex) : 0));
}

void CardTargetMarks::ShowDamage(int unitIndex, int damage, int healthDelta) {
    Node* mark = MarkOf(unitIndex);
    if (!mark)
        return;
    Node& preview = *mark->Find("Preview");
    // Zero damage hides the preview, which is how the caster's reset, passing 0 for each living
    // enemy, removes old numbers.
    preview.SetActive(damage > 0);
    if (damage <= 0)
        return;
    preview.Find("Damage")->Get<TextLabel>()->SetText(fmt::format("-{}", damage));
    const int health = UnitHealth ? UnitHealth(unitIndex) : 0;
    // Healing is left out and the result stops at zero: from 20 health a change of -7 shows 13,
    // -30 shows 0 and +5 shows 20.
    preview.Find("Health")->Get<TextLabel>()->SetText(
        fmt::format("{} ▸ {}", health, std::max(0, health + std::min(0, healthDelta))));
}

} // namespace vm::game
