/*
 * Turns snapshots of the hero into the widgets of its panel, keeping a little state to see what
 * changed since the last one. Build creates the nodes and binds the references, OnCreated attaches
 * hints and hides what has no value yet, and each Assign then overwrites texts, fills and icons.
 * Assign works out the incoming damage before the armour is drawn, because the armour's check mark
 * is judged against it. Action points take two steps: Assign just stores them, and
 * SyncActionPoints draws them and starts the flashes and dissolves. Slots for spheres and effects
 * are created on demand, then hidden and reused rather than destroyed.
 */
#include "game/combat/cards/board_hero_panel.h"

#include "base/log.h"
#include "engine/assets/catalogue.h"
#include "engine/input/long_press.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "game/combat/cards/active_spell_button.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/combat/screen/hud_panels.h"
#include "game/ui/hint_panel.h"
#include "kit/lang.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/effect_desc.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/model/hero.h"

namespace vm::game {

using namespace ui;

namespace {

constexpr TextStyle CounterStyle{theme::Small.font, 26, theme::Cream, 0.14f, theme::Night};

// SetEffects finds the two children by these names, so a rename here has to be made there too.
Element EffectSlot() {
    return Box({Icon(theme::IconSmall).Name("EffectIcon"),
                Literal("", CounterStyle).Name("EffectCounter").At(anchor::BottomRight, 6, -6).NoWrap()})
        .Size(theme::IconSmall)
        .Name("Effect");
}

std::string StatusIcon(std::string_view icon) {
    return GameRules::GetStatusIconPath(icon);
}

} // namespace

// One slot.

Element ODAnimation::Build() {
    return Icon(theme::art::Circle, 44).Tint(theme::Violet).Bind(m_Image).Name("ActionPoint");
}

// Takes over the alpha the image has now, so recolouring a slot in the middle of its dissolve does
// not make it opaque again.
void ODAnimation::SetActive(bool filled) {
    _filled = filled;
    m_Image->SetColor((filled ? theme::Gold : theme::Violet).WithAlpha(m_Image->Alpha()));
}

void ODAnimation::PlayActive() {
    Tweens::NewSequence()
        .Append(Tweens::Scale(GetNode(), 1.35f, FlashSeconds / 2))
        .Append(Tweens::Scale(GetNode(), 1, FlashSeconds / 2))
        .Play();
}

// Runs the fade and hides the slot only if that same fade reached its end. The handle in _tween
// doubles as the dissolving flag, so it is set before the wait and emptied after it.
Task<> ODAnimation::PlayInactive() {
    _tween.Kill();
    _tween = Tweens::Fade(m_Image, 0, DissolveSeconds);
    // A copy of the handle, since _tween may be emptied or replaced during the wait.
    const Tween mine = _tween;
    co_await mine;
    // A newer fade now owns the slot, or this one was cut short by CancelDissolve; either way the
    // slot must not be hidden here.
    if (_tween.IsActive() || !mine.IsComplete())
        co_return;
    // The alpha goes back to 1 just before hiding, so the slot is opaque when SetActive next shows
    // its node.
    _tween = {};
    m_Image->SetAlpha(1);
    GetNode().SetActive(false);
}

// Leaves the slot visible and opaque. Without a running dissolve it changes nothing, so
// SyncActionPoints can call it on any slot it keeps.
void ODAnimation::CancelDissolve() {
    if (!_tween)
        return;
    _tween.Kill();
    _tween = {};
    m_Image->SetAlpha(1);
}

void ODAnimation::OnDestroyed() {
    _tween.Kill();
    _tween = {};
}

// The panel.

Element BoardHeroPanel::Build() {
    // The slots are bound in order, so an index in _ODList is also the place in the row, from 0 to
    // Slots - 1.
    Elements slots;
    for (int i = 0; i < Slots; ++i)
        slots.push_back(View<ODAnimation>().Size(44).Bind(_ODList));
    Element avatar =
        Box({Tappable(Picture({}, Image::Fit::Cover).Bind(m_AvatarImage))
                 .Size(150)
                 .Name("HeroAvatar")
                 .Bind(m_AvatarButton),
             Box({Icon(theme::art::Circle, 68).Tint(theme::Night),
                  Picture(theme::art::Circle).Size(68).Tint(theme::Purple).Bind(m_MasteryFill),
                  Icon(theme::art::Circle, 50).Tint(theme::Violet), Literal("1", theme::Small).Bind(m_MasteryText)})
                 .Size(68)
                 .At(anchor::BottomRight, 14, -14)
                 .Name("Mastery")
                 .Bind(m_MasteryPanel)
                 .Hittable()})
            .Size(150);
    // m_HealthFill is the whole area, text included; the bar whose fill amount follows the health
    // is m_HealthFillImage.
    Element health = Box({Bar(theme::Red, 1).Bind(m_HealthFillImage).Stretch(),
                          Literal("", theme::Outlined).Name("HeroHealth").Bind(m_HealthText)})
                         .FillWidth()
                         .Height(theme::BarHeight)
                         .Name("HealthArea")
                         .Bind(m_HealthFill);
    Element stats =
        Row({RowPanel(theme::Pill, {Icon(StatusIcon("defence_buff"), 44),
                                    Literal("0", theme::Number).Name("HeroShield").Bind(m_ArmorText)})
                 .AlignMiddle()
                 .Name("Armor")
                 .Bind(m_ArmorPanel),
             Icon(theme::art::Check, 40).Tint(theme::Good).Name("ArmorCovers").Bind(m_ArmorLine),
             RowPanel(theme::Pill, {Icon(StatusIcon("damage"), 44),
                                    Literal("0", theme::Number).Name("Incoming").Bind(m_IncomingText)})
                 .AlignMiddle()
                 .Name("IncomingDamage")
                 .Hittable(),
             Spacer(), Row(std::move(slots)).Gap(4).AlignMiddle().Name("ActionPoints").Bind(m_ODPanel).Hittable(),
             Literal("", theme::Number).Name("ActionPointsMore").Bind(_ODText).Hidden()})
            .Gap(theme::GapSmall)
            .AlignMiddle();
    // Bleeding has its own icon outside the effects row, so it does not use up one of the
    // MaxEffectIcons places.
    Element extras = Row({Row({}).Gap(4).Name("Spheres").Bind(m_SphereContent), Spacer(),
                          Row({}).Gap(4).Name("HeroEffects").Bind(StatBg),
                          Box({Icon(StatusIcon("bleeding_stack"), theme::IconSmall),
                               Literal("", CounterStyle).Bind(m_BleedingText).At(anchor::BottomRight, 6, -6)})
                              .Size(theme::IconSmall)
                              .Name("Bleeding")
                              .Bind(m_BleedingStackIcon)
                              .Hidden()})
                         .Gap(theme::GapSmall)
                         .AlignMiddle()
                         .Height(theme::IconSmall);
    return RowPanel(theme::Band,
                    {std::move(avatar),
                     Column({std::move(health), std::move(stats), std::move(extras)}).Gap(theme::GapSmall).FillWidth(),
                     View<ActiveSpellButton>().Size(140).Bind(_activeSpell)})
        .Gap(theme::Gap)
        .AlignMiddle()
        .FillWidth()
        .Name("HeroPanel");
}

void BoardHeroPanel::OnCreated() {
    m_MasteryFill->FillOrigin = Image::FillFrom::Clockwise;
    m_HealthText->SetAlignment(Horizontal, Align::Center);
    InitHint(*m_ODPanel, "ci_action_points");
    InitHint(*m_MasteryPanel, "ci_skill_levels");
    // The pill around the incoming damage has no reference of its own and is reached as the
    // label's parent. Wrapping the label in another box would move both the hint and the
    // IncomingDamagePanel to that box.
    InitHint(*m_IncomingText->GetNode().Parent(), "ci_incoming_damage_enemies");
    m_IncomingDamagePanel = m_IncomingText->GetNode().Parent()->Add<IncomingDamagePanel>();
    m_IncomingDamagePanel->Bind(m_IncomingText);
    // Out of a fight there is nothing coming; the player's turn brings it in.
    m_IncomingDamagePanel->GetNode().SetLocalScale(0);
    // As many slots as the first count of the cache stand ready.
    for (int i = 0; i < Slots; ++i)
        _ODList[static_cast<std::size_t>(i)]->GetNode().SetActive(i < _ODMaxCache);
    m_ArmorPanel->SetActive(false);
    m_ArmorLine->SetActive(false);
}

// Shows the text of the key while the node is held. A LongPress already on the node is reused with
// its own delay. Each call adds handlers, so it is meant to run once per node, as in OnCreated.
// The key is captured by value because the handler outlives the call.
void BoardHeroPanel::InitHint(Node& node, std::string key) {
    LongPress& press = node.Get<LongPress>() ? *node.Get<LongPress>() : node.Add<LongPress>(0.4f);
    press.Held.Add(this, [key, target = Ref<Node>(&node)](PointerEvent&) {
        if (HintPanel* hint = HintPanel::Instance())
            hint->Show({}, Lang::GetString(key), HintYAnchor::Bottom, 0, HintTarget{target, 0.7f}, HintPanelViewType::A,
                       1);
    });
    // A short tap comes through here as well, without having raised a hint, hence the check that
    // one is shown.
    node.GetOrAdd<PressEvents>().Up.Add(this, [](PointerEvent&) {
        if (HintPanel* hint = HintPanel::Instance(); hint && hint->IsShown())
            hint->Hide();
    });
}

void BoardHeroPanel::Assign(const UpdateHeroData& data, int incomingHealthDelta, const CombatEnv* env) {
    // Adds the health loss to the shield that stands before it: a shield of 5 and a delta of -3
    // give 8. RefreshArmor then finds 5 < 8 and shows no check mark, while a delta of 0 gives 5
    // and does. It has to be set before SetStats, which calls RefreshArmor.
    incomingDamage = data.CurrentShield - incomingHealthDelta;
    // The level counts from 0 in the data and from 1 on the screen.
    m_MasteryText->SetText(std::to_string(data.MasteryLevel + 1));
    m_MasteryFill->SetFillAmount(data.MasteryProgress);
    currentOD = data.CurrentActionPoints;
    maxOD = data.MaxActionPoints;
    SetStats(data);
    RefreshSpheres(env);
    SetEffects(data);
    const bool finalRound = env && env->IsRatingAndFinalRound();
    m_IncomingDamagePanel->SetValue(incomingDamage, finalRound ? std::optional<std::string>("MAX") : std::nullopt);
    const CombatHero* hero = env ? env->PlayerHero().get() : nullptr;
    // The skin is taken from the run only when its hero is of the snapshot's kind; otherwise the
    // plain portrait is used.
    const std::string avatar =
        AvatarKey(data.HeroKind, hero && hero->Kind() == data.HeroKind ? &hero->GetHero().Skin : nullptr);
    // The sprite is loaded only when the key changes. The cached key starts empty, so the first
    // Assign loads one.
    if (avatar != _avatarKey) {
        _avatarKey = avatar;
        LoadSprite(*m_AvatarImage, avatar);
    }
}

std::string BoardHeroPanel::AvatarKey(const std::string& heroKind, const HeroSkin* skin) {
    const std::string plain = "UI/Avatars1/" + heroKind + ".png";
    if (!skin)
        return plain;
    // A part's id reads sk_<hero>_<style>_<part>; the portraits are named by the three styles.
    const auto style = [&](HeroSkinType type, std::string_view part) {
        const std::string id = skin->GetSkin(type);
        const std::string prefix = "sk_" + heroKind + "_", suffix = "_" + std::string(part);
        // The size test also rejects ids where prefix and suffix share an underscore. For the hero
        // "mage", "sk_mage_body" has 12 characters against 8 + 5, and the subtraction below would
        // wrap round. "sk_mage_fire_body" has 17, which leaves 4 characters from position 8:
        // "fire".
        if (!id.starts_with(prefix) || !id.ends_with(suffix) || id.size() <= prefix.size() + suffix.size())
            return std::string("default");
        return id.substr(prefix.size(), id.size() - prefix.size() - suffix.size());
    };
    const std::string body = style(HeroSkinType::Body, "body"), head = style(HeroSkinType::Head, "head"),
                      weapon = style(HeroSkinType::Weapon, "weapon");
    if (body == "default" && head == "default" && weapon == "default")
        return plain;
    // Once one part differs, all three styles are written out, "default" included, as in
    // "mage_fire_default_default.png".
    const std::string key = fmt::format("UI/Avatars1/{}_{}_{}_{}.png", heroKind, body, head, weapon);
    if (!Catalogue::Exists<Sprite>(key)) {
        Log::Warning("No portrait {} for the chosen skin", key);
        return plain;
    }
    return key;
}

void BoardHeroPanel::SetStats(const UpdateHeroData& data) {
    // A wounded hero reads "30/50"; at full health or above, the current value stands alone.
    m_HealthText->SetText(data.CurrentHealth < data.MaxHealth ? fmt::format("{}/{}", data.CurrentHealth, data.MaxHealth)
                                                              : std::to_string(data.CurrentHealth));
    RefreshArmor(data.CurrentShield, data.HaveDamageImmunity);
    // A maximum of 0 gives an empty bar instead of a division by zero.
    const float ratio =
        data.MaxHealth > 0 ? static_cast<float>(data.CurrentHealth) / static_cast<float>(data.MaxHealth) : 0;
    m_HealthFillImage->SetFillAmount(Clamp01(ratio));
    ActiveSpellButton& button = *_activeSpell;
    if (button.GetNode().IsActive() && button.IsAssigned() && !button.IsLocked())
        button.SetCharge(Clamp01(static_cast<float>(data.SpellCharge) /
                                 static_cast<float>(References::PLAYER_ACTIVE_SPELL_CHARGE_REQUIRED)));
}

// Can be called between snapshots, for instance to preview a shield; it then compares with the
// incoming damage of the last Assign. Immunity shows the panel even with a shield of 0, and counts
// as covering everything.
void BoardHeroPanel::RefreshArmor(int currentShield, bool haveDamageImmunity, std::string stateName) {
    if (currentShield <= 0 && !haveDamageImmunity) {
        m_ArmorPanel->SetActive(false);
        m_ArmorLine->SetActive(false);
        return;
    }
    m_ArmorPanel->SetActive(true);
    m_ArmorText->SetText(haveDamageImmunity ? "∞" : SpellCardBase::GetParamValueOrInfinity(currentShield));
    const bool covers = haveDamageImmunity || currentShield >= incomingDamage;
    m_ArmorLine->SetActive(covers);
    if (stateName == "blink") {
        // The armour that the held card would give pulses.
        Tweens::KillAll(m_ArmorPanel.Get());
        // A pulse killed halfway leaves the panel enlarged, so the scale is reset before the new
        // one starts.
        m_ArmorPanel->SetLocalScale(1);
        Tweens::NewSequence()
            .Append(Tweens::Scale(m_ArmorPanel.Get(), 1.15f, 0.2f))
            .Append(Tweens::Scale(m_ArmorPanel.Get(), 1, 0.2f))
            .SetLoops(2)
            .Play();
    }
}

void BoardHeroPanel::SyncActionPoints() {
    // Points above the maximum get slots too: 4 points with a maximum of 3 need 4. Back at 3, the
    // slot at index 3 dissolves.
    const int slots = std::max(currentOD, maxOD);
    if (slots != _ODMaxCache) {
        _ODMaxCache = slots;
        for (int i = 0; i < Slots; ++i) {
            ODAnimation& slot = *_ODList[static_cast<std::size_t>(i)];
            if (slot.GetNode().IsActive() && i >= slots) {
                // A slot already fading is left alone, since a second call would start its fade
                // afresh.
                if (!slot.IsDissolving())
                    slot.PlayInactive().Forget();
            } else {
                slot.CancelDissolve();
                slot.GetNode().SetActive(i < slots);
            }
        }
    }
    // Points that have no slot are shown as a number: 8 points fill the 6 slots and the text reads
    // 2.
    _ODText->GetNode().SetActive(currentOD > Slots && _ODMaxCache > Slots);
    if (currentOD > Slots)
        _ODText->SetText(std::to_string(currentOD - Slots));
    for (int i = 0; i < Slots; ++i)
        _ODList[static_cast<std::size_t>(i)]->SetActive(i < currentOD);
    // The cache starts at INT_MAX, so the first call never flashes. Later a rise flashes every
    // filled slot, not just the new ones.
    const int previous = std::exchange(_ODActiveCache, currentOD);
    if (previous < currentOD)
        PlayODAnimation(currentOD).Forget();
}

// Flashes the slots one after another. The delay equals the two halves of a flash, so each starts
// as the one before ends, and 4 points take about a second.
Task<> BoardHeroPanel::PlayODAnimation(int cur) {
    for (int i = 0; i < std::min(cur, Slots); ++i) {
        if (const Ref<ODAnimation>& slot = _ODList[static_cast<std::size_t>(i)])
            slot->PlayActive();
        co_await Delay(ODAnimation::FlashSeconds);
    }
}

void BoardHeroPanel::RefreshSpheres(const CombatEnv* env) {
    const std::vector<std::string> kinds =
        env ? std::vector<std::string>(env->ShopSpherePurchased().begin(), env->ShopSpherePurchased().end())
            : std::vector<std::string>{};
    // Without a run there are no frames and no spheres, so the existing views are all hidden. With
    // 3 frames and 1 sphere bought, three frames show and the first is filled; spheres beyond the
    // frame count still get a view.
    const int frames = env ? env->SPHERE_MAX() : 0;
    while (static_cast<int>(_sphereViews.size()) < std::max(frames, static_cast<int>(kinds.size())))
        _sphereViews.emplace_back(
            &Box({Icon(theme::art::Circle, theme::IconSmall).Tint(theme::Night).Name("Frame"), Icon(44).Name("Sphere")})
                 .Size(theme::IconSmall)
                 .Name("SphereSlot")
                 .Instantiate(*m_SphereContent));
    for (std::size_t i = 0; i < _sphereViews.size(); ++i) {
        Node& view = *_sphereViews[i];
        view.SetActive(static_cast<int>(i) < frames || i < kinds.size());
        Node& sphere = *view.Find("Sphere");
        sphere.SetActive(i < kinds.size());
        if (i < kinds.size())
            LoadSprite(*sphere.Get<Image>(), "Icons/Spheres/" + kinds[i] + ".png");
    }
}

void BoardHeroPanel::SetEffects(const UpdateHeroData& data) {
    // Rebuilt from nothing on each snapshot; its size is also the index of the next free slot.
    _effectIcons.clear();
    int bleeding = 0;
    bool anyBleeding = false;
    for (const EffectSnapshot& effect : data.EffectList) {
        if (!effect.Data)
            continue;
        // Handled before the icon checks, so stacks are summed over all such effects even when the
        // icon row is full. An effect without a counter still shows the icon but adds 0.
        if (effect.Data->Kind == "bleeding_stack") {
            anyBleeding = true;
            bleeding += effect.Counter.value_or(0);
            continue;
        }
        const std::string& icon = effect.Data->Icon;
        // Compared with the icons really shown, so that one icon never shows twice.
        if (icon.empty() || Contains(_effectIcons, icon) || static_cast<int>(_effectIcons.size()) >= MaxEffectIcons)
            continue;
        const int shown = static_cast<int>(_effectIcons.size());
        // Slots are filled without gaps, so a new one is needed only when the index reaches the
        // child count. This relies on StatBg holding nothing but effect slots.
        if (shown == StatBg->ChildCount())
            EffectSlot().Instantiate(*StatBg);
        Node& slot = StatBg->Child(shown);
        slot.SetActive(true);
        LoadSprite(*slot.Find("EffectIcon")->Get<Image>(), StatusIcon(icon));
        TextLabel& counter = *slot.Find("EffectCounter")->Get<TextLabel>();
        // A reused slot may still show the counter of an earlier effect, so it is switched both on
        // and off here.
        counter.GetNode().SetActive(effect.Counter.has_value());
        if (effect.Counter)
            counter.SetText(std::to_string(*effect.Counter));
        _effectIcons.push_back(icon);
    }
    const int shown = static_cast<int>(_effectIcons.size());
    StatBg->SetActive(shown > 0);
    // With no icons the whole row is hidden and its slots stay as they were; the next snapshot
    // with icons hides the surplus.
    if (shown > 0)
        for (int i = shown; i < StatBg->ChildCount(); ++i)
            StatBg->Child(i).SetActive(false);
    m_BleedingStackIcon->SetActive(anyBleeding);
    m_BleedingText->SetText(std::to_string(bleeding));
}

std::vector<std::string> BoardHeroPanel::ShownEffectIcons() const {
    return StatBg->IsActive() ? _effectIcons : std::vector<std::string>{};
}

} // namespace vm::game
