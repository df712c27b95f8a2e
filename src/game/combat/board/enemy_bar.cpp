/*
 * Shows a bar over each enemy of a fight and keeps those bars from covering one another. The layer
 * receives enemy snapshots, takes a bar from a pool or builds one, and hands it the snapshot
 * through Assign and then UpdateInterface. The bar keeps its own copy of that snapshot, and the
 * damage preview, the skull and the stack marks are worked out from the copy, so it has to be
 * stored before they are refreshed. Every late update places the active bars afresh from their
 * figures and then parts those that overlap. A removed bar is cleared, hidden and put back in the
 * pool of its type.
 */
#include "game/combat/board/enemy_bar.h"

#include "base/log.h"
#include "engine/assets/catalogue.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/theme.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/combat_board.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/enemies.h"
#include "rules/game_rules.h"
#include "rules/util/utils.h"

namespace vm::game {
namespace {

constexpr float MarkSize = 44;
constexpr float SlotIcon = 36;

std::string StatusIcon(std::string_view kind) {
    return GameRules::GetStatusIconPath(kind);
}

// The ghost and the fill are two pictures with the same inset. ShowBar makes the ghost the longer
// one during a preview, so the strip past the fill's end is the expected loss.
ui::Element BarBox(Color color, float height, Ref<Image>& ghost, Ref<Image>& fill, Ref<TextLabel>& label) {
    using namespace ui;
    return Box({Picture(theme::art::BarTrack).Stretch(),
                Picture(theme::art::BarFill).Tint(theme::Cream).Stretch(5).Bind(ghost),
                Picture(theme::art::BarFill).Tint(color).Stretch(5).Bind(fill),
                Literal("", theme::Small).CenterAt(anchor::Center).Bind(label)})
        .Width(BoardEnemyBar::BarWidth)
        .Height(height);
}

// The mark starts hidden and is switched through the bound node. A corner label is made only when
// the caller passes a reference for it; without one the mark is a plain icon.
ui::Element Mark(std::string icon, Ref<Node>& node, Ref<TextLabel>* label = nullptr) {
    using namespace ui;
    Elements parts{Icon(std::move(icon), MarkSize)};
    if (label)
        parts.push_back(Literal("", theme::Small).CenterAt(anchor::BottomRight, -6, 6).Bind(*label));
    return Box(std::move(parts)).Size(MarkSize).Bind(node).Hidden();
}

// Matches by prefix and stops at the first hit in list order. -1 means that no such effect exists,
// while an effect without a value gives 0, so callers test for >= 0 to decide whether a mark
// shows.
int FirstCounter(const UpdateEnemyData& data, std::string_view kind, bool duration) {
    for (const EffectSnapshot& effect : data.Effects)
        if (effect.Data && effect.Data->Kind.starts_with(kind))
            return duration ? effect.Duration.value_or(0) : effect.Counter.value_or(0);
    return -1;
}

} // namespace

ui::Element BleedingStackIcon::Build() {
    using namespace ui;
    return Box({Icon(StatusIcon("bleeding_stack"), MarkSize).Bind(_icon),
                Row(Repeat(Parts, [this](int) { return Solid(theme::Red).Size(6, 10).Bind(m_Parts); }))
                    .Gap(2)
                    .CenterAt(anchor::Bottom, 0, 2),
                Literal("", theme::Small).CenterAt(anchor::TopRight, -4, -4).Bind(m_Text)})
        .Size(MarkSize)
        .Name("BleedingStack")
        .Hidden();
}

// An empty list and a list that sums to zero differ: the first hides the icon at once, the second
// shrinks it away while its node stays active. For {3, 1} the total is 4, so four of the five
// parts light up and the text reads "3,1".
void BleedingStackIcon::Refresh(const std::vector<int>& counters) {
    Node& node = GetNode();
    if (counters.empty()) {
        node.SetActive(false);
        return;
    }
    node.SetActive(true);
    int total = 0;
    for (const int counter : counters)
        total += counter;
    // The text and the parts are left as they were, so the icon shrinks with its last numbers
    // still on it.
    if (total <= 0) {
        // The flag lets the shrink start once; further refreshes with a zero total do not start it
        // over.
        if (!_hiding)
            Tweens::Scale(node, 0, 0.25f).SetEase(Ease::InBack);
        _hiding = true;
        return;
    }
    // Stacks count again after a shrink. The tween has to be killed before the scale is restored,
    // or it would go on pulling the icon down to nothing. The flag also survives a spell of empty
    // lists, so the scale is still put right after one.
    if (_hiding) {
        Tweens::KillAll(&node);
        node.SetLocalScale(1);
        _hiding = false;
    }
    // A total above the number of parts lights them all; with 7 stacks the five parts are on and
    // only the text tells the real counters.
    for (int i = 0; i < static_cast<int>(m_Parts.size()); ++i)
        m_Parts[static_cast<std::size_t>(i)]->SetActive(i < total);
    m_Text->SetText(fmt::format("{}", fmt::join(counters, ",")));
}

int BleedingStackIcon::ShownParts() const {
    return static_cast<int>(std::ranges::count_if(m_Parts, [](const Ref<Node>& part) { return part->IsActive(); }));
}

std::string BleedingStackIcon::Text() const {
    return m_Text->GetText();
}

ui::Element BoardEnemyBar::Build() {
    using namespace ui;
    // Narrow enough that the bars of three foes side by side keep apart.
    Element attack =
        RowPanel(theme::Pill, {Icon(StatusIcon("damage"), 32), Literal("", theme::Small).Bind(_attackLabel)})
            .Name("Attack")
            .Bind(_attackPanel)
            .Gap(2)
            .Hug();
    Element top = Row({Box({Icon(MarkSize).Bind(_intentIcon)}).Size(MarkSize).Bind(_intent).Hidden(), std::move(attack),
                       Mark(StatusIcon("deathmark"), _skull), Mark(StatusIcon("provoke_duration"), _provoke),
                       Mark(StatusIcon("holy_stack"), _holy, &_holyText),
                       View<BleedingStackIcon>().Name("Bleeding").Bind(_bleedingIcon),
                       Mark(StatusIcon("spawn_en_spider_summon"), _spawn, &_spawnText)})
                      .Name("Marks")
                      .Gap(2)
                      .AlignMiddle()
                      .Height(MarkSize);
    // The two groups are emptied in different ways: effect slots stay active and turn transparent,
    // while immunity slots are nodes switched on and off.
    Element icons =
        Row({Row(Repeat(EffectSlots, [this](int) { return Icon(SlotIcon).Bind(_effectIcons); })).Gap(2),
             Row(Repeat(ImmunitySlots, [this](int) { return Icon(SlotIcon).Bind(_immunityIcons).Hidden(); })).Gap(2)})
            .Name("Effects")
            .Gap(6)
            .Height(SlotIcon);
    // The shield's bar starts hidden, in step with shieldPanelVisible being false, so the first
    // snapshot with a shield counts as a change and unfolds it.
    return Column({std::move(top),
                   BarBox(theme::Blue, 24, _shieldGhost, _shieldFill, _shieldLabel)
                       .Name("Shield")
                       .Bind(_shieldPanel)
                       .Hidden(),
                   BarBox(theme::Red, 32, _healthGhost, _healthFill, _healthLabel).Name("Health"), std::move(icons)})
        .Name("EnemyBar")
        .Gap(2)
        .Hug()
        .Add({BoxPanel(theme::Selection).Name("EliteFrame").Stretch(-6).Bind(_eliteFrame).Hidden().PassThrough(),
              BoxPanel(theme::Selection)
                  .Tint(theme::Gold)
                  .Name("TargetFrame")
                  .Stretch(-12)
                  .Bind(_targetFrame)
                  .Hidden()
                  .PassThrough()})
        .Hittable();
}

// Works on the references that Build binds, so the elements must exist by now. The effect slots
// are made transparent here because no effect has been assigned yet.
void BoardEnemyBar::OnCreated() {
    for (Image* fill : {_healthFill.Get(), _healthGhost.Get(), _shieldFill.Get(), _shieldGhost.Get()}) {
        fill->FillOrigin = Image::FillFrom::Left;
        fill->SetFillAmount(1);
    }
    for (const Ref<Image>& slot : _effectIcons)
        slot->SetColor(slot->GetColor().WithAlpha(0));
    // Makes a paused one-second pulse, half a second in and half a second out, looping for ever.
    // Auto-kill is off because ShowBar plays and rewinds the same tween again and again;
    // OnDestroyed kills it.
    const auto blink = [](const Ref<Image>& ghost) {
        ghost->SetColor(ghost->GetColor().WithAlpha(0));
        Component& target = ChoosePriorityGraphic(ghost->GetNode().Get<CanvasGroup>(), *ghost);
        const Sequence sequence = Tweens::NewSequence();
        sequence.Append(Fade(target, 1, 0.5f)).Append(Fade(target, 0, 0.5f));
        sequence.SetLoops(Tween::Forever).SetAutoKill(false).SetOwner(ghost.Get());
        sequence.Pause();
        return Tween(sequence);
    };
    _healthBlink = blink(_healthGhost);
    _shieldBlink = blink(_shieldGhost);
    _healthGhost->SetFillAmount(0);
    _shieldGhost->SetFillAmount(0);
}

Component& BoardEnemyBar::ChoosePriorityGraphic(CanvasGroup* group, Image& image) {
    if (group)
        return *group;
    return image;
}

// The overload of the tween depends on the concrete type, so the component is cast to find it.
// Whatever ChoosePriorityGraphic returns is one of the two accepted types; another component
// throws std::invalid_argument.
Tween BoardEnemyBar::Fade(Component& target, float to, float seconds) {
    if (auto* image = dynamic_cast<Image*>(&target))
        return Tweens::Fade(Ref<Graphic>(*image), to, seconds);
    if (auto* group = dynamic_cast<CanvasGroup*>(&target))
        return Tweens::Fade(Ref<CanvasGroup>(*group), to, seconds);
    throw std::invalid_argument(fmt::format("unexpected target: '{}'", target.GetNode().Name()));
}

void BoardEnemyBar::OnDestroyed() {
    _healthBlink.Kill();
    _shieldBlink.Kill();
}

// A missing sprite makes the image transparent, so that the icon of an earlier effect or enemy
// does not stay on view. A found one sets the alpha back to 1, which also brings back a slot that
// was transparent before.
void BoardEnemyBar::SetIcon(Image& image, const std::string& key) {
    if (!Catalogue::Exists<Sprite>(key)) {
        Log::Warning("The icon {} is missing", key);
        image.SetColor(image.GetColor().WithAlpha(0));
        return;
    }
    image.SetSpriteByKey(key);
    image.SetColor(image.GetColor().WithAlpha(1));
}

// Sets what UpdateInterface leaves alone: the ability's icon, the immunities, the type and its
// frame. It must run before UpdateInterface on a bar taken for a new enemy, because the intent
// animation started there reads the ability key.
void BoardEnemyBar::Assign(const UpdateEnemyData& data) {
    _data = data;
    EnemyUnitIndex = data.UnitIndex;
    // An ability whose sprite is not in the catalogue falls back to a general icon. With no
    // ability the key is not touched; Clear has emptied it for a reused bar, and the intent then
    // shows the attack icon.
    if (!data.Ability.empty()) {
        const std::string key = AbilityIconKey(data.Ability);
        _abilityKey = Catalogue::Exists<Sprite>(key) ? key : StatusIcon("magickweapon");
    }
    // Runs over the slots and not over the list, so slots left over from a former enemy are
    // switched off, and immunities beyond the last slot are not shown.
    for (std::size_t i = 0; i < _immunityIcons.size(); ++i) {
        Image& slot = *_immunityIcons[i];
        const bool shown = i < data.ImmunityList.size();
        slot.GetNode().SetActive(shown);
        if (shown)
            SetIcon(slot, StatusIcon(std::string(data.ImmunityList[i]) + "_immunity"));
    }
    // The type also decides which pool the bar returns to. It comes from the same function that
    // AddEnemyPanel uses to pick the pool, so a bar goes back where the next enemy of its kind
    // will look.
    _type = EnemyBarsLayer::GetEnemyBarType(data);
    _eliteFrame->SetActive(_type != BoardEnemyBarType::Default);
}

std::string BoardEnemyBar::AbilityIconKey(std::string_view ability) {
    return fmt::format("UI/Combat/Abilities/{}.png", ability);
}

void BoardEnemyBar::NameForSlot(CombatUnitPosition slot) {
    const std::string name = EnumName(slot);
    GetNode().SetName("Enemy " + name);
    _healthLabel->GetNode().SetName("EnemyHealth " + name);
    _shieldLabel->GetNode().SetName("EnemyShield " + name);
    _attackLabel->GetNode().SetName("EnemyAttack " + name);
    _intent->SetName("EnemyIntent " + name);
}

void BoardEnemyBar::SetTargeted(bool targeted) {
    _targeted = targeted;
    _targetFrame->SetActive(targeted);
}

// None gives an empty affix quietly; a hit type without a case gives the same but leaves a warning
// in the log.
std::string BoardEnemyBar::GetAttackPanelAffixBgFromHitType(VOSpellHitType hitType) {
    switch (hitType) {
    case VOSpellHitType::None:
        return {};
    case VOSpellHitType::Poison:
        return "_toxic";
    case VOSpellHitType::Ignite:
        return "_fire";
    case VOSpellHitType::Spoilage:
        return "_magic";
    case VOSpellHitType::Freeze:
        return "_ice";
    case VOSpellHitType::Bleeding:
        return "_bleeding";
    default:
        Log::Warning("GetAttackPanelBg...: unexpected hitType: '{}'", EnumName(hitType));
        return {};
    }
}

// Empty when the enemy's hit applies nothing, or when the effect has no row in the configuration.
// The casts rest on Type() telling the real class of the on-hit object.
std::string BoardEnemyBar::AttackPanelAffix(const UpdateEnemyData& data) {
    if (!data.OnHit)
        return {};
    switch (data.OnHit->Type()) {
    case OnHitEffectType::Effect: {
        const auto& effect = static_cast<const OnHitEffect&>(*data.OnHit);
        const VOCombatEffect* row = Conf::GetCombatEffect(effect.EffectDesc.Kind);
        return row ? GetAttackPanelAffixBgFromHitType(row->HitType) : std::string();
    }
    case OnHitEffectType::Action:
        return static_cast<const OnHitAction&>(*data.OnHit).AttackPanelBgAffix();
    }
    // Both cases above return, so this is reached only with a type value outside them.
    Fail("AttackPanelAffix: on-hit type {} is out of range", static_cast<int>(data.OnHit->Type()));
}

// The affix goes in before the extension: "_fire" gives border_battle_damage_fire.png, and an
// empty affix gives the plain border.
std::string BoardEnemyBar::GetAttackPanelBgSpritePath(const std::string& affix) {
    return "UI/Combat/EnemyBar/border_battle_damage" + affix + ".png";
}

namespace {

/// The attack panel's colour for what the enemy's hit applies.
Color AffixColor(std::string_view affix) {
    if (affix == "_toxic")
        return ui::theme::Green;
    if (affix == "_fire")
        return ui::theme::Amber;
    if (affix == "_magic")
        return ui::theme::Purple;
    if (affix == "_ice")
        return ui::theme::Blue;
    if (affix == "_bleeding" || affix == "_vampirism")
        return ui::theme::Red;
    if (!affix.empty())
        return ui::theme::Gold;
    return ui::theme::Violet;
}

} // namespace

// A forced update always goes through and records the action counter. An unforced one must carry
// that same counter, or it is dropped whole: after a forced update with 7, an unforced one with 6
// or 8 changes nothing.
void BoardEnemyBar::UpdateInterface(const UpdateEnemyData& data, int healthDelta, bool forceUpdate,
                                    int runActionCounter) {
    if (forceUpdate)
        _runActionCounter = runActionCounter;
    else if (runActionCounter != _runActionCounter)
        return;
    // Stored first, since ShowDamage and UpdateSkull read the copy and not the argument.
    // ShowDamage(0) then ends any running preview and shows the true values.
    _data = data;
    m_CurrentHealthDelta = healthDelta;
    ShowDamage(0);
    UpdateSkull(healthDelta);
    const std::string affix = AttackPanelAffix(data);
    _attackLabel->SetText(Utils::ConvertNumberToPrettyString(data.CurrentDamage, 9999));
    const std::string border = GetAttackPanelBgSpritePath(affix);
    if (Catalogue::Exists<Sprite>(border))
        _attackPanel->SetSpriteByKey(border);
    else
        _attackPanel->SetColor(AffixColor(affix));
    // Not awaited: the rest of the bar is refreshed while the intent is still collapsing or
    // growing.
    PlayNextTurnAnimation(data.NextTurn).Forget();
    const bool visible = data.CurrentShield > 0;
    // Acts on a change only, so repeated updates with a shield up do not restart the unfolding.
    if (visible != shieldPanelVisible) {
        shieldPanelVisible = visible;
        ExpandShield(visible);
    }
    _shownEffects.assign(_effectIcons.size(), {});
    for (std::size_t i = 0; i < _effectIcons.size(); ++i) {
        Image& slot = *_effectIcons[i];
        // Stacks that have a mark of their own above the bar are left out here, but their place in
        // the list still counts: with bleeding_stack first and another effect second, slot 0 is
        // clear and slot 1 holds the icon.
        const bool shown = i < data.NegativeEffectsList.size() && data.NegativeEffectsList[i] != "holy_damage" &&
                           data.NegativeEffectsList[i] != "bleeding_stack";
        // An empty slot keeps its room, so that later icons stay in their places.
        slot.SetColor(slot.GetColor().WithAlpha(shown ? 1.f : 0.f));
        if (shown) {
            _shownEffects[i] = std::string(data.NegativeEffectsList[i]);
            SetIcon(slot, StatusIcon(data.NegativeEffectsList[i]));
        }
    }
}

void BoardEnemyBar::ExpandShield(bool expand) {
    // The shield's bar unfolds downwards from the marks as a shield comes, and folds away as it breaks.
    Node& panel = *_shieldPanel;
    // A fold still running would switch the panel off when it completes, even though a new shield
    // had come in the meantime.
    Tweens::KillAll(&panel);
    if (expand) {
        panel.SetActive(true);
        panel.SetLocalScale(Vec3(1, 0, 1));
        Tweens::Scale(panel, 1, ShieldFoldSeconds).SetEase(Ease::OutBack);
        return;
    }
    // The panel is switched off only after the fold has played. The node may be destroyed before
    // that, so the callback holds a reference and tests it.
    Tweens::Scale(panel, Vec3(1, 0, 1), ShieldFoldSeconds).SetEase(Ease::InQuad).OnComplete([ref = Ref<Node>(panel)] {
        if (ref)
            ref->SetActive(false);
    });
}

std::vector<std::string> BoardEnemyBar::ShownEffectIcons() const {
    return _shownEffects;
}

// With next below current the bar previews a hit: for 80 of 100 going to 50, the ghost stands at
// 0.8 and blinks while the fill drops straight to 0.5. Otherwise the ghost is cleared, and the
// fill glides down to a lower value or jumps up to a higher one. Dropping a preview therefore
// restores the fill at once.
void BoardEnemyBar::ShowBar(Image& fill, Image& ghost, Tween& blink, int current, int max, int next) {
    const auto share = [max](int value) {
        // No maximum, no bar: this also keeps an empty shield from dividing nought by nought.
        return max > 0 ? std::clamp(static_cast<float>(value) / static_cast<float>(max), 0.f, 1.f) : 0.f;
    };
    // A shrink left running from an earlier call would overwrite the amounts set below.
    Tweens::KillAll(&fill);
    if (current - next >= 1) {
        blink.Play();
        ghost.SetFillAmount(share(current));
        fill.SetFillAmount(share(next));
        return;
    }
    blink.Rewind();
    ghost.SetColor(ghost.GetColor().WithAlpha(0));
    ghost.SetFillAmount(0);
    const float target = share(current);
    if (fill.FillAmount() > target)
        Tweens::Fill(fill, target, ShrinkSeconds);
    else
        fill.SetFillAmount(target);
}

// Previews a hit without changing the stored snapshot, so a call with 0 brings back the real
// values. The shield takes the damage first: shield 30, health 100 and damage 50 give a new shield
// of 0, 30 absorbed and a new health of 30 + 100 - 50 = 80. With damage 20 the shield falls to 10
// and health stays at 100.
void BoardEnemyBar::ShowDamage(int totalDamage) {
    const int shield = _data.CurrentShield, health = _data.CurrentHealth;
    const int newShield = std::max(0, shield - totalDamage);
    const int absorbed = shield - newShield;
    const int newHealth = std::max(0, absorbed + health - totalDamage);
    ShowBar(*_shieldFill, *_shieldGhost, _shieldBlink, shield, _data.MaxShield, newShield);
    ShowBar(*_healthFill, *_healthGhost, _healthBlink, health, _data.MaxHealth, newHealth);
    _healthLabel->SetText(Utils::ConvertNumberToPrettyString(newHealth, 9999));
    // Without a shield the label keeps its last number, which stays readable while the bar folds
    // away.
    if (shield > 0)
        _shieldLabel->SetText(Utils::ConvertNumberToPrettyString(newShield, 9999));
}

// The delta is a signed change that is added to the current health: 40 health with a delta of -40
// shows the skull, with -39 it does not. The other marks depend on the stored effects alone.
void BoardEnemyBar::UpdateSkull(int delta) {
    _skull->SetActive(delta + _data.CurrentHealth <= 0);
    const int holy = FirstCounter(_data, "holy_stack", false);
    _holy->SetActive(holy >= 0);
    if (holy >= 0)
        _holyText->SetText(fmt::format("x{}", holy));
    // Each bleeding effect adds an entry, 0 if it has no counter. Effects that have all run down
    // thus give a list of zeros, which makes the icon shrink, while no effect at all gives an
    // empty list, which hides it at once.
    std::vector<int> bleeding;
    for (const EffectSnapshot& effect : _data.Effects)
        if (effect.Data && effect.Data->Kind == "bleeding_stack")
            bleeding.push_back(effect.Counter.value_or(0));
    _bleedingIcon->Refresh(bleeding);
    _provoke->SetActive(std::ranges::any_of(_data.Effects, [](const EffectSnapshot& effect) {
        return effect.Data && effect.Data->Kind.starts_with("provoke");
    }));
    // The number shown is the effect's duration, not its counter as for the holy stacks.
    const int spawn = FirstCounter(_data, "spawn", true);
    _spawn->SetActive(spawn >= 0);
    if (spawn >= 0)
        _spawnText->SetText(fmt::format("{}", spawn));
}

// Collapses the old intent, then grows the new one. Each call that gets past the first test takes
// a new request number; after the wait, a call whose number is no longer the latest gives up, so a
// newer turn, or Clear, wins over it.
Task<> BoardEnemyBar::PlayNextTurnAnimation(CombatEnemyTurn turn) {
    if (turn == currentTurnType)
        co_return;
    const int request = ++_turnRequest;
    // From Wait there is no intent on view, so the collapse is skipped and the new one grows right
    // away.
    if (currentTurnType != CombatEnemyTurn::Wait) {
        // A collapse that never ends is given up, and the new intent shows anyway.
        if (!co_await WithTimeout(Tweens::Scale(*_intent, 0, 0.2f).SetEase(Ease::InBack).ToTask(), IntentWaitSeconds))
            Quorvane::ReportError("EnBar", "PlayNext..: IsCanceled 1 (timeout)");
        if (request != _turnRequest)
            co_return;
    }
    // Changed only after the collapse, so until then the bar still reports the turn whose icon is
    // shrinking.
    currentTurnType = turn;
    if (turn == CombatEnemyTurn::Wait) {
        _intentKey.clear();
        _intent->SetActive(false);
        co_return;
    }
    // An attack always shows the attack icon. Other turns show the ability's icon, or the attack
    // icon again if the enemy has no ability.
    _intentKey = turn == CombatEnemyTurn::Attack || _abilityKey.empty() ? StatusIcon("alldamage") : _abilityKey;
    SetIcon(*_intentIcon, _intentKey);
    _intent->SetActive(true);
    _intent->SetLocalScale(0);
    if (!co_await WithTimeout(Tweens::Scale(*_intent, 1, 0.3f).SetEase(Ease::OutBack).ToTask(), IntentWaitSeconds))
        Quorvane::ReportError("EnBar", "PlayNext..: IsCanceled 2 (timeout)");
}

// Readies the bar for its pool and for another enemy. The type is kept, because RemoveEnemyPanel
// reads it right after this to find the pool.
void BoardEnemyBar::Clear() {
    // Makes an intent animation that is still waiting for its collapse stop, so it cannot show an
    // icon on a bar that has been given back.
    ++_turnRequest;
    SetTargeted(false);
    currentTurnType = CombatEnemyTurn::Wait;
    _intentKey.clear();
    _intent->SetActive(false);
    shieldPanelVisible = false;
    // A fold in progress is stopped and the full scale restored, so the panel is not left
    // flattened for the next enemy.
    Tweens::KillAll(_shieldPanel.Get());
    _shieldPanel->SetLocalScale(1);
    _shieldPanel->SetActive(false);
    _runActionCounter = 0;
    _abilityKey.clear();
    // -1 marks a bar without an enemy, which SlotAt passes over. The zero height below makes Place
    // measure the next figure anew.
    EnemyUnitIndex = -1;
    FigureTop = Vec3(0);
}

std::string BoardEnemyBar::HealthText() const {
    return _healthLabel->GetText();
}
std::string BoardEnemyBar::ShieldText() const {
    return _shieldLabel->GetText();
}
std::string BoardEnemyBar::AttackText() const {
    return _attackLabel->GetText();
}
float BoardEnemyBar::HealthFill() const {
    return _healthFill->FillAmount();
}
float BoardEnemyBar::ShieldFill() const {
    return _shieldFill->FillAmount();
}
bool BoardEnemyBar::IsSkullShown() const {
    return _skull->IsActive();
}
bool BoardEnemyBar::IsGhostBlinking() const {
    return _healthBlink.IsPlaying() || _shieldBlink.IsPlaying();
}

// The layer.

EnemyBarsLayer& EnemyBarsLayer::Create(const NodeRef& canvasParent, CombatBoard* board) {
    Node& node = Node::Create("EnemyBars", canvasParent);
    node.Stretch();
    EnemyBarsLayer& layer = node.Add<EnemyBarsLayer>();
    layer.SetBoard(board);
    return layer;
}

void EnemyBarsLayer::SetBoard(CombatBoard* board) {
    _board = board ? Ref<CombatBoard>(*board) : Ref<CombatBoard>();
}

// The mimic is tested before the configured type, so it counts as an elite whatever that type
// says. An enemy without a configuration row gets the default bar.
BoardEnemyBarType EnemyBarsLayer::GetEnemyBarType(const UpdateEnemyData& data) {
    const VOCombatEnemy* row = data.UnitConf;
    if (!row)
        return BoardEnemyBarType::Default;
    if (row->IsMimic())
        return BoardEnemyBarType::Elite;
    if (row->Type == VOCombatEnemyType::Boss)
        return BoardEnemyBarType::Boss;
    return row->Type == VOCombatEnemyType::Elite ? BoardEnemyBarType::Elite : BoardEnemyBarType::Default;
}

// Returns the enemy's existing bar, a pooled one of the same type or a new one, in that order. A
// unit index thus has at most one active bar.
BoardEnemyBar& EnemyBarsLayer::AddEnemyPanel(const UpdateEnemyData& data, int runActionCounter) {
    // A second spawn of the same enemy, as when a saved fight is shown again, refreshes its bar.
    if (BoardEnemyBar* shown = GetEnemyPanel(data.UnitIndex)) {
        shown->UpdateInterface(data, 0, true, runActionCounter);
        return *shown;
    }
    std::vector<Ref<BoardEnemyBar>>& pool = _pools[GetEnemyBarType(data)];
    // Pooled bars may have been destroyed along with their nodes. Dropping the empty references
    // first means that the front one taken below is alive.
    std::erase_if(pool, [](const Ref<BoardEnemyBar>& bar) { return !bar; });
    Ref<BoardEnemyBar> bar;
    if (!pool.empty()) {
        bar = pool.front();
        pool.erase(pool.begin());
    } else {
        bar = ui::View<BoardEnemyBar>().Name("EnemyBar").Instantiate(GetNode());
        // Subscribed once, when the bar is built. Doing it for a reused bar as well would raise
        // the layer's events more than once for a press.
        bar->Pressed.Add(this, [this](BoardEnemyBar& pressed) { BarPressed(pressed); });
        bar->Released.Add(this, [this] { BarReleased(); });
    }
    bar->GetNode().SetActive(true);
    bar->EnemyUnitIndex = data.UnitIndex;
    bar->NameForSlot(data.UnitPosition);
    // The order matters: Assign sets the ability key before UpdateInterface starts the intent, and
    // the snapshot must be stored before Place, which may need the unit's slot.
    bar->Assign(data);
    bar->UpdateInterface(data, 0, true, runActionCounter);
    _active.push_back(bar);
    // Placed at once, so that a reused bar does not stand where its former enemy was until the
    // next late update.
    Place(*bar);
    return *bar;
}

BoardEnemyBar* EnemyBarsLayer::GetEnemyPanel(int unitIndex) const {
    for (const Ref<BoardEnemyBar>& bar : _active)
        if (bar && bar->EnemyUnitIndex == unitIndex)
            return bar.Get();
    return nullptr;
}

// The returned bar is already hidden and back in its pool, with its unit index reset, and a later
// AddEnemyPanel may hand it to another enemy.
BoardEnemyBar* EnemyBarsLayer::RemoveEnemyPanel(int unitIndex) {
    const auto found = std::ranges::find_if(
        _active, [&](const Ref<BoardEnemyBar>& bar) { return bar && bar->EnemyUnitIndex == unitIndex; });
    if (found == _active.end())
        return nullptr;
    // A copy is taken, since the erase below invalidates the iterator. Listeners of BarRemoved
    // then no longer find the bar through GetEnemyPanel.
    const Ref<BoardEnemyBar> bar = *found;
    _active.erase(found);
    // The enemy's hint closes when it shows this enemy.
    BarRemoved(unitIndex);
    bar->Clear();
    bar->GetNode().SetActive(false);
    _pools[bar->BarType()].push_back(bar);
    return bar.Get();
}

// Refreshes existing bars only: an enemy without one is skipped, and a bar whose enemy is not in
// the list is left as it is. Without a prediction function the last health delta is used again, so
// the skull goes on reflecting that prediction.
void EnemyBarsLayer::UpdateAll(const std::vector<UpdateEnemyData>& enemies, int runActionCounter,
                               const std::function<int(int)>& incoming) {
    for (const UpdateEnemyData& data : enemies)
        if (BoardEnemyBar* bar = GetEnemyPanel(data.UnitIndex))
            bar->UpdateInterface(data, incoming ? incoming(data.UnitIndex) : bar->CurrentHealthDelta(), true,
                                 runActionCounter);
}

std::vector<BoardEnemyBar*> EnemyBarsLayer::Bars() const {
    std::vector<BoardEnemyBar*> bars;
    for (const Ref<BoardEnemyBar>& bar : _active)
        if (bar)
            bars.push_back(bar.Get());
    return bars;
}

int EnemyBarsLayer::PooledCount() const {
    int count = 0;
    for (const auto& [type, pool] : _pools)
        count += static_cast<int>(
            std::ranges::count_if(pool, [](const Ref<BoardEnemyBar>& bar) { return static_cast<bool>(bar); }));
    return count;
}

// Goes over every active bar, so marks from an earlier call are cleared, and an empty list clears
// them all.
void EnemyBarsLayer::MarkTargets(const std::vector<int>& unitIndexes) {
    for (const Ref<BoardEnemyBar>& bar : _active)
        if (bar)
            bar->SetTargeted(std::ranges::find(unitIndexes, bar->EnemyUnitIndex) != unitIndexes.end());
}

// Climbs from the node through its parents until it meets a bar that has an enemy, so any part
// inside a bar will do. A null node gives no slot.
std::optional<CombatUnitPosition> EnemyBarsLayer::SlotAt(const Node* node) const {
    for (; node; node = node->Parent())
        if (const BoardEnemyBar* bar = node->Get<BoardEnemyBar>(); bar && bar->EnemyUnitIndex >= 0)
            return bar->Data().UnitPosition;
    return std::nullopt;
}

std::optional<Vec2> EnemyBarsLayer::BarPosition(int unitIndex) const {
    const BoardEnemyBar* bar = GetEnemyPanel(unitIndex);
    if (!bar)
        return std::nullopt;
    const Vec3 at = bar->GetNode().Position();
    return Vec2(at.x, at.y);
}

// In a layer 1000 wide and 500 high with its corner at 0, the front left slot is at (200, 310) and
// the rear centre at (500, 370).
Vec2 EnemyBarsLayer::SlotPoint(CombatUnitPosition slot) const {
    // The arena as the hero sees it: the rear row high, the front row below it.
    const Rect area = GetNode().WorldRect();
    const float column = slot == CombatUnitPosition::RearLeft || slot == CombatUnitPosition::FrontLeft     ? 0.2f
                         : slot == CombatUnitPosition::RearRight || slot == CombatUnitPosition::FrontRight ? 0.8f
                                                                                                           : 0.5f;
    const bool rear = slot == CombatUnitPosition::RearLeft || slot == CombatUnitPosition::RearCenter ||
                      slot == CombatUnitPosition::RearRight;
    return {area.min.x + area.Size().x * column, area.min.y + area.Size().y * (rear ? 0.74f : 0.62f)};
}

// The outside limit can lower the ceiling but not lift it above the layer. The function is tested
// first, because calling an empty std::function throws.
float EnemyBarsLayer::Ceiling() const {
    const float top = GetNode().WorldRect().max.y;
    const std::optional<float> over = CeilingOf ? CeilingOf() : std::nullopt;
    return over ? std::min(top, *over) : top;
}

// Works out the position from the figure each time, and takes from the bar's present rectangle
// only its size and its offsets. Shifts made by KeepApart in an earlier frame therefore do not
// build up.
void EnemyBarsLayer::Place(BoardEnemyBar& bar) const {
    Node& node = bar.GetNode();
    const Rect area = GetNode().WorldRect();
    const Rect own = node.WorldRect();
    Vec2 point;
    const Camera* lens = Camera::Main();
    const BoardUnit* unit = _board ? _board->GetUnitByIndex(bar.EnemyUnitIndex) : nullptr;
    if (unit && lens && unit->IsLoaded()) {
        // Every bar, a boss's too, hangs just over the top of its figure's model, so that it hides no figure of its
        // own row or of the one behind and is read as that figure's.
        const Node& feet = unit->GetNode();
        // Measured once and kept in the bar; a height of 0 means not measured yet. Until a
        // measurement succeeds the default height stands in.
        if (bar.FigureTop.y <= 0)
            if (const std::optional<Vec3> top = unit->FigureTop())
                bar.FigureTop = *top;
        const Vec3 top = bar.FigureTop.y > 0 ? bar.FigureTop : Vec3(0, DefaultFigureHeight, 0);
        const Vec3 seen = lens->WorldToScreenPoint(feet.TransformPoint(top));
        // The point is not in front of the camera, where its screen position would mean nothing.
        // The bar is hidden, and a later call shows it again when the point comes back into view.
        if (seen.z <= 0) {
            node.SetActive(false);
            return;
        }
        // The middle term is the distance from the bar's lower edge up to its position, so it is
        // the lower edge that ends up HeadGap above the figure.
        point = {seen.x, seen.y + (node.Position().y - own.min.y) + HeadGap};
    } else {
        point = SlotPoint(bar.Data().UnitPosition);
    }
    // The whole bar stays inside the layer.
    const float half = own.Size().x * 0.5f;
    // The test keeps the clamp's lower bound below its upper one, which std::clamp requires. For a
    // layer from 0 to 1000 and a bar 160 wide, x stays between 80 and 920.
    if (area.Size().x > own.Size().x)
        point.x = std::clamp(point.x, area.min.x + half, area.max.x - half);
    // Limits the position by its distance to the bar's top edge, so it is the top edge that stops
    // at the ceiling.
    point.y = std::min(point.y, Ceiling() - (own.max.y - node.Position().y));
    node.SetActive(true);
    node.SetPosition({point.x, point.y, 0});
}

// Expects Place to have just set the bars, since it only shifts them from where they stand.
void EnemyBarsLayer::KeepApart() const {
    // Bars of one row that would overlap move apart, each by half of the overlap, and stay inside the layer; of two
    // bars that only graze each other's edge, a tall figure's and a short one's, the upper one rises.
    std::vector<Node*> shown;
    for (const Ref<BoardEnemyBar>& bar : _active)
        if (bar && bar->GetNode().IsActive())
            shown.push_back(&bar->GetNode());
    // Left and right are settled here for all passes. A stable sort keeps bars with the same x in
    // their list order, so they do not trade sides from frame to frame.
    StableSortBy(shown, [](const Node* node) { return node->Position().x; });
    const Rect area = GetNode().WorldRect();
    const float ceiling = Ceiling();
    // A few passes, since parting one pair can push a bar into its other neighbour.
    for (int pass = 0; pass < KeepApartPasses; ++pass)
        for (std::size_t j = 1; j < shown.size(); ++j)
            for (std::size_t i = 0; i < j; ++i) {
                Node& left = *shown[i];
                Node& right = *shown[j];
                // Read again for each pair, because an earlier pair may have moved either bar.
                const Rect a = left.WorldRect(), b = right.WorldRect();
                const float shared = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
                // Bars count as one row if they share more than half the height of the lower one:
                // of two 100 high, 60 shared is a row and 30 is a graze.
                const bool sameRow = shared > 0.5f * std::min(a.Size().y, b.Size().y);
                // The wanted gap is part of the overlap: if the left bar ends at 300 and the right
                // one starts at 290, it is 10 + 8 = 18, and moving each by 9 leaves exactly 8
                // between them.
                const float overlap = a.max.x + MinGap - b.min.x;
                if (overlap <= 0 || shared <= 0)
                    continue;
                if (!sameRow) {
                    // A tall figure's bar that grazes the edge of one behind it: the upper bar rises clear, still over
                    // its figure.
                    // Under a ceiling that leaves it no room, the lower bar steps down the rest.
                    const bool leftHigher = a.max.y > b.max.y;
                    Node& upper = leftHigher ? left : right;
                    Node& lower = leftHigher ? right : left;
                    // With 10 shared the pair needs 18. If the ceiling leaves the upper bar 5, it
                    // rises 5 and the lower one goes down 13.
                    const float need = shared + MinGap;
                    const float rise = std::clamp(ceiling - (leftHigher ? a : b).max.y, 0.f, need);
                    upper.SetPosition(upper.Position() + Vec3(0, rise, 0));
                    lower.SetPosition(lower.Position() - Vec3(0, need - rise, 0));
                    continue;
                }
                const float leftRoom = std::max(0.f, a.min.x - area.min.x);
                const float rightRoom = std::max(0.f, area.max.x - b.max.x);
                // What the left bar cannot do for want of room passes to the right one: for an
                // overlap of 18 and 4 of room on the left, the shifts are 4 and 14.
                const float toLeft = std::min(overlap * 0.5f, leftRoom);
                const float toRight = std::min(overlap - toLeft, rightRoom);
                left.SetPosition(left.Position() - Vec3(toLeft, 0, 0));
                right.SetPosition(right.Position() + Vec3(toRight, 0, 0));
            }
}

// All bars are placed before any are parted; otherwise a bar would be compared with a neighbour's
// position from the frame before. Bars that Place has hidden take no part.
void EnemyBarsLayer::OnLateUpdate() {
    for (const Ref<BoardEnemyBar>& bar : _active)
        if (bar)
            Place(*bar);
    KeepApart();
}

} // namespace vm::game
