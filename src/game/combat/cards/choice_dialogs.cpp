/*
 * Builds and fills the two offer dialogs of a run, masteries and spell box, and sends the player's
 * pick back as a run input. Refresh reads the offer from the run's CombatEnv and spreads it over
 * widgets made once in Build; slots without an offer are hidden. The parallel widget lists share
 * one index, which is also the number sent in input::Choose, so the display order must stay the
 * run's order. Picks go through Give, while a re-roll goes from the generation panel through
 * Answer with its payment.
 */
#include "game/combat/cards/choice_dialogs.h"

#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/combat/screen/icons.h"
#include "game/ui/sound_manager.h"
#include "game/ui/widgets/resource_view.h"
#include "kit/lang.h"
#include "rules/combat/control/run_controller.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/units/stat_gain.h"
#include "rules/config/bonuses.h"
#include "rules/config/cost.h"
#include "rules/game_rules.h"
#include "rules/model/user_env.h"
#include "rules/util/lang_helper.h"

namespace vm::game {

using namespace ui;

namespace {

constexpr Vec2 MasterySize{800, 170};

} // namespace

// Masteries.

Element SelectMasteryDialog::Build() {
    // Each pass binds one widget to each list, so one index names the same offer in Items,
    // _titles, _backs and _icons.
    Elements items;
    for (int i = 0; i < MaxItems; ++i)
        items.push_back(
            Tappable(RowPanel(theme::Card, {Box({Icon(theme::art::Circle, 120).Bind(_backs),
                                                 Icon(theme::IconMedium).Bind(_icons).CenterAt(anchor::Center)})
                                                .Size(120),
                                            Literal("", theme::Strong).Bind(_titles).FillWidth()})
                         .AlignMiddle()
                         .Gap(theme::Gap))
                .Size(MasterySize)
                .Name(fmt::format("Offer {}", i + 1))
                .Bind(Items));
    return DialogFrame("mastery_title", {.close = &CloseBt},
                       {Literal("", theme::Heading).Name("MasteryLevel").Bind(ExpText),
                        Column(std::move(items)).Gap(theme::Gap).AlignMiddle(),
                        Label("lb_select_mastery", theme::Caption).Name("SelectLabel").Bind(m_SelectLabel),
                        View<ItemsGenerationPanel>().Bind(m_ItemsGenerationPanel)})
        .Name("SelectMasteryDialog");
}

void SelectMasteryDialog::OnCreated() {
    for (std::size_t i = 0; i < Items.size(); ++i)
        Items[i]->Clicked.Add(this, [this, i] { OnSelectMastery(static_cast<int>(i)); });
    CloseBt->Clicked.Add(this, [this] { Close(); });
    OpenSound = m_ShowMasteryEvent;
}

// Leaving is allowed without a run, without an offer, or with an empty one. Refresh shows the
// close button for the last two cases, and the two tests must agree.
bool SelectMasteryDialog::CanLeave() const {
    return !Run || !Run->Env().Masteries() || Run->Env().Masteries()->empty();
}

void SelectMasteryDialog::Refresh() {
    if (!Run)
        return;
    const CombatEnv& env = Run->Env();
    const auto& masteries = env.Masteries();
    // A missing offer counts as zero, which hides each slot, shows the close button and keeps
    // at(i) below from being reached.
    const std::size_t count = masteries ? masteries->size() : 0;
    CloseBt->GetNode().SetActive(count == 0);
    // The heading names the level that this pick would bring, one above the stored one: a stored 2
    // reads as 3.
    ExpText->SetText(Lang::getReplaceString("lb_mastery_level", "__VALUE__",
                                            std::to_string(env.User().GetCost(VOCost::MasteryLevel) + 1)));
    for (std::size_t i = 0; i < Items.size(); ++i) {
        const bool shown = i < count;
        Items[i]->GetNode().SetActive(shown);
        if (!shown)
            continue;
        const VOCombatMastery& mastery = *masteries->at(i);
        std::string title = LangHelper::GetEffect(mastery.Effect);
        // A percent rounds up on the stat, so the offer also says what the hero's stats will show.
        if (const CombatHero* hero = env.PlayerHero().get())
            if (const std::string gain = PercentStatGainText(*hero, mastery.Effect); !gain.empty())
                title += " " + gain;
        _titles[i]->SetText(title);
        // Each mastery shows the medal of its own effect.
        ShowIcon(*_icons[i], GameRules::GetStatusIconPath(mastery.Effect.Kind));
        _backs[i]->SetColor(theme::RarityColor(static_cast<int>(mastery.Rarity)));
    }
    // The data is built in a lambda run on the spot. Its Generate reads Answer when the player
    // pays, not now, so an Answer set after this refresh still counts; with none, it returns a
    // default Verdict.
    m_ItemsGenerationPanel->Assign([this] {
        ItemsGenerationPanelData data = ItemsGenerationPanelData::Of(*Run, Placement);
        data.Generate = [this](Payment payment) { return Answer ? Answer(input::Reroll{payment}) : Verdict{}; };
        return data;
    }());
    m_SelectLabel->GetNode().SetActive(GameRules::TutorialFlagIncomplete(TutorialFlag::HexHint));
}

// Gives one entry per visible offer, and an empty string where the icon is hidden or has no
// sprite, so positions still match the offers: a missing second picture gives first, empty, third.
std::vector<std::string> SelectMasteryDialog::ShownIcons() const {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (Items[i]->GetNode().IsActive())
            keys.push_back(_icons[i]->GetNode().IsActive() && _icons[i]->GetSprite() ? _icons[i]->GetSprite()->Name()
                                                                                     : "");
    return keys;
}

void SelectMasteryDialog::OnSelectMastery(int index) {
    // The choice closes the dialog: its sound is taken first.
    const std::string sound = m_SelectSkillEvent;
    // A refused choice stays silent, as the sound follows only when Give returns true.
    if (Give(input::Choose{index}))
        SoundManager::PlayOneShot(sound);
}

// Spell box.

Element SelectSpellDialog::Build() {
    // The card is scaled up from its own size, and the box around it takes the scaled size so that
    // the row leaves it that much room; the button below is as wide as the drawn card.
    Elements items;
    for (int i = 0; i < MaxItems; ++i)
        items.push_back(Column({Box({Tappable(View<SpellCardBase>().Bind(Cards))
                                         .Name(fmt::format("Offer {}", i + 1))
                                         .Bind(_faces)
                                         .Size(SpellCardBase::Size)
                                         .Scale(CardScale)})
                                    .Size(SpellCardBase::Size * CardScale),
                                Button("bt_choose", theme::Secondary)
                                    .Name(fmt::format("Choose {}", i + 1))
                                    .Bind(Buttons)
                                    .Width(SpellCardBase::Size.x * CardScale)})
                            .Gap(theme::Gap)
                            .AlignMiddle()
                            .Bind(_items));
    // Two cards a row: drawn that large, every card's whole text reads.
    Elements rows;
    // Steps by two, and the inner bound stops at the end of an odd list: three items make a row of
    // 0 and 1, then 2 alone.
    for (std::size_t i = 0; i < items.size(); i += 2) {
        Elements row;
        for (std::size_t j = i; j < std::min(items.size(), i + 2); ++j)
            row.push_back(std::move(items[j]));
        rows.push_back(Row(std::move(row)).Gap(theme::GapLarge).AlignMiddle());
    }
    // No close button is asked for, in line with CanLeave returning false: the player answers by a
    // pick or by the OK button.
    return DialogFrame("spellbox_title", {},
                       // The crystals held stand across from the heading, for the re-roll that costs them: the
                       // ribbon covers the top bar's.
                       {Box({Literal("", theme::Heading).Name("Header").Bind(m_HeaderLabel),
                             ResourceView::Template(VOCost::Crystal).Name("RerollCrystals").At(anchor::Right)})
                            .FillWidth()
                            .Height(theme::IconSmall + theme::Pill.padding.top + theme::Pill.padding.bottom),
                        Column(std::move(rows)).Gap(theme::Gap).AlignMiddle(),
                        Button("bt_ok", theme::Primary).Name("SpellboxOk").Bind(m_OkButton).Width(320),
                        View<ItemsGenerationPanel>().Bind(m_ItemsGenerationPanel)})
        .Name("SelectSpellDialog");
}

void SelectSpellDialog::OnCreated() {
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        Buttons[i]->Clicked.Add(this, [this, i] { OnSelectSpell(static_cast<int>(i)); });
        // The face is a button too: a tap on the card picks it.
        _faces[i]->Clicked.Add(this, [this, i] {
            // Without a choice the tap is ignored, and OK alone sends the answer, as index 0.
            if (_isSelectMode)
                OnSelectSpell(static_cast<int>(i));
        });
    }
    // Without a choice the box gives all of its cards.
    m_OkButton->Clicked.Add(this, [this] { OnSelectSpell(0); });
    OpenSound = "Sounds/UI/Open";
}

// Fills the slots from the front and hides the rest. The size is checked before anything is
// changed, so a list that is too long throws and leaves the dialog as it was.
void SelectSpellDialog::Assign(const std::vector<SpellCardData>& spells, bool isSelectMode) {
    if (spells.size() > static_cast<std::size_t>(MaxItems))
        throw std::out_of_range("Maximum 3 spells supported");
    _isSelectMode = isSelectMode;
    m_HeaderLabel->SetText(Lang::GetString(isSelectMode ? "lb_choose_spell" : "lb_you_received"));
    m_OkButton->GetNode().SetActive(!isSelectMode);
    for (std::size_t i = 0; i < _items.size(); ++i) {
        const bool shown = i < spells.size();
        _items[i]->SetActive(shown);
        if (!shown)
            continue;
        Cards[i]->Assign(spells[i], true, true);
        Buttons[i]->GetNode().SetActive(isSelectMode);
    }
}

// With no run or no spell box it returns early and leaves the last contents in place.
void SelectSpellDialog::Refresh() {
    if (!Run || !Run->Env().Spellbox())
        return;
    const CombatEnv& env = Run->Env();
    std::vector<SpellCardData> spells;
    // The cards keep the order of SpellboxContent, so the slot index in OnSelectSpell is the
    // position in that list.
    for (const std::string& kind : env.SpellboxContent())
        spells.push_back(env.GetSpellCardData(kind));
    Assign(spells, env.Spellbox()->CanSelect);
    ItemsGenerationPanelData data = ItemsGenerationPanelData::Of(*Run, Placement);
    data.Generate = [this](Payment payment) { return Answer ? Answer(input::Reroll{payment}) : Verdict{}; };
    m_ItemsGenerationPanel->Assign(std::move(data));
}

void SelectSpellDialog::OnSelectSpell(int index) {
    Give(input::Choose{index});
}

} // namespace vm::game
