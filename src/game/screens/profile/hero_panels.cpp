/*
 * Builds and fills the hero screens' panels for stats, power and deck presets, and lays out rows
 * of small card faces. In each panel Build makes the nodes and binds the members, OnCreated
 * connects the events, and Sync or Assign then brings the data. The preset panel keeps the hero,
 * the use and the callback from Assign, because its presses and refreshes depend on them. The
 * chosen preset itself lives in the user's environment, which is written on a press and read back
 * to redraw.
 */
#include "game/screens/profile/hero_panels.h"

#include "engine/scene/prefab.h"
#include "engine/text/text_label.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/screens/castle/widgets/stat_prefab.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "kit/lang.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/conf.h"
#include "rules/model/barracks_env.h"
#include "rules/model/blessing_env.h"
#include "rules/model/user_env.h"

namespace vm::game {

using namespace ui;

namespace {

// What StatPrefab::Init is given for one stat line.
struct RowLook {
    const char* label;
    const char* icon;
    const char* hint;
};

/// In the order of HeroStatKind.
constexpr std::array<RowLook, 6> Rows{{{"lb_health", "heal", "health_info"},
                                       {"lb_damage", "damage", "damage_info"},
                                       {"lb_magick", "magic", "mdamage_info"},
                                       {"lb_armor", "shield", "defense_info"},
                                       {"lb_crit_chance", "crit_rate", "critchance_info"},
                                       {"lb_crit_damage", "crit", "critdamage_info"}}};

constexpr float StatWidth = 480;

} // namespace

Element HeroStats::Build() {
    Elements rows;
    // The lines are bound in the order of HeroStatKind, so m_Rows[i] belongs to kind i; Sync
    // indexes by kind and relies on it.
    for (std::size_t i = 0; i < Rows.size(); ++i)
        rows.push_back(StatPrefab::Template().Bind(m_Rows).Name(fmt::format("Stat{}", EnumName(HeroStatKind(i)))));
    return Column(std::move(rows)).Gap(theme::GapSmall).Name("HeroStats");
}

void HeroStats::OnCreated() {
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        StatPrefab& row = *m_Rows[i];
        row.Init(Rows[i].label, Rows[i].icon, Rows[i].hint);
        // Presses are passed on through the panel's own events, so a listener subscribes once for
        // all six lines and learns which one from the argument.
        row.PointerDown.Add(this, [this](StatPrefab& pressed) { HeroStatPointerDown(pressed); });
        row.PointerUp.Add(this, [this](StatPrefab& released) { HeroStatPointerUp(released); });
    }
    // The lines start in their full form; Configure has not been called on them before this.
    SetMinimize(false);
}

void HeroStats::Sync(const Hero& hero, const EquipmentPtr& removeEquipment, const EquipmentPtr& addEquipment,
                     const HeroStatsCustomArgs& args, const Deps_UpdateHeroesPassives& deps) {
    const std::array<HeroStatRow, 6> rows = HeroStatsChange(hero, removeEquipment, addEquipment, args, deps);
    for (const HeroStatRow& row : rows) {
        // The line is found by the row's kind and not by its place in the array, so the order in
        // which HeroStatsChange returns the rows does not matter.
        StatPrefab& line = *m_Rows[static_cast<std::size_t>(row.kind)];
        switch (row.kind) {
        case HeroStatKind::CritChance:
        case HeroStatKind::CritDamage:
            // Critical stats keep their fractions, while the cases below round to whole numbers.
            line.Assign(row.value, row.change, true);
            break;
        case HeroStatKind::Magic:
            // Magic is rounded like the plain stats but shares the critical rows' last argument.
            // Value and change are rounded separately, so a value of 10.4 with a change of 0.4 is
            // given as 10 and 0.
            line.Assign(RoundToInt(row.value), RoundToInt(row.change), true);
            break;
        default:
            line.Assign(RoundToInt(row.value), RoundToInt(row.change), false);
        }
    }
}

void HeroStats::SetMinimize(bool minimize) {
    // One switch drives both of Configure's flags, and the width is the same in either form.
    for (const Ref<StatPrefab>& row : m_Rows)
        row->Configure(StatWidth, !minimize, !minimize);
}

Element PowerPanel::Build() {
    // The bar starts at zero and both texts start blank until Assign fills them.
    Element bar = Box({Bar(theme::Gold, 0).Bind(m_CurPowerFiller).Stretch().Name("PowerBar"),
                       Row({Literal("", theme::Number).Bind(m_CurPowerText).Name("CurPower"),
                            Literal("", theme::Small).Bind(m_MaxPowerText).Name("MaxPower")})
                           .Gap(theme::GapSmall)
                           .AlignMiddle()})
                      .FillWidth()
                      .Height(theme::FieldHeight);
    return Tappable(Row({Icon(theme::art::Star, theme::IconSmall).Tint(theme::Gold), std::move(bar)})
                        .Gap(theme::GapSmall)
                        .AlignMiddle()
                        .FillWidth())
        .Bind(m_Button)
        .FillWidth()
        .Name("PowerPanel");
}

void PowerPanel::OnCreated() {
    // The power is read when the button is pressed, so the alert gives the pair from the latest
    // Assign, or zeros before the first.
    m_Button->Clicked.Add(this, [this] {
        const std::string text = Lang::getReplaceString("power_cur_hint", "__VALUE__", std::to_string(_power.first)) +
                                 "\n" +
                                 Lang::getReplaceString("power_max_hint", "__VALUE__", std::to_string(_power.second));
        Dialogs::ShowAlert(text, nullptr, "bt_ok");
    });
}

// The first number is the current power and the second the best.
void PowerPanel::Assign(std::pair<int, int> power) {
    _power = power;
    m_CurPowerText->SetText(std::to_string(power.first));
    m_MaxPowerText->SetText(Lang::getReplaceString("power_max_short", "__VALUE__", std::to_string(power.second)));
    // The bar is not clamped: a current power above the best shows as more than full.
    m_CurPowerFiller->SetFillAmount(PowerFill(power.first, power.second));
}

Element CardPresetsPanel::Build() {
    Elements buttons;
    // Each pass binds one background and one button, so the two lists share an index. Labels and
    // names count from 1, while the preset index counts from 0.
    for (int i = 0; i < Presets; ++i)
        buttons.push_back(Tappable(BoxPanel(theme::Slot, {Literal(std::to_string(i + 1), theme::Number)})
                                       .Bind(m_Bgs)
                                       .Size(theme::IconMedium + theme::Gap))
                              .Bind(m_Buttons)
                              .Name(fmt::format("Preset{}", i + 1)));
    // The row of cards starts hidden; RefreshCards shows it if m_RefreshCards is set.
    return Column({Row(std::move(buttons)).Gap(theme::Gap).AlignMiddle().Name("PresetButtons"),
                   Row().Gap(theme::GapSmall).AlignMiddle().Bind(m_CardsContainer).Name("PresetCards").Hidden()})
        .Gap(theme::Gap)
        .Name("CardPresets");
}

void CardPresetsPanel::OnCreated() {
    // The index is captured by value, as the loop variable is gone by the time a button is
    // pressed.
    for (int i = 0; i < SizeOf(m_Buttons); ++i)
        m_Buttons[i]->Clicked.Add(this, [this, i] { Press(i); });
}

void CardPresetsPanel::Assign(CardsPresetType presetType, std::string heroKind, std::function<void()> onPresetChanged) {
    _presetType = presetType;
    _heroKind = std::move(heroKind);
    _onPresetChanged = std::move(onPresetChanged);
    // Dropped first, so that an empty kind does not leave the former hero's fighter behind. The
    // new one is made once here and reused by every refresh until the next Assign.
    _caster.reset();
    if (GameEnv::Exists() && !_heroKind.empty())
        _caster = std::make_shared<CombatHero>(GameEnv::BarracksEnv().Heroes.at(_heroKind),
                                               GameEnv::BlessingEnv().CampBlessing, 0, 0, false);
    Refresh();
}

void CardPresetsPanel::Refresh() {
    RefreshButtons();
    RefreshCards();
}

void CardPresetsPanel::RefreshButtons() {
    // With no game environment or no hero, the first preset is marked.
    const int selected =
        GameEnv::Exists() && !_heroKind.empty() ? GameEnv::UserEnv().GetPresetIndex(_presetType, _heroKind) : 0;
    for (int i = 0; i < SizeOf(m_Bgs); ++i) {
        m_Bgs[i]->SetSpriteByKey(i == selected ? theme::GoldCard.sprite : theme::Slot.sprite);
        // The others are set back to 1 explicitly, because one of them may have been the enlarged
        // one before.
        m_Buttons[i]->GetNode().SetLocalScale(Vec3(i == selected ? 1.2f : 1.f));
    }
}

void CardPresetsPanel::RefreshCards() {
    // Visibility follows the flag alone, even when there is no caster to read cards for.
    m_CardsContainer->SetActive(m_RefreshCards);
    if (!m_RefreshCards || !_caster)
        return;
    const vm::UserEnv& user = GameEnv::UserEnv();
    std::vector<SpellCardData> cards;
    // An empty slot of the preset shows the hero's own card for it.
    for (const DeckSpell& spell : user.GetSelectedSpellsOrDefault(_heroKind, _presetType)) {
        // A spell with no recorded level is shown at level 1.
        const int* level = user.SpellLevels.Find(spell.kind);
        SpellCardData card;
        card.SpellData = Conf::GetCombatPlayerSpell(spell.kind, level ? *level : 1);
        card.Caster = _caster;
        // A spell without data is left out and the later ones move up: if the second of five has
        // none, four faces show, still in order.
        if (card.SpellData)
            cards.push_back(std::move(card));
    }
    ShowCardFaces(*m_CardsContainer, _cardViews, cards, CardScale, "PresetCard");
}

void ShowCardFaces(Node& container, std::vector<Ref<SpellCardBase>>& faces, const std::vector<SpellCardData>& cards,
                   float scale, std::string_view namePrefix) {
    // A face this small shows its picture, cost and level; a press shows the rest of the card.
    const Prefab cell(std::string(namePrefix), [scale](Node& node) {
        // The face is built at full size and scaled down, while the box around it takes the scaled
        // size, so the row is spaced by what is seen. At a scale of 0.42, a face 100 wide takes up
        // 42.
        Box({View<SpellCardBase>().With<HintComponent>().Scale(scale).Size(SpellCardBase::Size)})
            .Size(SpellCardBase::Size * scale)
            .blueprint.BuildInto(node);
    });
    // The pool grows and does not shrink: three cards and then five make two more faces, and going
    // back to three hides those two. The same list must come with the same container each time,
    // since existing faces are not moved to another.
    while (SizeOf(faces) < SizeOf(cards)) {
        Node& holder = cell.Instantiate(NodeRef(container));
        holder.SetName(fmt::format("{}{}", namePrefix, faces.size() + 1));
        faces.emplace_back(Require(holder.GetInChildren<SpellCardBase>(), "A card's face"));
    }
    for (int i = 0; i < SizeOf(faces); ++i) {
        // The face is a direct child of its holder, so its parent is the node to show or hide.
        // Another layer inside the cell would make this pick the wrong node.
        Node& holder = *faces[i]->GetNode().Parent();
        holder.SetActive(i < SizeOf(cards));
        if (i < SizeOf(cards))
            faces[i]->Assign(cards[static_cast<std::size_t>(i)]);
    }
}

void CardPresetsPanel::Press(int index) {
    // Without a hero the press is dropped, and the callback is not called either.
    if (!GameEnv::Exists() || _heroKind.empty())
        return;
    // The same preset again is written again, redrawn and reported, as any other.
    GameEnv::UserEnv().SetPresetIndex(_presetType, _heroKind, index);
    // The index has to be written before this, because RefreshButtons reads it back from the
    // user's environment. The callback runs last, so that its listener finds the new preset stored
    // and drawn.
    Refresh();
    if (_onPresetChanged)
        _onPresetChanged();
}

} // namespace vm::game
