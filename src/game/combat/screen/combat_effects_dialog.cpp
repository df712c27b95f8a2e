/*
 * Turns a hero's fight state into a scrolled dialog of stat rows and effect cards, and also offers
 * a plain page of a header and a text. Opening the dialog shows a shared prefab and then assigns
 * the hero. The stat rows are worked out first, and that pass also records which mechanics the
 * rows stand for. The effect cards are chosen against that record, so the two steps cannot change
 * places. Rows carry language keys and finished value text, which the row widget translates and
 * colours. The figures are read once, on assignment, and do not follow the hero afterwards.
 */
#include "game/combat/screen/combat_effects_dialog.h"

#include "base/log.h"
#include "engine/assets/catalogue.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "game/screens/castle/widgets/stat_prefab.h"
#include "game/ui/dialogs.h"
#include "game/ui/hint_panel.h"
#include "game/ui/widgets/ui_list.h"
#include "kit/lang.h"
#include "rules/combat/effects/effects_controller.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/combat/units/stat_gain.h"
#include "rules/config/conf.h"
#include "rules/config/effect_desc.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/util/utils.h"

namespace vm::game {

using namespace ui;

namespace {

// Also the width of the info page's text, and the list is 40 wider than this. Rows and cards line
// up as one list only while this and CardWidth are equal.
constexpr float RowWidth = 860;
constexpr float CardWidth = 860;
/// The list grows with its rows up to this, and scrolls past it.
constexpr float MaxListHeight = 1100;
/// Under a pressed row, so that the finger does not hide its explanation.
constexpr int HintLift = 50;

/// A stat's picture: the one the barracks show for it, or, for a stat that the barracks do not show, the first of
/// its names that the status atlas has.
std::string StatIcon(std::string_view name) {
    // The barracks key counts only if the catalogue really has a sprite under it; otherwise the
    // search goes on below.
    if (std::string key = StatIconKey(name); Catalogue::Exists<Sprite>(key))
        return key;
    // Names stand in order of preference. The transparent comparator lets the lookup take a
    // string_view without building a string first.
    static const std::map<std::string, std::vector<std::string>, std::less<>> names{
        {"heal", {"health_passive", "health_buff"}},
        {"shield", {"defence_mastery", "defence_buff"}},
        {"damage", {"damage_passive", "damage"}},
        {"magic", {"magick_buff", "magickweapon"}},
        {"crit_rate", {"critchance_passive", "critchance"}},
        {"crit", {"critdamage_passive", "critdamage"}},
        {"luck", {"luck_passive", "luck_buff"}},
        {"ap", {"burn_ap"}},
        {"evasion", {"evasion_mastery", "evasion_equipment"}},
        {"lifesteal", {"lifesteal_mastery", "lifesteal_equipment"}},
        {"mastery", {"allbooster_mastery"}},
    };
    // The stat's own name stays as the last candidate, behind those from the table: "heal" tries
    // health_passive, health_buff, then heal. A name with no entry, such as "persistence", tries
    // only itself.
    std::vector<std::string> candidates{std::string(name)};
    if (const auto found = names.find(name); found != names.end())
        candidates.insert(candidates.begin(), found->second.begin(), found->second.end());
    for (const std::string& candidate : candidates) {
        const std::string key = GameRules::GetStatusIconPath(candidate);
        if (Catalogue::Exists<Sprite>(key))
            return key;
    }
    // The last resort is returned without a check that its sprite exists.
    return GameRules::GetStatusIconPath("damage");
}

/// The nearest lasting effect on the mechanic: its turns, and whether it helps.
void AddDuration(const CombatHero& hero, CombatStatRow& row) {
    // Stays empty until an effect with a duration turns up, which keeps "no lasting effect" apart
    // from a duration of 0.
    std::optional<int> nearest;
    bool positive = true;
    for (const EffectMechanicValue& entry : hero.GetEffectsController().GetEffectMechanics(row.Mechanic, true)) {
        const CombatEffectValue* duration = entry.Effect->FindMechanic(EffectMechanic::Duration);
        // On a tie the first effect found wins: with durations 3, 1 and 1 the second one sets both
        // the turns and the direction.
        if (!duration || (nearest && duration->Value >= *nearest))
            continue;
        nearest = duration->Value;
        positive = !entry.Effect->EffectData().IsNegative();
    }
    // Leaves IsIncreased unset, which the row widget takes as "plain colour, no timer".
    if (!nearest)
        return;
    // The direction comes from the nearest effect's own negative flag, not from the sign of the
    // value. A row can read "+10%" and still be marked as lowered when the effect that ends first
    // is a negative one.
    row.IsIncreased = positive;
    row.TurnsLeft = *nearest;
}

CombatStatRow MakeRow(EffectMechanic mechanic, std::string label, std::string icon, std::string desc, std::string value,
                      bool percent) {
    // The order must match the fields of CombatStatRow. The last two say "no lasting effect" until
    // AddDuration fills them.
    return {mechanic, std::move(label), std::move(icon), std::move(desc), std::move(value), percent, {}, 0};
}

} // namespace

int CombatEffectsDialog::ChangeAgainstBase(int current, int base) {
    return StatChangeAgainstBase(current, base);
}

// Appends to `main` without clearing it, so the caller passes an empty list. Every row that goes
// through `add` leaves its mechanic there, even when it is not shown, and EffectCards then makes
// no card for that mechanic alone.
std::vector<CombatStatRow> CombatEffectsDialog::StatRows(const CombatHero& hero, std::vector<EffectMechanic>& main) {
    using M = EffectMechanic;
    std::vector<std::optional<CombatStatRow>> rows;
    const auto add = [&](bool shown, CombatStatRow row) {
        // Read before the row is moved from on the next line.
        main.push_back(row.Mechanic);
        rows.push_back(shown ? std::optional(std::move(row)) : std::nullopt);
    };
    const auto number = [](int value) { return std::to_string(value); };
    // The first four are changes against the hero's own base, so they carry their sign: "+0%" reads as nothing
    // changed, where "0%" read as no health at all.
    const auto change = [](int current, int base) { return fmt::format("{:+}", ChangeAgainstBase(current, base)); };
    // The value is text without its percent sign, which is added at the end: 120 against a base of
    // 100 becomes "+20" here and "+20%" in the row.
    add(true, MakeRow(M::ModifyMaxHealth, "lb_health", "heal", "health_info",
                      change(hero.CurrentMaxHealth(), hero.BaseHealth()), true));
    add(true, MakeRow(M::ModifyDefence, "lb_armor", "shield", "defense_info",
                      change(hero.CurrentDefence(), hero.BaseDefence()), true));
    add(true, MakeRow(M::ModifyDamage, "lb_damage", "damage", "damage_info",
                      change(hero.CurrentDamage(), hero.BaseDamage()), true));
    add(true, MakeRow(M::ModifyMagick, "lb_magick", "magic", "mdamage_info",
                      change(hero.CurrentMagicDamage(), hero.BaseMagicDamage()), true));
    add(true, MakeRow(M::ModifyCritChance, "lb_crit_chance", "crit_rate", "critchance_info",
                      Utils::FloatToStringSingleDigit(hero.CurrentCriticalChance()), true));
    // The hero's figure is a bonus on top of a full hit, so 50 is shown as 150.
    add(true, MakeRow(M::ModifyCritDamage, "lb_crit_damage", "crit", "critdamage_info",
                      Utils::FloatToStringSingleDigit(hero.CurrentCriticalDamage() + 100), true));
    // Either figure is enough, so a hero whose base luck has been brought down to 0 still gets a
    // row that says 0.
    add(hero.BaseLuck() != 0 || hero.CurrentLuck() != 0,
        MakeRow(M::ModifyLuck, "lb_luck", "luck", "luck_info", number(hero.CurrentLuck()), true));
    // Shows the whole maximum, not the gain: a base of 3 raised to 5 reads "5", with no percent
    // sign.
    add(hero.CurrentMaxActionPoints() > hero.BaseActionPoints(),
        MakeRow(M::ModifyMaxActionPoints, "lb_ap", "ap", "ap_info", number(hero.CurrentMaxActionPoints()), false));
    add(hero.CurrentEvasion() > 0,
        MakeRow(M::ModifyEvasion, "lb_evasion", "evasion", "evasion_info", number(hero.CurrentEvasion()), true));
    add(hero.CurrentLifesteal() > 0, MakeRow(M::ModifyLifesteal, "lb_lifesteal", "lifesteal", "lifesteal_info",
                                             number(hero.CurrentLifesteal()), true));
    // The neutral value here is a constant of the class, not 0, so a change either way brings the
    // row up.
    add(hero.CurrentMasteryEffect() != CombatHero::BaseMasteryEffect,
        MakeRow(M::ModifyMasteryEffect, "lb_mastery", "mastery", "mastery_info", number(hero.CurrentMasteryEffect()),
                true));

    const EffectsController& effects = hero.GetEffectsController();
    struct Extra {
        M mechanic;
        const char *label, *icon, *desc;
        bool percent;
    };
    // These stats have no getter on the hero here; their values come from the effects controller.
    // The order of the entries is the order of the rows, after the ones above.
    static constexpr std::array Extras{
        Extra{M::BeforeAttackPersistence, "lb_persistence", "persistence", "persistence_info", true},
        Extra{M::BeforeAttackPatronage, "lb_patronage", "patronage", "patronage_info", true},
        Extra{M::PunishmentDamage, "lb_punishment", "punishment", "punishment_info", false},
        Extra{M::AfterAttackRebound, "lb_rebound", "rebound", "rebound_info", true},
        Extra{M::AfterAttackIceWeapon, "lb_iceweapon", "iceweapon", "iceweapon_info", true},
        Extra{M::Discount, "lb_discount", "discount", "discount_info", true},
        Extra{M::Treasure, "lb_treasure", "treasure", "treasure_info", true},
        Extra{M::Resources, "lb_resource", "resources", "resource_info", true},
        Extra{M::MasteryExp, "lb_masteryexp", "masteryexp", "masteryexp_info", true},
    };
    for (const Extra& extra : Extras) {
        // Skipped before `add`, so an absent mechanic is not recorded in `main`, unlike the hidden
        // rows above.
        if (!effects.HaveEffectMechanic(extra.mechanic))
            continue;
        int value = effects.GetMechanicValue(extra.mechanic);
        // Rebound alone is capped for display; with a cap of 80, a total of 95 would read 80.
        if (extra.mechanic == M::AfterAttackRebound)
            value = std::min(value, References::MECHANICS_PERCENT_CAP);
        // A mechanic that is present but sums to 0 or less gets no row, yet it is still recorded
        // as one that a row stands for.
        add(value > 0, MakeRow(extra.mechanic, extra.label, extra.icon, extra.desc, number(value), extra.percent));
    }

    std::vector<CombatStatRow> shown;
    for (std::optional<CombatStatRow>& row : rows)
        if (row) {
            // Durations are looked up only for rows that will be seen.
            AddDuration(hero, *row);
            if (row->IsPercent)
                row->Value += "%";
            shown.push_back(std::move(*row));
        }
    return shown;
}

std::vector<EffectPtr> CombatEffectsDialog::EffectCards(const CombatHero& hero,
                                                        const std::vector<EffectMechanic>& main) {
    std::vector<EffectPtr> cards;
    // Keeps the order of the hero's effects. One mechanic outside `main` is enough for a card: an
    // effect with ModifyDamage and Duration gets none, while the same effect with one more,
    // unlisted mechanic gets one.
    for (const EffectPtr& effect : hero.Effects())
        for (const auto& declaration : effect->EffectMechanics()) {
            const EffectMechanic mechanic = declaration.Mechanic;
            // Duration and the two activation entries never earn a card by themselves.
            if (mechanic == EffectMechanic::Duration || mechanic == EffectMechanic::OnActivation ||
                mechanic == EffectMechanic::OnDeactivation || std::ranges::find(main, mechanic) != main.end())
                continue;
            cards.push_back(effect);
            // One card per effect, however many of its mechanics qualify.
            break;
        }
    return cards;
}

// A row.

Element CombatStatPrefab::Build() {
    // The value has three labels, plain, raised and lowered, of which Assign leaves one active.
    // The coloured two and the timer start hidden.
    return RowPanel(theme::Card,
                    {Icon(theme::IconSmall).Bind(m_StatIcon), Label(theme::Body).Bind(m_StatLabel).FillWidth(),
                     Literal("", theme::Number).Name("StatValue").Bind(m_StatValue),
                     Literal("", theme::Number).Name("StatIncValue").Tint(theme::Good).Bind(m_StatIncValue).Hidden(),
                     Literal("", theme::Number).Name("StatDecValue").Tint(theme::Bad).Bind(m_StatDecValue).Hidden(),
                     RowPanel(theme::Pill, {Literal("", theme::Small).Bind(m_StatTimerLabel)})
                         .Name("StatTimer")
                         .Bind(m_StatTimer)
                         .Hidden()})
        .AlignMiddle()
        .Gap(theme::Gap)
        .Width(RowWidth)
        .Name("StatRow");
}

// Sets what stays the same for a stat: name, icon and hint. The hint is kept as keys and
// translated only when the row is pressed.
void CombatStatPrefab::Init(const CombatStatRow& row) {
    GetNode().SetName("Stat " + row.LabelKey);
    m_StatLabel->SetText(Lang::GetString(row.LabelKey));
    m_StatIcon->SetSpriteByKey(StatIcon(row.Icon));
    m_HintTitle = row.LabelKey;
    m_HintDesc = row.DescKey;
}

// Touches only the value and the timer, so it can run again with new figures on a row that Init
// has set up.
void CombatStatPrefab::Assign(const CombatStatRow& row) {
    // Guards each read of *IsIncreased below; the optional must not be read while empty.
    const bool changed = row.IsIncreased.has_value();
    m_StatValue->GetNode().SetActive(!changed);
    m_StatIncValue->GetNode().SetActive(changed && *row.IsIncreased);
    m_StatDecValue->GetNode().SetActive(changed && !*row.IsIncreased);
    m_StatValue->SetText(row.Value);
    m_StatIncValue->SetText(row.Value);
    m_StatDecValue->SetText(row.Value);
    // With 0 turns left the timer is hidden, but the value keeps its colour.
    m_StatTimer->SetActive(changed && row.TurnsLeft != 0);
    m_StatTimerLabel->SetText(std::to_string(row.TurnsLeft));
}

// Finds the text through the one active label, so it returns what the player sees, percent sign
// included.
std::string CombatStatPrefab::ValueText() const {
    for (const Ref<TextLabel>& label : {m_StatValue, m_StatIncValue, m_StatDecValue})
        if (label->GetNode().IsActive())
            return label->GetText();
    return {};
}

void CombatStatPrefab::OnPointerDown(PointerEvent&) {
    // Without a hint panel a press does nothing.
    HintPanel* hint = HintPanel::Instance();
    if (!hint)
        return;
    const Rect rect = GetNode().WorldRect();
    // Placed from the row's lower edge: an edge at 400 puts the hint at 450.
    hint->Show(Lang::GetString(m_HintTitle), Lang::GetString(m_HintDesc), HintYAnchor::Bottom,
               static_cast<int>(rect.max.y) + HintLift);
}

void CombatStatPrefab::OnPointerUp(PointerEvent&) {
    if (HintPanel* hint = HintPanel::Instance())
        hint->Hide();
}

// The dialog.

Element CombatEffectsDialog::Build() {
    // Both columns start empty and are filled by Assign, which also replaces this starting height
    // with one that fits.
    return DialogFrame("lb_hero_stats", {.close = &CloseBt, .title = &_title},
                       {Scroll(Column({Column({}).Gap(theme::GapSmall).Name("Stats").Bind(m_StatsContainer),
                                       Column({}).Gap(theme::GapSmall).Name("Effects").Bind(m_EffectsContainer)})
                                   .Gap(theme::Gap)
                                   .AlignMiddle())
                            .Height(MaxListHeight)
                            .Width(RowWidth + 40)
                            .With<UIList>()
                            .Bind(m_List)
                            .Name("StatsList")})
        .Name("CombatEffectsDialog");
}

// Adds to the containers without emptying them, so it expects a freshly built dialog.
void CombatEffectsDialog::Assign(const CombatHero& hero) {
    _title->SetText(Lang::GetString(hero.Kind()));
    m_MainStatsList.clear();
    // Fills m_MainStatsList as it goes; the cards below depend on it.
    for (const CombatStatRow& row : StatRows(hero, m_MainStatsList)) {
        CombatStatPrefab& shown = View<CombatStatPrefab>().Instantiate(*m_StatsContainer);
        shown.Init(row);
        shown.Assign(row);
    }
    for (const EffectPtr& effect : EffectCards(hero, m_MainStatsList))
        CombatEffectItem::Build(&hero, *effect).Instantiate(*m_EffectsContainer);
    // The window fits what it lists: a hero with no effects has six rows, not a page of empty room. The list puts
    // a spacer at either end, a gap away from the rows.
    if (Node* content = m_StatsContainer->Parent()) {
        // Must come before the size is read, so that the height takes in the rows and cards just
        // added.
        Layout::Rebuild(*content);
        const auto* line = content->Get<LinearLayout>();
        const float ends = line ? 2 * line->Spacing : 0;
        // With a spacing of 10, content 700 high gives a list of 720, while content 1500 high
        // stops at 1100 and scrolls.
        m_List->GetNode().SetSize(Vertical, std::min(content->Size().y + ends, MaxListHeight));
    }
    m_List->Init({m_StatsContainer.Get(), m_EffectsContainer.Get()});
}

// An effect's card.

Element CombatEffectItem::Build(const IReadOnlyCombatUnit* caster, const BaseEffect& effect) {
    // The same colour goes to the ground and to the description, which is written for the ground
    // it stands on.
    const Color background = effect.EffectData().IsNegative() ? DebuffColor : BuffColor;
    return Row({Icon(GetIconStr(effect), theme::IconMedium),
                Literal(effect.GetEffectRichDescription(caster, background), theme::Body).Name("Desc").FillWidth()})
        .AlignMiddle()
        .Gap(theme::Gap)
        .Width(CardWidth)
        .Pad(Insets::All(theme::GapSmall))
        .Add({Solid(background).Stretch().PassThrough()})
        .Name("EffectCard " + effect.Kind());
}

std::string CombatEffectItem::GetIconStr(const BaseEffect& effect) {
    if (effect.Kind() == CombatEffectDesc::PostAttackChanceKind) {
        // The chance wraps the effect it may apply, whose icon tells more than the chance's own.
        const CombatEffectDesc wrapped = CombatEffectDesc::Parse(effect.EffectDesc.SaveText());
        // A kind that the config does not know gives null; that is logged, and the outer effect's
        // own icon is used instead.
        if (const VOCombatEffect* row = Conf::GetCombatEffect(wrapped.Kind))
            return GameRules::GetStatusIconPath(row->Icon);
        Log::Warning("The chance of {} wraps no known effect", effect.Kind());
    }
    return GameRules::GetStatusIconPath(effect.EffectData().Icon);
}

CombatEffectsDialog& OpenCombatEffectsDialog(const CombatHero& hero) {
    // Made on the first opening and shared by later ones, so nothing that belongs to one hero may
    // go into it; that is the work of Assign.
    static const Prefab prefab("CombatEffectsDialog",
                               [](Node& node) { View<CombatEffectsDialog>().blueprint.BuildInto(node); });
    auto* dialog = Dialogs::ShowDialog<CombatEffectsDialog>(prefab);
    Require(dialog, "The hero's effects dialog");
    dialog->Assign(hero);
    return *dialog;
}

// The plain page.

Element CombatInfoDialog::Build() {
    // The header is the page's own words, not a language key, so it is a label of its own and not the ribbon.
    return DialogFrame("", {.close = &CloseBt},
                       {Literal("", theme::Heading).Name("InfoHeader").Bind(m_HeaderLabel),
                        Literal("", theme::Body).Name("InfoText").Bind(m_TextLabel).Width(RowWidth)})
        .Name("CombatInfoDialog");
}

void CombatInfoDialog::Assign(const std::string& header, const std::string& text) {
    m_HeaderLabel->SetText(header);
    m_TextLabel->SetText(text);
    // The page's size depends on the texts just set, so the layout is worked out again after both.
    Layout::Rebuild(GetNode());
}

CombatInfoDialog& OpenCombatInfoDialog(const std::string& header, const std::string& text) {
    // One prefab for all openings, as for the effects dialog; the header and text come in through
    // Assign.
    static const Prefab prefab("CombatInfoDialog",
                               [](Node& node) { View<CombatInfoDialog>().blueprint.BuildInto(node); });
    auto* dialog = Dialogs::ShowDialog<CombatInfoDialog>(prefab);
    Require(dialog, "The fight's info page");
    dialog->Assign(header, text);
    return *dialog;
}

} // namespace vm::game
