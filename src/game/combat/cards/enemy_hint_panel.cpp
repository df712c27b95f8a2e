/*
 * Fills and places the hint that tells about one enemy. OnHint is the entry: it shows or hides the
 * panel, lets one builder per section write its text from the enemy, rebuilds the layout and then
 * positions the result against the enemy's bar. Sections with nothing to tell are switched off.
 * Icons are not part of the strings: the builders leave two spaces in the text and pass a map from
 * text position to sprite path. Effect rows are pooled between calls, so the two instance lists
 * carry over from one enemy to the next.
 */
#include "game/combat/cards/enemy_hint_panel.h"

#include "engine/text/text_label.h"
#include "engine/ui/hint_mark.h"
#include "engine/ui/layout.h"
#include "game/content/text_sprite_manager.h"
#include "game/ui/hint_place.h"
#include "kit/lang.h"
#include "rules/combat/effects/base_effect.h"
#include "rules/combat/spells/base_spell.h"
#include "rules/combat/spells/spell_card_data.h"
#include "rules/combat/units/combat_enemy.h"
#include "rules/config/conf.h"
#include "rules/config/enemies.h"
#include "rules/game_rules.h"
#include "rules/util/utils.h"

namespace vm::game {

using namespace ui;

namespace {

/// The colour tag that wraps a whole text moves its icons by its length.
constexpr int ColorTagLength = 17;

// A kind without a config row and a row without an icon both give an empty string, which the
// callers take as the sign to leave out the icon and its two spaces.
std::string StatusIconOf(std::string_view kind) {
    const VOCombatEffect* row = Conf::GetCombatEffect(kind);
    return row && !row->Icon.empty() ? GameRules::GetStatusIconPath(row->Icon) : std::string();
}

// The keys of the map are positions in the final text, so a caller that wraps its text in a tag
// after noting a position has to add the length of that tag.
void SetRich(TextLabel& label, std::string text, std::map<int, std::string> sprites) {
    TextSpriteData data;
    data.String = std::move(text);
    data.Sprites = std::move(sprites);
    TextSpriteManager::AddSpritesToText(label, std::move(data));
}

// BuildEffects finds the two labels by these names on new and reused rows alike, so a renamed
// label must be renamed there too.
Element EffectRow() {
    return Column({Literal("", theme::Strong).Name("RichName"), Literal("", theme::Caption).Name("RichDesc")})
        .Gap(2)
        .FillWidth()
        .Name("EffectRow");
}

} // namespace

Element EnemyHintPanel::Build() {
    return Box({Panel(theme::Tooltip,
                      {Literal("", theme::Heading).Name("EnemyName").Bind(m_NameLabel),
                       Column({}).Gap(theme::GapSmall).FillWidth().Name("Effects").Bind(m_EffectsContainer),
                       Literal("", theme::Body).Name("Immunities").Bind(m_RichImmunitiesLabel),
                       Literal("", theme::Body).Name("Special").Bind(m_RichSpecialLabel),
                       Column({Literal("", theme::Body).Bind(m_RichOnHitLabel)}).Name("OnHit").Bind(m_OnHitContainer),
                       Column({Literal("", theme::Body).Bind(m_RichOnDeathLabel)})
                           .Name("OnDeath")
                           .Bind(m_OnDeathContainer)})
                    .Gap(theme::GapSmall)
                    .Width(theme::DialogWidth * 0.85f)
                    .Name("EnemyHint")
                    .Bind(HintContent)})
        .Stretch()
        .PassThrough()
        .With<HintMark>()
        .Hidden();
}

// The hint mark's About and the target are reset before the null check, so a call that hides the
// panel also drops what the last enemy left there. Past that check the enemy is read by every
// builder but not kept; only its unit index is.
void EnemyHintPanel::OnHint(const CombatEnemy* enemy, Rect barWorldRect, std::optional<Rect> room, const Node* about) {
    GetNode().Get<HintMark>()->About = about;
    m_CurrentTarget = -1;
    GetNode().SetActive(enemy != nullptr);
    if (!enemy)
        return;
    m_CurrentTarget = enemy->UnitIndex();
    m_NameLabel->SetText(Lang::GetString(enemy->Kind()));
    BuildEffects(*enemy);
    BuildImmunities(*enemy);
    BuildSpecial(*enemy);
    BuildOnHit(*enemy);
    BuildOnDeath(*enemy);
    // Place reads the height of the content, which depends on the texts and rows just set, so the
    // layout has to be rebuilt between the builders and the placing.
    Layout::Rebuild(GetNode());
    Place(barWorldRect, room);
    MoveBeside(*HintContent, GetNode());
}

// Placeholders count from 1 while the values count from 0: values 3 and 5 replace __VALUE1__ and
// __VALUE2__. The numbers get their own colour first and the finished sentence is then wrapped in
// the bright one. Without values the plain string is returned, with no colour tag at all.
std::string EnemyHintPanel::EffectDescription(const std::string& kind, const std::vector<std::string>& values,
                                              Color valueColor) const {
    if (values.empty())
        return Lang::GetString(kind);
    Lang::Replacements replacements;
    for (std::size_t i = 0; i < values.size(); ++i)
        replacements.emplace_back(fmt::format("__VALUE{}__", i + 1), Utils::GetColoredString(values[i], valueColor));
    return Utils::GetColoredString(Lang::getReplaceString(kind, replacements), m_RichTextColorBright);
}

// Rows of the previous enemy are hidden and moved to the cache before new ones are asked for, so a
// second call reuses them: after an enemy with three effects, one with two takes two rows from the
// cache and leaves the third hidden there. Null references are dropped on the way.
void EnemyHintPanel::BuildEffects(const CombatEnemy& enemy) {
    for (const Ref<Node>& row : activeInstancesList)
        if (row) {
            row->SetActive(false);
            cachedInstancesList.push_back(row);
        }
    activeInstancesList.clear();
    m_EffectsContainer->SetActive(!enemy.Effects().empty());
    for (const auto& effect : enemy.Effects()) {
        Node* row = nullptr;
        if (!cachedInstancesList.empty()) {
            row = cachedInstancesList.front().Get();
            cachedInstancesList.erase(cachedInstancesList.begin());
            // A cached row still has its old place among its siblings; moving it last keeps the
            // rows in the order of the enemy's effects.
            row->SetAsLastSibling();
            row->SetActive(true);
        } else {
            row = &EffectRow().Instantiate(*m_EffectsContainer);
        }
        activeInstancesList.emplace_back(row);
        const std::string icon =
            effect->EffectData().Icon.empty() ? std::string() : GameRules::GetStatusIconPath(effect->EffectData().Icon);
        std::map<int, std::string> sprites;
        if (!icon.empty())
            sprites.emplace(0, icon);
        // The two spaces for the icon stand before the colour tag here, not inside it, so the
        // sprite's position is 0 and ColorTagLength is not added.
        SetRich(*row->Find("RichName")->Get<TextLabel>(),
                (icon.empty() ? "" : "  ") +
                    Utils::GetColoredString(Lang::GetString(effect->Kind() + "_name"), m_RichTextColorValueDecrease),
                std::move(sprites));
        // A negative effect shows its numbers in the decrease colour and any other in the increase
        // colour, whatever the sign of the numbers themselves.
        const Color valueColor =
            effect->EffectData().IsNegative() ? m_RichTextColorValueDecrease : m_RichTextColorValueIncrease;
        row->Find("RichDesc")
            ->Get<TextLabel>()
            ->SetText(EffectDescription(effect->Kind(), effect->GetEffectDescriptionValues(&enemy), valueColor));
    }
    Layout::MarkDirty(*m_EffectsContainer);
}

// Builds one comma-separated line. An immunity without a config row or an icon is still listed, as
// text alone.
void EnemyHintPanel::BuildImmunities(const CombatEnemy& enemy) {
    const auto& immunities = enemy.Immunities();
    m_RichImmunitiesLabel->GetNode().SetActive(!immunities.empty());
    if (immunities.empty())
        return;
    std::string text = Lang::GetString("hint_immunities") + " ";
    std::map<int, std::string> sprites;
    for (std::size_t i = 0; i < immunities.size(); ++i) {
        if (i > 0)
            text += ", ";
        const VOCombatEffect* row = Conf::GetCombatEffect(immunities[i]);
        if (row && !row->Icon.empty()) {
            // The position is taken before the two spaces are added, and text.size() already
            // counts the tags of the immunities before it. Only the tag put round the whole line
            // at the end is still missing: with 8 characters so far, the first icon goes to 8 + 17
            // = 25.
            sprites.emplace(static_cast<int>(text.size()) + ColorTagLength,
                            GameRules::GetStatusIconPath(row->Icon + "_immunity"));
            text += "  ";
        }
        text += Utils::GetColoredString(Utils::GetSizedString(Lang::GetString("immunity_" + immunities[i]), 120),
                                        m_RichTextColorBright);
    }
    SetRich(*m_RichImmunitiesLabel, Utils::GetColoredString(text, m_RichTextColor), std::move(sprites));
}

void EnemyHintPanel::BuildSpecial(const CombatEnemy& enemy) {
    const BaseEnemySpell* spell = enemy.Spell();
    m_RichSpecialLabel->GetNode().SetActive(spell != nullptr);
    if (!spell)
        return;
    std::string icon;
    // There is one icon for the whole spell, and each matching action overwrites it, so the last
    // one decides: an effect followed by a heal shows the healing icon. Other actions leave it as
    // it was.
    for (const VOCombatSpellAction& action : spell->SpellData().Actions) {
        if (action.Action == SpellAction::EffectTarget || action.Action == SpellAction::EffectSelf)
            icon = StatusIconOf(action.As<SpellActionEffectValue>().Kind);
        else if (action.Action == SpellAction::HealSelf || action.Action == SpellAction::HealTarget)
            icon = GameRules::GetStatusIconPath("healing");
    }
    std::string text = Lang::GetString("hint_special") + " ";
    std::map<int, std::string> sprites;
    if (!icon.empty()) {
        sprites.emplace(static_cast<int>(text.size()) + ColorTagLength, icon);
        text += "  ";
    }
    text += Utils::GetColoredString(SpellCardData::CreateHint(enemy, spell->SpellData(), m_RichTextColorValueDefault),
                                    m_RichTextColorBright);
    SetRich(*m_RichSpecialLabel, Utils::GetColoredString(text, m_RichTextColor), std::move(sprites));
}

// The type tag decides which class the on-hit data is cast to, so a new kind needs a case here
// with the matching class; until then it ends in the exception. Only the effect kind sets an icon.
void EnemyHintPanel::BuildOnHit(const CombatEnemy& enemy) {
    const auto& onHit = enemy.Enemy().OnHit;
    m_OnHitContainer->SetActive(onHit != nullptr);
    if (!onHit)
        return;
    std::string description;
    std::string icon;
    switch (onHit->Type()) {
    case OnHitEffectType::Effect: {
        const auto& effect = static_cast<const OnHitEffect&>(*onHit);
        std::vector<std::string> values;
        for (int value : effect.EffectDesc.Values)
            values.push_back(std::to_string(value));
        icon = StatusIconOf(effect.EffectDesc.Kind);
        description = EffectDescription(effect.EffectDesc.Kind, values, m_RichTextColorValueDefault);
        break;
    }
    case OnHitEffectType::Action:
        description = static_cast<const OnHitAction&>(*onHit).GetRichDescription(m_RichTextColorBright,
                                                                                 m_RichTextColorValueDefault);
        break;
    default:
        throw std::out_of_range("on-hit kind");
    }
    std::string text = Lang::GetString("hint_passive_attack") + " ";
    std::map<int, std::string> sprites;
    if (!icon.empty()) {
        sprites.emplace(static_cast<int>(text.size()) + ColorTagLength, icon);
        text += "  ";
    }
    SetRich(*m_RichOnHitLabel, Utils::GetColoredString(text + description, m_RichTextColor), std::move(sprites));
}

// This line has no icon, so the text goes straight to the label without a sprite map.
void EnemyHintPanel::BuildOnDeath(const CombatEnemy& enemy) {
    const auto& onDeath = enemy.Enemy().OnDeath;
    m_OnDeathContainer->SetActive(onDeath.has_value());
    if (!onDeath)
        return;
    m_RichOnDeathLabel->SetText(
        Utils::GetColoredString(Lang::GetString("hint_on_death") + " " +
                                    onDeath->GetRichDescription(m_RichTextColorBright, m_RichTextColorValueDefault),
                                m_RichTextColor));
}

// Tries three places in turn: over the bar, low in the given room, and pinned to the top of the
// panel. Bar, room and panel are world rectangles, so the content's height is scaled to world
// units before it is compared with them.
void EnemyHintPanel::Place(Rect bar, std::optional<Rect> room) {
    Node& hint = *HintContent;
    const float h = bar.Size().y;
    const float top = bar.max.y;
    const Rect panel = GetNode().WorldRect();
    const float scale = GetNode().WorldScale().y;
    const float height = hint.Height() * scale;
    const Rect free = room.value_or(panel);
    // The test asks for a whole bar height of clearance, though the hint is then set only 0.08 of
    // it above the bar. With the bar's top at 100, h = 50 and a hint 200 high, it needs 350 to be
    // free and stands at 104.
    if (top + h + height <= free.max.y) {
        hint.SetAnchors(Vec2(0.5f), Vec2(0.5f));
        hint.SetPivot({0.5f, 0});
        const Vec3 at = hint.Position();
        hint.SetPosition({at.x, top + 0.08f * h, at.z});
        return;
    }
    // The hint's top must stay 0.08 of a bar height under the bar. With the room starting at 100,
    // a hint 300 high and a bar of height 50 starting at 500, 400 is within 496 and the hint
    // stands at 100.
    if (room && free.min.y + height <= bar.min.y - 0.08f * h) {
        // No room over the bar under the screen's buttons: low in the room, under the foes' bars, where it covers
        // neither the buttons nor the foe it tells of.
        hint.SetAnchors(Vec2(0.5f), Vec2(0.5f));
        hint.SetPivot({0.5f, 0});
        const Vec3 at = hint.Position();
        hint.SetPosition({at.x, free.min.y, at.z});
        return;
    }
    // Too near the top: pinned under it.
    hint.SetAnchors({0.5f, 1}, {0.5f, 1});
    // The offset now counts from the panel's top edge, and dividing the world height by the scale
    // brings it back to local units. For a panel 2000 units high it is 940 - 1000 = -60, which is
    // 60 under the edge.
    hint.SetPivot({0.5f, 1});
    // 940 above the middle of the screen.
    hint.SetAnchoredPosition({0, 940 - panel.Size().y / scale / 2});
}

} // namespace vm::game
